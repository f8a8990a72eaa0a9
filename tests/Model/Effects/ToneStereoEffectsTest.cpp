// The shelving EQ, the enhancer and the stereo width.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Model/Effects/SNDravikEnhancer.h"
#include "Model/Effects/SNDravikShelfEQ.h"
#include "Model/Effects/SNDravikStereoWidth.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro::testing {
namespace {

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 256;

template <typename Effect> std::shared_ptr<Effect> makeEffect(uint8_t channels = 2, float rate = kRate) {
    auto e = std::make_shared<Effect>();
    e->setSampleRate(rate);
    e->setChannels(channels);
    e->setEnabled(true);
    return e;
}

TEST(ToneStereoEffects, ShelfEQScalesTheProcessedSignalWithoutClipping) {
    struct Case {
        float outputGain, dryWet, input, expected;
    };
    // About 3.98, which is 12 dB. The cases below expect this gain at a knob value of 1, its
    // inverse at 0 and unity at 0.5.
    const float loudest = std::exp(1.38155f);
    const Case cases[] = {
        {0.5f, 1.0f, 0.5f, 0.5f}, // flat
        {1.0f, 1.0f, 0.5f, 0.5f * loudest},
        {0.5f, 1.0f, -1.5f, -1.5f},
        {1.0f, 0.5f, 0.5f, 0.5f * loudest + 0.5f}, // wet and dry both at full level
        {0.0f, 1.0f, 0.5f, 0.5f / loudest},
    };
    for (const Case& c : cases) {
        auto e = makeEffect<SNDravikShelfEQ>(1);
        e->setOutputGain(c.outputGain);
        e->setDryWet(c.dryWet);
        StereoSignal s(kBlock);
        renderBlock(*e, s, 0, kBlock); // the mix settles
        // A constant input makes the settled output a single number: at full gain 0.5 becomes
        // about 1.99, and about 2.49 with the dry signal added. Only the last frame is compared,
        // so gain glides have the whole block to finish.
        std::fill(s.left.begin(), s.left.end(), c.input);
        renderBlock(*e, s, 0, kBlock);
        EXPECT_NEAR(s.left.back(), c.expected, 1e-5f) << "gain " << c.outputGain << " dryWet " << c.dryWet;
    }
}

TEST(ToneStereoEffects, ShelfEQTrebleStaysStableAtLowRates) {
    for (float rate : {22050.0f, 44100.0f}) {
        auto e = makeEffect<SNDravikShelfEQ>(2, rate);
        e->setTreble(1.0f);
        e->setOutputGain(0.0f);
        StereoSignal s = makeTestLoop(rate, 1.0f);
        renderInBlocks(*e, s, kBlock);
        // Only a finite peak is required: the level does not matter here, but an unstable filter
        // would grow without limit over the loop.
        EXPECT_TRUE(std::isfinite(peakOf(s, 0, s.frames()))) << rate;
    }
}

TEST(ToneStereoEffects, EnhancerPassesAOneChannelBlockUnchanged) {
    auto e = makeEffect<SNDravikEnhancer>(1);
    const StereoSignal input = makeTestLoop(kRate, 0.2f);
    StereoSignal s = input;
    renderInBlocks(*e, s, kBlock);
    // The comparison is exact, with no tolerance, so even multiplying by a gain close to 1 would
    // fail it.
    EXPECT_EQ(s.left, input.left);
}

TEST(ToneStereoEffects, EnhancerAddsBassFromTheSumOfBothSides) {
    // At 60 Hz the high-band terms cancel and the two-pole bass term (gain 1.23 on a sum of
    // twice the input, corner about 130 Hz) adds about 1.4 times the input.
    auto e = makeEffect<SNDravikEnhancer>();
    StereoSignal s = makeSine(kRate, size_t(kRate / 2), 60.0f, 0.1f);
    renderInBlocks(*e, s, kBlock);
    // The input's 0.1 plus 1.4 times 0.1 gives 0.24. A period is 800 frames, so the second half of
    // 12000 frames holds 15 whole ones and starts after the filters have settled.
    EXPECT_NEAR(peakOf(s, s.frames() / 2, s.frames()), 0.24f, 0.03f);
    // The same effect keeps running, with its bass filter still holding the earlier tone. The
    // second measurement therefore also leaves out the first half.
    e->setLowDepth(0.0f);
    StereoSignal flat = makeSine(kRate, size_t(kRate / 2), 60.0f, 0.1f);
    renderInBlocks(*e, flat, kBlock);
    EXPECT_NEAR(peakOf(flat, flat.frames() / 2, flat.frames()), 0.1f, 0.01f) << "no bass gain";
}

struct WidthCase {
    int32_t mode;
    std::function<float(float, float)> left, right; // expected outputs of inputs L, R
};

TEST(ToneStereoEffects, StereoWidthModesAtTheDefaults) {
    // exp(1.38794 - 2.07944) is about 0.501, so 2g is close to 1: mode 0 passes both sides almost
    // unchanged, mode 1 swaps them, and mode 3 puts about half the sum on the left.
    const float g = std::exp(2.77588f * 0.5f - 2.07944f);
    const WidthCase cases[] = {
        {0, [g](float l, float) { return 2.0f * g * l; }, [g](float, float r) { return 2.0f * g * r; }},
        {1, [g](float, float r) { return 2.0f * g * r; }, [g](float l, float) { return 2.0f * g * l; }},
        {3, [g](float l, float r) { return (l + r) * g; }, nullptr},
    };
    for (const WidthCase& c : cases) {
        auto e = makeEffect<SNDravikStereoWidth>();
        e->setMode(c.mode);
        StereoSignal s = makeTestLoop(kRate, 0.2f);
        const StereoSignal input = s;
        renderInBlocks(*e, s, kBlock);
        for (size_t i = 0; i < s.frames(); i += 13) {
            ASSERT_NEAR(s.left[i], c.left(input.left[i], input.right[i]), 1e-5f) << "mode " << c.mode;
            // Mode 3 has no expectation for the right side. Its empty function tests as false, and
            // calling it would throw.
            if (c.right) {
                ASSERT_NEAR(s.right[i], c.right(input.left[i], input.right[i]), 1e-5f) << "mode " << c.mode;
            }
        }
        EXPECT_FALSE(e->isSilent());
    }
}

TEST(ToneStereoEffects, StereoWidthDelaysTheSideSignal) {
    auto e = makeEffect<SNDravikStereoWidth>();
    e->setMode(0);
    e->setDelay(1.0f);
    const float g = std::exp(2.77588f * 0.5f - 2.07944f);
    StereoSignal s(2048);
    s.left[0] = 1.0f; // sum and difference both 1
    renderInBlocks(*e, s, kBlock);
    constexpr size_t kDelay = 768; // 16 ms at 48 kHz
    // Without the delay the left would read 2g and the right 0 at once. Equal values of g show
    // that only the sum has arrived so far.
    EXPECT_NEAR(s.left[0], g, 1e-6f);
    EXPECT_NEAR(s.right[0], g, 1e-6f);
    EXPECT_NEAR(s.right[kDelay - 1], 0.0f, 1e-6f);
    // The late difference adds g on the left and takes g from the right, hence 2g between them.
    // Frame 768 opens the fourth block of 256, so the delay line has to carry over from block to
    // block.
    EXPECT_NEAR(s.left[kDelay] - s.right[kDelay], 2.0f * g, 1e-5f) << "the side arrives 768 frames late";
}

TEST(ToneStereoEffects, ShelfEQBoostsALoudBassToneWithoutDistortion) {
    // Bass +12 dB on a -6 dBFS tone: the processed signal passes full scale cleanly.
    auto e = makeEffect<SNDravikShelfEQ>(1);
    e->setDryWet(1.0f);
    e->setBass(1.0f);
    StereoSignal s = makeSine(kRate, size_t(kRate / 2), 100.0f, 0.5f);
    renderInBlocks(*e, s, kBlock);
    const size_t from = s.frames() / 2;
    // An input peak of 0.5 must come out above 1.2, so the boosted tone really exceeds full scale;
    // otherwise the next check would say nothing about clipping there.
    EXPECT_GT(peakOf(s, from, s.frames()), 1.2f);
    // Clipping would add harmonics of 100 Hz, which count as residual. The measured half holds 25
    // whole periods of 480 frames.
    EXPECT_LT(residualShareOf(s.left, from, s.frames(), 100.0f, kRate), 1e-6f);
}

TEST(ToneStereoEffects, ShelfEQKnobMovesGlideWithoutZipper) {
    // Each knob jumps across its range while a tone plays: the output stays a smooth tone.
    struct Case {
        const char* knob;
        // A pointer to the setter lets one loop drive all three knobs. The call below dereferences
        // the shared pointer first because std::shared_ptr has no ->* operator.
        void (SNDravikShelfEQ::*set)(float);
        float frequency;
    };
    const Case cases[] = {{"bass", &SNDravikShelfEQ::setBass, 100.0f},
                          {"treble", &SNDravikShelfEQ::setTreble, 2000.0f},
                          {"outputGain", &SNDravikShelfEQ::setOutputGain, 100.0f}};
    for (const Case& c : cases) {
        auto e = makeEffect<SNDravikShelfEQ>(1);
        e->setDryWet(1.0f);
        StereoSignal s = makeSine(kRate, 40 * kBlock, c.frequency, 0.25f);
        for (size_t block = 0; block < 40; ++block) {
            // The knob flips at every block, 256 frames or about 5 ms apart, from 1 in block 20 to
            // 0 in block 27, so a glide may be turned round before it has finished.
            if (block >= 20 && block < 28) ((*e).*c.set)(block % 2 == 0 ? 1.0f : 0.0f); // a fast drag
            renderBlock(*e, s, block * kBlock, kBlock);
        }
        // Blocks 10 to 19 give the reference, after the start has died away. The moving part runs
        // to block 29, two blocks past the last flip, so the end of the glide is measured too.
        const float steady = clickPeakOf(s.left, 10 * kBlock, 20 * kBlock);
        const float moving = clickPeakOf(s.left, 20 * kBlock, 30 * kBlock);
        // The tone itself grows up to 4 times; a gain step would add a jump of that size.
        EXPECT_LT(moving, 4.5f * steady + 0.01f) << c.knob;
    }
}

} // namespace
} // namespace tonaro::testing
