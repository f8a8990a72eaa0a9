// The compressor, gate and limiter: their level laws and meters.

#include <gtest/gtest.h>

#include <cmath>

#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikGate.h"
#include "Model/Effects/SNDravikLimiter.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro::testing {
namespace {

// Checks a compressor, a gate and a limiter against closed formulas for their gain, threshold and
// ceiling, and checks the meters they report after a block. Most tests first render a block of
// silence, because a changed mix or gain glides to its new value over a block and would blur the
// comparison. Steady signals then run long enough for the envelopes to settle before the level is
// compared. The meters describe the block rendered last, so they are read straight after the
// rendering they belong to.
constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 512;

template <typename Effect> std::shared_ptr<Effect> makeEffect(uint8_t channels = 2) {
    auto e = std::make_shared<Effect>();
    e->setSampleRate(kRate);
    e->setChannels(channels);
    e->setEnabled(true);
    return e;
}

// The make-up gain the compressor should apply for a gain setting from 0 to 1. It is exponential,
// so equal steps of the setting are equal steps in decibels: 0 gives about 0.1, 0.5 gives exactly
// e^0 = 1, and 1 gives about 10.
float compressorGain(float gain) {
    return std::exp(4.6f * gain - 2.3f);
}

struct BelowThresholdCase {
    float dryWet;
    // The wet level times the make-up gain, plus the dry level. At a dryWet of 0.75 the wet level
    // is 1 and the dry level 0.5, which gives G + 0.5.
    float factor; // output / input
};

TEST(DynamicsEffects, CompressorBelowThresholdAppliesMakeUpGainAndDry) {
    const float G = compressorGain(SNDravikCompressor::kDefaultGain);
    for (const BelowThresholdCase& c : {BelowThresholdCase{1.0f, G}, BelowThresholdCase{0.5f, G + 1.0f},
                                        BelowThresholdCase{0.75f, G + 0.5f}}) {
        auto e = makeEffect<SNDravikCompressor>(1);
        e->setDryWet(c.dryWet);
        StereoSignal warm(kBlock);
        renderBlock(*e, warm, 0, kBlock); // the mix settles
        // An amplitude of 0.1 stays below the default threshold of e^(4.6 * 0.4 - 3.5), about
        // 0.19, so only the make-up gain and the mix act on it.
        const StereoSignal input = makeSine(kRate, 4 * kBlock, 440.0f, 0.1f);
        StereoSignal s = input;
        renderInBlocks(*e, s, kBlock);
        for (size_t i = 0; i < s.frames(); i += 37)
            ASSERT_NEAR(s.left[i], input.left[i] * c.factor, 1e-6f)
                << "dryWet " << c.dryWet << " frame " << i;
        // The meter is a gain factor rather than an amount in decibels: 1 means that nothing is
        // being reduced.
        EXPECT_EQ(e->reduction(), 1.0f);
        EXPECT_NEAR(e->inLevel(), 0.1f, 1e-3f);
    }
}

TEST(DynamicsEffects, CompressorMeterStartsOverBelowThreshold) {
    auto e = makeEffect<SNDravikCompressor>(1);
    const uint32_t frames = uint32_t(kRate);
    StereoSignal s = makeSine(kRate, frames, 440.0f, 0.9f);
    // The first 4800 frames are loud and the other 43200 are silent, which gives the envelope time
    // to fall back below the threshold before the block ends.
    std::fill(s.left.begin() + frames / 10, s.left.end(), 0.0f);
    const StereoSignal input = s;
    // The whole second is one block, so the loud start and the silent end share one set of meter
    // values: the reduction reflects the end, while the silence check still sees the peak.
    renderBlock(*e, s, 0, frames);
    // Frame 2427 is about 22.25 periods of 440 Hz, close to a crest for a sine that starts at
    // phase 0. Near a zero crossing the comparison would say little.
    const size_t loud = frames / 20 + 27; // well inside the loud part
    EXPECT_LT(std::fabs(s.left[loud]), std::fabs(input.left[loud]) * compressorGain(SNDravikCompressor::kDefaultGain) * 0.9f);
    EXPECT_EQ(e->reduction(), 1.0f);
    EXPECT_FALSE(e->isSilent()) << "the block peak was loud";
}

TEST(DynamicsEffects, CompressorRatioSetsTheSlopeAboveThreshold) {
    struct Case {
        float ratio;
        float expected;
    };
    // The default threshold as a level, about 0.19. At ratio 1 a full-scale input should come out
    // at 1 / (1.2 / 0.19 - 0.2), about 0.164, which is lower than the threshold itself. At ratio 0
    // it passes unchanged.
    const float T = std::exp(4.6f * 0.4f - 3.5f);
    for (const Case& c : {Case{0.0f, 1.0f}, Case{1.0f, 1.0f / (1.2f / T - 0.2f)}}) {
        auto e = makeEffect<SNDravikCompressor>(1);
        e->setGain(0.5f); // unity make-up gain
        e->setRatio(c.ratio);
        StereoSignal warm(kBlock);
        renderBlock(*e, warm, 0, kBlock);
        // The braces matter: with round ones this line would declare a function that takes a
        // parameter named kRate.
        StereoSignal s{size_t(kRate)};
        // A constant level has no ripple for the envelope to follow, so the last sample shows the
        // settled gain.
        std::fill(s.left.begin(), s.left.end(), 1.0f);
        renderInBlocks(*e, s, kBlock);
        EXPECT_NEAR(s.left.back(), c.expected, 2e-3f) << "ratio " << c.ratio;
        if (c.ratio == 1.0f) {
            EXPECT_LT(s.left.back(), T) << "over-compression";
            EXPECT_LT(e->reduction(), 0.2f);
        } else {
            EXPECT_EQ(e->reduction(), 1.0f);
        }
    }
}

TEST(DynamicsEffects, CompressorGainGlidesOverOneBlock) {
    auto e = makeEffect<SNDravikCompressor>(1);
    e->setGain(0.0f);
    StereoSignal s(kBlock);
    // A silent block lets the gain arrive at setting 0, so the glide measured below starts from a
    // known point.
    renderBlock(*e, s, 0, kBlock);
    e->setGain(1.0f);
    std::fill(s.left.begin(), s.left.end(), 0.01f);
    renderBlock(*e, s, 0, kBlock);
    // The setting glides linearly and the gain follows its exponential law. At frame 255 the
    // setting is 255 / 512, about 0.498, and the factor about 0.99, while a straight line from 0.1
    // to 10 would already be near 5. The input of 0.01 is far below the threshold, so no
    // compression mixes in.
    for (uint32_t n = 0; n < kBlock; n += 51)
        EXPECT_NEAR(s.left[n], 0.01f * compressorGain(float(n) / kBlock), 1e-6f) << n;
    std::fill(s.left.begin(), s.left.end(), 0.01f);
    renderBlock(*e, s, 0, kBlock);
    EXPECT_NEAR(s.left[0], 0.01f * compressorGain(1.0f), 1e-6f) << "the next block starts at the target";
}

TEST(DynamicsEffects, GateAtItsDefaultsLeavesTheSignalUnchanged) {
    auto e = makeEffect<SNDravikGate>();
    const StereoSignal input = makeSine(kRate, size_t(kRate), 440.0f, 0.5f);
    StereoSignal s = input;
    renderInBlocks(*e, s, kBlock);
    // Only the last block is compared, which leaves out the time the gate needs to open at the
    // start.
    for (size_t i = s.frames() - kBlock; i < s.frames(); ++i) {
        ASSERT_NEAR(s.left[i], input.left[i], 1e-4f);
        ASSERT_NEAR(s.right[i], input.right[i], 1e-4f);
    }
}

TEST(DynamicsEffects, GateWithRangeZeroClosesAfterTheHold) {
    auto e = makeEffect<SNDravikGate>();
    e->setRange(0.0f);
    StereoSignal s = makeSine(kRate, size_t(kRate), 440.0f, 0.5f);
    // From frame 24000 on, the input falls from a sine of 0.5 to a constant 0.001. The constant
    // makes the gate's gain directly readable from the output.
    const size_t drop = size_t(0.5f * kRate);
    for (size_t i = drop; i < s.frames(); ++i)
        s.left[i] = s.right[i] = 0.001f;
    renderInBlocks(*e, s, kBlock);
    // The envelope needs about 0.1 s to fall below 0.7 thr; the hold then keeps it open 50 ms.
    EXPECT_NEAR(s.left[drop + size_t(0.12f * kRate)], 0.001f, 1e-5f);
    // By 0.4 s after the drop the hold and the release have both run out. An output below 1e-7
    // from an input of 0.001 means a gain under 1/10000.
    EXPECT_LT(peakOf(s, drop + size_t(0.4f * kRate), s.frames()), 1e-7f);
    EXPECT_LT(e->reduction(), 0.001f);
    // A closed gate does not count as silent: its input still carries 0.001, although the output
    // has all but vanished.
    EXPECT_FALSE(e->isSilent());

    StereoSignal silent(kBlock);
    renderBlock(*e, silent, 0, kBlock);
    EXPECT_EQ(e->reduction(), 1.0f) << "a block of pure silence reports no reduction";
    EXPECT_EQ(e->inLevel(), 0.0f);
    EXPECT_TRUE(e->isSilent());
}

TEST(DynamicsEffects, LimiterOutputPeakSettlesAtTheOutputGain) {
    auto e = makeEffect<SNDravikLimiter>();
    StereoSignal s = makeSine(kRate, size_t(kRate), 200.0f, 0.5f);
    renderInBlocks(*e, s, kBlock);
    // The output level at the default output gain of 0.4, about 0.314.
    const float O = std::exp(4.6052f * 0.4f - 3.0f);
    EXPECT_NEAR(peakOf(s, s.frames() - 4800, s.frames()), O, 0.02f * O);
    // The drive factor at the default drive of 0.5, about 11.2. It lifts the sine of 0.5 to about
    // 5.6, so the limiter has to settle at a gain near 1 / 5.6 = 0.178 to bring it back to full
    // scale before the output level applies.
    const float D = 2.0f * std::exp(3.4539f * 0.5f);
    EXPECT_NEAR(e->reduction(), 1.0f / (D * 0.5f), 0.03f / (D * 0.5f));
    EXPECT_NEAR(e->inLevel(), 0.5f, 1e-3f);
}

TEST(DynamicsEffects, LimiterDrumsNeverPassTheCeiling) {
    // The ceiling is the output level O; the slowest attack let drum hits through by up to 21 dB.
    struct Case {
        float attack, drive, outputGain;
    };
    const Case cases[] = {{1.0f, 0.5f, 1.0f}, {1.0f, 1.0f, 0.4f}, {0.2f, 0.5f, 0.4f}, {0.5f, 0.0f, 0.7f},
                          {0.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        auto e = makeEffect<SNDravikLimiter>();
        // Only the limited signal may be heard here, because a dry part would be added on top of
        // the ceiling.
        e->setDryWet(1.0f);
        e->setAttackTime(c.attack);
        e->setDrive(c.drive);
        e->setOutputGain(c.outputGain);
        StereoSignal settle(kBlock); // the mix and the parameters glide in from their defaults
        renderBlock(*e, settle, 0, kBlock);
        StereoSignal s = makeTestLoop(kRate, 2.0f);
        renderInBlocks(*e, s, kBlock);
        // The ceiling moves with the output gain and may lie above full scale: about 4.98 at 1 and
        // about 0.05 at 0.
        const float ceiling = std::exp(4.6052f * c.outputGain - 3.0f);
        EXPECT_LE(peakOf(s, 0, s.frames()), ceiling * 1.0001f)
            << "attack " << c.attack << " drive " << c.drive << " gain " << c.outputGain;
        // The upper bound alone would also pass for an output that is far too quiet, so the peak
        // must come within a tenth of the ceiling as well.
        EXPECT_GT(peakOf(s, 0, s.frames()), 0.9f * ceiling) << "the loudest hits reach the ceiling";
        if (c.attack == 1.0f && c.outputGain == 1.0f)
            writeWav(renderFolder() / "limiter-drums-slowest-attack.wav", s, uint32_t(kRate));
    }
}

TEST(DynamicsEffects, LimiterBelowTheCeilingIsDriveTimesOutputLevel) {
    auto e = makeEffect<SNDravikLimiter>();
    e->setDryWet(1.0f);
    e->setDrive(0.0f); // D = 2: a 0.2 sine is driven to 0.4, below full scale
    StereoSignal settle(kBlock);
    renderBlock(*e, settle, 0, kBlock);
    const StereoSignal input = makeSine(kRate, 4 * kBlock, 300.0f, 0.2f);
    StereoSignal s = input;
    renderInBlocks(*e, s, kBlock);
    const float O = std::exp(4.6052f * 0.4f - 3.0f);
    // With no limiting the path is a plain gain of 2 * 0.314, about 0.63, so each sample can be
    // compared with its own input. The attack and release times play no part.
    for (size_t i = 0; i < s.frames(); i += 13)
        ASSERT_NEAR(s.left[i], 2.0f * O * input.left[i], 1e-6f) << i;
    EXPECT_EQ(e->reduction(), 1.0f);
}

} // namespace
} // namespace tonaro::testing
