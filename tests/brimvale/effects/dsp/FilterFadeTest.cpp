/*
 * Checks that a coefficient change on a running filter crossfades from the audible section to a
 * newly designed one, while a change with processing off takes effect at once. A change made
 * during a fade is held in one pending slot, which a later block or a finish-now request loads.
 * Expected coefficients come from the filter's own static design function, so these tests check
 * which set is in use and when, not the design formulas. At 1000 Hz a millisecond is one sample,
 * which makes the 64 ms fade exactly two blocks.
 */
#include "brimvale/effects/dsp/FilterFade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

constexpr int32_t kBlock = 32;
constexpr double kRate = 1000.0;
constexpr float kFadeMs = 64.0f; // 64 samples: two blocks
constexpr int32_t kQuadratic = 1;

// Designs into a fresh section at the test rate, so the expected coefficients owe nothing to the
// state or history of the filter under test.
BiquadCoefficients designFor(int type, double hz, double q, double db) {
    BiquadSection s(kRate);
    FilterFade::designSection(s, type, false, hz, q, db);
    return s.coefficients();
}

// Values are narrowed to float first, so that gtest's float tolerance applies whatever type the
// coefficients are held in.
void expectSame(const BiquadCoefficients& a, const BiquadCoefficients& b, const char* what) {
    EXPECT_FLOAT_EQ(float(a.b0), float(b.b0)) << what;
    EXPECT_FLOAT_EQ(float(a.b1), float(b.b1)) << what;
    EXPECT_FLOAT_EQ(float(a.a1), float(b.a1)) << what;
    EXPECT_FLOAT_EQ(float(a.a2), float(b.a2)) << what;
}

struct Fixture {
    FilterFade filter{kBlock, kQuadratic, kRate, kFadeMs};
    std::vector<float> block = std::vector<float>(kBlock, 0.5f);

    Fixture() { filter.initialize(); }
    // Refills the block with the constant 0.5 and filters it in place. A flat or bypassed filter
    // therefore leaves 0.5 everywhere, and a high-pass pulls the samples towards zero.
    void run(int32_t frames = kBlock) {
        block.assign(size_t(frames), 0.5f);
        float* io[] = {block.data()};
        filter.process(io, io, frames);
    }
    BiquadCoefficients current() const {
        BiquadCoefficients c;
        filter.getCoefficients(c);
        return c;
    }
};

TEST(FilterFadeTest, FlatUntilAParameterDesignsAndWithProcessingOffChangesAtOnce) {
    Fixture f;
    f.run();
    EXPECT_EQ(f.block[kBlock - 1], 0.5f) << "initialize leaves the filter flat";
    f.filter.setParameter(FilterFade::kGain, 6.0);
    f.filter.setParameter(FilterFade::kType, double(FilterFade::kPeakingBell) + 0.7); // truncated
    // Only gain and type were set, so the 500 Hz and the Q of 1 are the values the filter starts
    // with. 13.7 is cut to type 13, not rounded to 14.
    expectSame(f.current(), designFor(13, 500, 1, 6), "parameters design into the audible section");
    f.filter.setFilter(FilterFade::kLowPass, false, 100, 0.5, 0);
    EXPECT_FALSE(f.filter.isFading());
    expectSame(f.current(), designFor(0, 100, 0.5, 0), "setFilter without processing");
    EXPECT_EQ(f.filter.setChannelCounts(1, 1, 0), kAlgoAccepted);
    // One channel in and out is accepted and two are refused: an instance serves a single channel.
    EXPECT_EQ(f.filter.setChannelCounts(2, 2, 0), kAlgoRefused);
}

TEST(FilterFadeTest, ChangesDuringAFadeWaitAsOnePendingSetThatStartsTheNextFade) {
    Fixture f;
    f.filter.setProcessing(true);
    const BiquadCoefficients first = designFor(0, 100, 1, 0), third = designFor(13, 200, 2, -6);
    f.filter.setFilter(FilterFade::kLowPass, false, 100, 1, 0);
    EXPECT_TRUE(f.filter.isFading());
    // The first fade is still running, so this set can't start and is held. The next call
    // overwrites it, and the high-pass is never heard.
    f.filter.setFilter(FilterFade::kHighPass, false, 50, 1, 0);
    EXPECT_TRUE(f.filter.isChangePending());
    f.filter.setFilter(FilterFade::kPeakingBell, false, 200, 2, -6);
    expectSame(f.filter.pendingCoefficients(), third, "a third change replaces the held one");

    f.run();
    EXPECT_TRUE(f.filter.isFading());
    f.run();
    EXPECT_FALSE(f.filter.isFading()) << "the fade lasts 64 samples";
    expectSame(f.current(), first, "the sections swapped");
    f.run();
    EXPECT_TRUE(f.filter.isFading()) << "the pending set starts its fade in the next block";
    EXPECT_FALSE(f.filter.isChangePending());
    // The fade has 32 of its 64 samples left. These 69 frames finish it, so the third set is the
    // current one afterwards.
    f.run(2 * kBlock + 5); // longer than the maximum block: runs in pieces
    expectSame(f.current(), third, "the held set replaced the second");
}

