// The amp simulator, the overdrive and the bit reduction.

#include <gtest/gtest.h>

#include <cmath>

#include "Model/Effects/SNDravikAmpSim.h"
#include "Model/Effects/SNDravikBitReduction.h"
#include "Model/Effects/SNDravikOverdrive.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro::testing {
namespace {

// Feeds known signals through three distortion effects and checks the result against values worked
// out by hand, or against a second instance of the same effect. Each test takes its effects from
// makeEffect, changes the settings it is about, then renders blocks in place, so a copy of the
// input is kept wherever the dry signal is needed later. Settings go in before the first block
// unless the test is about a change in mid-stream. Where two renderings must agree exactly, both
// effects get identical samples and an equal history, so the setting or state under test is the
// only possible difference.
constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 256;

// Apart from the rate, the channel count and the enabled state, everything stays at the effect's
// defaults. Two effects made with the same arguments can therefore be compared sample by sample.
template <typename Effect> std::shared_ptr<Effect> makeEffect(uint8_t channels = 2, float rate = kRate) {
    auto e = std::make_shared<Effect>();
    e->setSampleRate(rate);
    e->setChannels(channels);
    e->setEnabled(true);
    return e;
}

TEST(DistortionEffects, AmpSimSummedModeGivesBothSidesOneChainPlusTheirOwnDry) {
    auto e = makeEffect<SNDravikAmpSim>();
    e->setStereo(false);
    e->setDryWet(0.5f); // dry 1, wet 1
    e->setFeedback(0.8f);
    const StereoSignal input = makeTestLoop(kRate, 0.5f);
    StereoSignal s = input;
    renderInBlocks(*e, s, kBlock);
    // Two silent chains would also agree with each other, so the peak of the wet part is kept to
    // show that the chain really sounded.
    float wetPeak = 0.0f;
    for (size_t i = 0; i < s.frames(); ++i) {
        // With the dry level at 1, subtracting the input leaves the wet signal alone. It can match
        // on both sides only if one chain feeds them both.
        const float wetLeft = s.left[i] - input.left[i];
        ASSERT_NEAR(wetLeft, s.right[i] - input.right[i], 1e-5f) << i;
        wetPeak = std::max(wetPeak, std::fabs(wetLeft));
    }
    EXPECT_GT(wetPeak, 0.01f);
}

TEST(DistortionEffects, AmpSimBelowEighteenKilohertzWorksAsAtEighteen) {
    std::vector<float> outputs[2];
    int k = 0;
    for (float rate : {16000.0f, 18000.0f}) {
        auto e = makeEffect<SNDravikAmpSim>(2, rate);
        // The loop is made at 18000 Hz in both passes, so both effects receive the same samples
        // and differ only in the rate they were told. The outputs can then be compared for exact
        // equality.
        StereoSignal s = makeTestLoop(18000.0f, 0.5f);
        renderInBlocks(*e, s, kBlock);
        outputs[k++] = s.left;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(DistortionEffects, AmpSimModelsShapeTheSoundDifferently) {
    // Each model is compared with the one before it. The empty vector makes the comparison hold
    // for model 0, which has no predecessor.
    std::vector<float> previous;
    for (int32_t model = 0; model < SNDravikAmpSim::kModelCount; ++model) {
        auto e = makeEffect<SNDravikAmpSim>();
        e->setModel(model);
        StereoSignal s = makeTestLoop(kRate, 0.3f);
        renderInBlocks(*e, s, kBlock);
        EXPECT_TRUE(std::isfinite(peakOf(s, 0, s.frames()))) << model;
        EXPECT_NE(s.left, previous) << model;
        previous = s.left;
    }
}

TEST(DistortionEffects, OverdriveBiasAtHalfGivesSilenceForSilence) {
    auto e = makeEffect<SNDravikOverdrive>();
    StereoSignal s(4 * kBlock);
    renderInBlocks(*e, s, kBlock);
    // The comparison is exact, so even a tiny constant offset left by the bias stage would fail
    // here.
    EXPECT_EQ(peakOf(s, 0, s.frames()), 0.0f);
}

TEST(DistortionEffects, OverdriveHearsAMixChangeOneBlockLater) {
    auto steady = makeEffect<SNDravikOverdrive>(1);
    auto changed = makeEffect<SNDravikOverdrive>(1);
    const StereoSignal input = makeSine(kRate, 3 * kBlock, 330.0f, 0.4f);
    StereoSignal a = input, b = input;
    // Both effects play the same first block, so their inner states are equal when the mix of one
    // of them changes.
    renderBlock(*steady, a, 0, kBlock);
    renderBlock(*changed, b, 0, kBlock);
    changed->setDryWet(0.5f); // dry 0 -> 1
    renderBlock(*steady, a, kBlock, kBlock);
    renderBlock(*changed, b, kBlock, kBlock);
    for (size_t i = kBlock; i < 2 * kBlock; ++i)
        ASSERT_EQ(a.left[i], b.left[i]) << "the block of the change mixes with the old levels";
    renderBlock(*steady, a, 2 * kBlock, kBlock);
    renderBlock(*changed, b, 2 * kBlock, kBlock);
    // The wet parts of both effects are still equal, so the whole difference is the dry level, now
    // 1 instead of 0. It holds from the first frame of this block, without a glide.
    for (size_t i = 2 * kBlock; i < 3 * kBlock; ++i)
        ASSERT_NEAR(b.left[i], a.left[i] + input.left[i], 1e-6f);
}

TEST(DistortionEffects, BitReductionQuantisesAndOvershoots) {
    struct Case {
        int32_t mode;
        float depth, input;
        size_t frame;
        float expected;
    };
    // The held value starts at 0, so an input of 0.5 first gives 0 + 1.5 * 0.5 = 0.75. After that
    // the error halves and changes sign on each frame, and by frame 200 it is gone, leaving the
    // quantiser alone. In mode 1 the input 0.3 is 1.2 * 2^-2: four mantissa bits turn 1.2 into
    // 19/16, which gives 0.296875. Removing 24 bits clears the 23 mantissa bits and the lowest
    // exponent bit as well, so 2^-2 drops to 2^-3 = 0.125.
    const Case cases[] = {
        {0, 1.0f, 0.5f, 0, 0.75f},       // rate 1: every frame moves 1.5 times the distance
        {0, 1.0f, 0.3f, 200, 0.25f},     // 16 bits removed: steps of 1/16
        {0, 0.1f, 0.3f, 200, 0.3001f},   // no bits removed, only the offsets' rounding
        {1, 0.1f, 0.3f, 200, 0.3f},      // compand without removal is exact
        {1, 0.5f, 0.3f, 200, 0.296875f}, // 19 bits removed leave 4 of the mantissa: 19/64
        {1, 1.0f, 0.3f, 200, 0.125f},    // 24 bits reach into the exponent
        {7, 1.0f, 0.3f, 200, 0.25f},     // another mode acts as linear
    };
    for (const Case& c : cases) {
        auto e = makeEffect<SNDravikBitReduction>(1);
        e->setRate(1.0f);
        e->setSlew(1.0f);
        e->setMode(c.mode);
        e->setDepth(c.depth);
        StereoSignal s(kBlock);
        // The effect is mono, so only the left buffer needs the input. A constant input lets the
        // held value settle on one level.
        std::fill(s.left.begin(), s.left.end(), c.input);
        renderBlock(*e, s, 0, kBlock);
        EXPECT_NEAR(s.left[c.frame], c.expected, 2e-5f) << "mode " << c.mode << " depth " << c.depth;
    }
}

TEST(DistortionEffects, BitReductionHoldLengthFollowsRateAndSampleRate) {
    struct Case {
        float sampleRate, rate, hold;
    };
    for (const Case& c :
         {Case{44100.0f, 0.0f, 45.0f}, Case{48000.0f, 1.0f, 1.0f}, Case{48000.0f, 0.5f, 7.0f}}) {
        auto e = makeEffect<SNDravikBitReduction>(1, c.sampleRate);
        e->setRate(c.rate);
        // The hold length is read back through getRateHz as 1.5 / hold, so a hold of 7 frames
        // reads about 0.214. No block is rendered first, so the value must be current as soon as
        // the setters return.
        EXPECT_FLOAT_EQ(e->getRateHz(), 1.5f / c.hold) << c.sampleRate << " " << c.rate;
    }
}

TEST(DistortionEffects, BitReductionRestartedHoldsOnTheFramesOfANewOne) {
    // A restart (a mixdown, a new sample rate) starts the hold afresh: the first frame after
    // it resamples, so the restarted effect renders as one just made, whatever it played.
    auto played = makeEffect<SNDravikBitReduction>(2, 44100.0f);
    StereoSignal before(kBlock);
    for (size_t i = 0; i < before.frames(); ++i)
        before.left[i] = before.right[i] = 0.5f * std::sin(0.05f * float(i));
    renderBlock(*played, before, 0, 5); // 5 frames into a hold of 7
    for (float rate : {44100.0f, 96000.0f}) {
        // In the first pass the effect already runs at 44100 Hz, so the restart is requested
        // through the clear flag. In the second pass the change to 96000 Hz raises that flag by
        // itself.
        if (rate == played->sampleRate())
            played->setRequireClear(true);
        else
            played->setSampleRate(rate);
        // Both effects keep their default settings, so any difference in the output comes from
        // state that survived the restart.
        auto fresh = makeEffect<SNDravikBitReduction>(2, rate);
        StereoSignal a(kBlock);
        for (size_t i = 0; i < a.frames(); ++i)
            a.left[i] = a.right[i] = 0.4f * std::sin(0.03f * float(i));
        // Rendering overwrites its buffer, so the second effect needs its own copy of the input,
        // taken before the first one renders.
        StereoSignal b = a;
        renderBlock(*played, a, 0, kBlock);
        renderBlock(*fresh, b, 0, kBlock);
        for (size_t i = 0; i < a.frames(); ++i)
            ASSERT_EQ(a.left[i], b.left[i]) << rate << " Hz, frame " << i;
        renderBlock(*played, before, 0, 3); // leave the next restart mid-hold again
    }
}

} // namespace
} // namespace tonaro::testing
