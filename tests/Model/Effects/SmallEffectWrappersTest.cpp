// The EQ and brick-wall inserts on the small effect algorithms, and the phase inverter.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Model/Effects/SNBrimvaleBrickwall.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Effects/SNPhaseInverter.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro {
namespace {

using testing::StereoSignal;

TEST(SNBrimvaleVeritone, CreationValuesClampsAndBandRules) {
    SNBrimvaleVeritone eq;
    EXPECT_EQ(eq.getId(), 11u);
    EXPECT_EQ(eq.channels(), 2);
    // Bands count from 1 to 4, and a new EQ starts with each of them switched off.
    for (int band = 1; band <= 4; ++band) EXPECT_FALSE(eq.getEqEnabled(band));
    EXPECT_EQ(eq.getEqType(1), 2);
    EXPECT_FLOAT_EQ(eq.getEqFrequency(1), 100.0f);
    EXPECT_FLOAT_EQ(eq.getEqQ(2), 0.1f);
    EXPECT_FLOAT_EQ(eq.getEqFrequency(4), 18000.0f);

    // Values outside a range are moved to its nearest end instead of being refused: a gain of 30
    // becomes 24, a frequency of 5 becomes 20 and a Q of 20 becomes 12.
    eq.setEqGain(2, 30.0f);
    EXPECT_FLOAT_EQ(eq.getEqGain(2), 24.0f);
    eq.setEqFrequency(3, 5.0f);
    EXPECT_FLOAT_EQ(eq.getEqFrequency(3), 20.0f);
    eq.setEqQ(1, 20.0f);
    EXPECT_FLOAT_EQ(eq.getEqQ(1), 12.0f);
    eq.setEqType(3, 1); // bands 2 and 3 have no type
    EXPECT_EQ(eq.getEqType(3), 0);
    EXPECT_EQ(eq.getEqType(2), 0);
    eq.setEqGain(5, -10.0f); // ignored
    EXPECT_FLOAT_EQ(eq.getEqGain(5), eq.getEqGain(1)); // read as band 1
}

TEST(SNBrimvaleVeritone, StreamHoldsTheBandsInFiftyFourBytes) {
    SNBrimvaleVeritone eq;
    eq.setEqEnabled(2, true);
    eq.setEqGain(2, 6.0f);
    eq.setEqType(4, 1);
    const std::string bytes = testing::paramBytes(eq);
    ASSERT_EQ(bytes.size(), 4u + 54u);
    SNBrimvaleVeritone copy;
    std::istringstream in(bytes);
    copy.setParams(in);
    EXPECT_TRUE(copy.getEqEnabled(2));
    EXPECT_FLOAT_EQ(copy.getEqGain(2), 6.0f);
    EXPECT_EQ(copy.getEqType(4), 1);
    // Writing the copy out again compares the whole stream, so fields that are not checked one by
    // one above must survive the round trip too.
    EXPECT_EQ(testing::paramBytes(copy), bytes);
}

TEST(SNBrimvaleVeritone, MixGivesTheProcessedSignalAloneOrAddedToTheInput) {
    const float rate = 44100.0f;
    const StereoSignal input = testing::makeSine(rate, 2048, 1000.0f, 0.25f);
    // Each mix gets its own EQ, so no filter state passes from one rendering to the next. The
    // input is copied because rendering overwrites the signal it is given.
    const auto render = [&](float dryWet) {
        SNBrimvaleVeritone eq;
        eq.setSampleRate(rate);
        eq.setDryWet(dryWet);
        StereoSignal s = input;
        testing::renderInBlocks(eq, s, 256);
        return s;
    };
    // All bands off: the processed signal is the input itself.
    const StereoSignal wetOnly = render(1.0f), both = render(0.5f);
    // A period of 1000 Hz is 44.1 frames here, so steps of 97 frames land on different phases of
    // the sine and not always near a zero crossing.
    for (size_t i = 0; i < input.frames(); i += 97) {
        EXPECT_NEAR(wetOnly.left[i], input.left[i], 1e-4f) << i;
        // A mix of 0.5 is not a half-and-half blend: input and processed signal are both added at
        // full level, so the sine's peak of 0.25 comes out as 0.5.
        EXPECT_NEAR(both.left[i], 2.0f * input.left[i], 1e-4f) << i;
    }
    SNBrimvaleVeritone boosted;
    boosted.setEqEnabled(2, true);
    boosted.setEqGain(2, 12.0f);
    boosted.setEqFrequency(2, 1000.0f);
    boosted.setDryWet(1.0f);
    StereoSignal s = input;
    testing::renderInBlocks(boosted, s, 256);
    // 12 dB is a factor of about 4, so asking for more than twice the peak leaves room. The first
    // 1024 frames are skipped to let the filter settle.
    EXPECT_GT(testing::peakOf(s, 1024, 2048), 2.0f * testing::peakOf(input, 1024, 2048));
    // Starting at -100 means the maximum can pass 6 only if the call wrote the boosted points.
    // Half of the 12 dB is asked for, as 64 points need not hit the exact top of the bell.
    std::vector<float> curve(64, -100.0f);
    boosted.getCurvePoints(curve.data(), uint32_t(curve.size()));
    EXPECT_GT(*std::max_element(curve.begin(), curve.end()), 6.0f);
}

TEST(SNBrimvaleBrickwall, ClampsStreamAndMetersThatResetWhenRead) {
    SNBrimvaleBrickwall limiter;
    EXPECT_FLOAT_EQ(limiter.getThreshold(), -12.0f);
    EXPECT_FLOAT_EQ(limiter.getRelease(), 150.0f);
    limiter.setThreshold(-30.0f);
    limiter.setRelease(1.0f);
    EXPECT_FLOAT_EQ(limiter.getThreshold(), -20.0f);
    EXPECT_FLOAT_EQ(limiter.getRelease(), 3.0f);
    EXPECT_EQ(testing::paramBytes(limiter).size(), 4u + 8u);

    limiter.setThreshold(-6.0f);
    limiter.setDryWet(1.0f);
    StereoSignal s = testing::makeSine(44100.0f, 8192, 200.0f, 0.9f);
    testing::renderInBlocks(limiter, s, 512);
    // -6 dB is 10^(-6/20), about 0.501, so 0.52 allows slightly more than the threshold. Only the
    // second half is measured, after the limiter has settled.
    EXPECT_LT(testing::peakOf(s, 4096, 8192), 0.52f); // −6 dB
    EXPECT_GT(limiter.getLevelIn(), 0.8f);
    EXPECT_FLOAT_EQ(limiter.getLevelIn(), 0.0f);
    // Reading the meter clears it, so the value is kept in a local for the check; a second call
    // would already answer 0.
    const float reduction = limiter.getGainReduction();
    EXPECT_NE(reduction, 0.0f);
    EXPECT_FLOAT_EQ(limiter.getGainReduction(), 0.0f);
}

TEST(SNPhaseInverter, NegatesAtFullLevelUnlessTheMixIsZero) {
    SNPhaseInverter inverter;
    inverter.setChannels(2);
    EXPECT_EQ(inverter.getId(), 14u);
    inverter.setDryWet(0.0f);
    const StereoSignal input = testing::makeSine(44100.0f, 256, 440.0f, 0.5f);
    StereoSignal s = input;
    testing::renderInBlocks(inverter, s, 64); // the block that takes the new mix is negated
    // The first rendering only lets the zero mix take effect and its output is thrown away. The
    // input has to be restored, since its first block was negated.
    s = input;
    testing::renderInBlocks(inverter, s, 64); // then the input passes
    for (size_t i = 0; i < s.frames(); ++i) EXPECT_FLOAT_EQ(s.left[i], input.left[i]);
    inverter.setDryWet(0.3f);
    s = input;
    testing::renderInBlocks(inverter, s, 64);
    // At 0.3 a blend would give 0.7 - 0.3 = 0.4 times the input; the inverter gives exactly -1
    // times it. The check starts at frame 0, so the new mix already holds in the first block.
    for (size_t i = 0; i < s.frames(); ++i) EXPECT_FLOAT_EQ(s.right[i], -input.right[i]);
}

} // namespace
} // namespace tonaro