TEST(FilterFadeTest, FadeStartsOnTheOldOutputAndEndsOnTheNewSection) {
    Fixture f;
    f.filter.setProcessing(true);
    f.filter.setFilter(FilterFade::kPeakingBell, false, 100, 1, 12);
    std::vector<float> x(64);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = float(std::sin(0.9 * double(n)));
    // The filter works in place on a copy, because the untouched input is needed below as the old
    // section's output.
    std::vector<float> y = x;
    float* io[] = {y.data()};
    f.filter.process(io, io, kBlock);
    EXPECT_EQ(y[0], x[0]) << "weight 0 at the fade start: the old (flat) output";
    float* rest[] = {y.data() + kBlock};
    f.filter.process(rest, rest, kBlock);
    // The new section alone, from the same (carried or kept) zero states.
    BiquadSection reference(kRate);
    FilterFade::designSection(reference, 13, false, 100, 1, 12);
    std::vector<float> z = x;
    reference.processBlock(z.data(), z.data(), 64);
    // The quadratic curve gives sample n the weight (n / 64) squared. The last sample, n = 63,
    // gets 3969 / 4096, about 0.969, so a small share of the old flat output is still in the mix.
    const float w = 63.0f * 63.0f / 4096.0f;
    EXPECT_NEAR(y[63], x[63] * (1 - w) + w * z[63], 1e-5);
}

TEST(FilterFadeTest, BypassFadesToTheIdentityAndBackThroughThePendingSet) {
    Fixture f;
    f.filter.setFilter(FilterFade::kHighPass, false, 300, 1, 0); // processing off: at once
    f.filter.setProcessing(true);
    f.filter.setBypass(true);
    EXPECT_TRUE(f.filter.isFading());
    f.filter.setBypass(true); // unchanged: ignored
    // The fade to the identity is running, so the return to the filter has to wait. Had the
    // repeated call above been taken as a change, a set would already have been pending.
    f.filter.setBypass(false);
    EXPECT_TRUE(f.filter.isChangePending());
    expectSame(f.filter.pendingCoefficients(), designFor(1, 300, 1, 0), "off holds the stored set");

    // Replaces the held high-pass with the identity, so finish-now must end on the pending set and
    // leave nothing to fade afterwards.
    f.filter.setBypass(true);
    f.filter.setParameter(FilterFade::kFinishNow, 1.0);
    EXPECT_FALSE(f.filter.isFading());
    EXPECT_FALSE(f.filter.isChangePending()) << "finish-now loads the pending (identity) set";
    expectSame(f.current(), BiquadCoefficients{}, "bypassed");
    f.run();
    EXPECT_EQ(f.block[0], 0.5f);
    EXPECT_FALSE(f.filter.isActive()) << "bypassed, idle and nothing pending";
    f.filter.setParameter(FilterFade::kFinishNow, 1.0); // nothing running: nothing happens
    expectSame(f.current(), BiquadCoefficients{}, "still bypassed");
}

TEST(FilterFadeTest, ASettledBypassCopiesUntilTheNextChangeFadesTheFilterBackIn) {
    Fixture f;
    f.filter.setFilter(FilterFade::kHighPass, false, 300, 1, 0);
    f.filter.setProcessing(true);
    f.filter.setBypass(true);
    f.filter.setParameter(FilterFade::kFinishNow, 1.0);
    f.run();
    f.run();
    EXPECT_EQ(f.block[kBlock - 1], 0.5f) << "settled bypass: a copy";
    // Nothing is fading now, so the change starts at once instead of becoming pending. The four
    // blocks below are 128 samples: 64 for the fade and 64 for the high-pass to settle on the
    // constant.
    f.filter.setBypass(false);
    EXPECT_TRUE(f.filter.isFading());
    for (int i = 0; i < 4; ++i)
        f.run();
    EXPECT_FALSE(f.filter.isFading());
    EXPECT_LT(std::fabs(f.block[kBlock - 1]), 0.1f) << "the high-pass removes the constant again";
}

TEST(FilterFadeTest, TerminateCopiesAndIgnoresParametersUntilInitializeMakesTheSectionsAgain) {
    Fixture f;
    f.filter.terminate();
    EXPECT_EQ(f.filter.currentSection(), nullptr);
    // No section exists to design into, but the type is kept: after initialize, setting the
    // frequency alone yields a high-pass.
    f.filter.setParameter(FilterFade::kType, double(FilterFade::kHighPass));
    f.run();
    EXPECT_EQ(f.block[kBlock - 1], 0.5f) << "terminated: a copy";
    EXPECT_FALSE(f.filter.isFading());
    f.filter.initialize();
    f.filter.setParameter(FilterFade::kFrequency, 300.0);
    expectSame(f.current(), designFor(1, 300, 1, 0), "initialized again: parameters design");
    f.run();
    EXPECT_LT(f.block[kBlock - 1], 0.5f);
}

TEST(FilterFadeTest, SynthSideStartsTheIncomingSectionFromTheAudibleStates) {
    Fixture f;
    f.filter.setFilter(FilterFade::kLowPass, false, 50, 1, 0);
    // Must follow the first setFilter, which is meant to load at once, and precede the second,
    // which has to start a fade so that there is an incoming section to look at.
    f.filter.setProcessing(true);
    f.run();
    const float s1 = f.filter.currentSection()->filter.section(0).s1;
    // With a zero state the carried and the kept case would look alike, and the comparison below
    // would prove nothing.
    ASSERT_NE(s1, 0.0f);
    f.filter.setFilter(FilterFade::kLowPass, false, 60, 1, 0);
    const float carried = f.filter.nextSection()->filter.section(0).s1;
    if constexpr (kAppSide)
        EXPECT_EQ(carried, 0.0f) << "the app side keeps the section's own state";
    else
        EXPECT_EQ(carried, s1);
}

} // namespace
