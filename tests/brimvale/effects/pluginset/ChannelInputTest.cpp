/*
 * Tests the input stage's signal processing directly: gain, phase, the low and high cut, and the
 * coefficients handed out for the curve. A stereo fixture sends a continuous sine through in place
 * and can measure the settled gain in dB. Parameter changes mostly take effect through ramps and
 * fades that advance only while blocks run, so most tests let blocks pass between a change and its
 * check. Where the output should be untouched or equal, samples are compared exactly against a
 * recomputed sine or a second instance.
 */
#include "brimvale/effects/pluginset/ChannelInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

using Brimvale::PluginSet::ChannelInputPlugin::ChannelInput;

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;

// Both channels carry the same sine, and the left one is what the tests look at.
struct Stereo {
    ChannelInput input{kBlock, kRate};
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);

    Stereo() {
        input.setChannelCounts(2, 2, 0);
        input.initialize();
        input.setProcessing(true);
    }
    /** One block of a sine of `hz` (phase continuing across blocks) in place; answers the left. */
    const std::vector<float>& block(double hz, double amplitude = 0.5) {
        // The counter is a member here, so the phase continues over all calls on the fixture,
        // including those made inside the gain measurement.
        for (int32_t k = 0; k < kBlock; ++k, ++t) {
            left[size_t(k)] = right[size_t(k)] = float(amplitude * std::sin(2.0 * std::numbers::pi * hz * t / kRate));
        }
        float* io[] = {left.data(), right.data()};
        input.process(io, io, kBlock);
        return left;
    }
    /** Gain in dB of a settled sine of `hz`. */
    double gainAt(double hz) {
        // 40 blocks, about 0.46 s, let ramps and fades end before anything is measured. The next 8
        // are then searched for the peak, and 0.5 is the default amplitude of the sine, so 0 dB
        // means unchanged.
        for (int32_t i = 0; i < 40; ++i)
            block(hz);
        double peak = 0;
        for (int32_t i = 0; i < 8; ++i)
            for (float v : block(hz))
                peak = std::max(peak, double(std::fabs(v)));
        return 20.0 * std::log10(peak / 0.5);
    }
    int64_t t = 0;
};

TEST(ChannelInputTest, PassesAudioUnchangedOnceSettled) {
    Stereo s;
    // Moves the low cut and the gain away from rest first, so the test covers the way back to
    // passing through and not just a fresh input.
    s.input.setParameter(ChannelInput::kLowCutOn, 1.0);
    s.input.setParameter(ChannelInput::kGain, -6.0);
    for (int32_t i = 0; i < 20; ++i)
        s.block(440.0);
    s.input.setParameter(ChannelInput::kLowCutOn, 0.0);
    s.input.setParameter(ChannelInput::kGain, 0.0005); // counts as 0 dB
    for (int32_t i = 0; i < 20; ++i)
        s.block(440.0);
    EXPECT_TRUE(s.input.isPassingThrough());
    EXPECT_FALSE(s.input.isActive());
    EXPECT_EQ(s.input.getParameter(ChannelInput::kActive), 0.0);
    // Noted before the block moves the counter on. The expected samples are recomputed from it,
    // since the input was overwritten in place.
    const int64_t start = s.t;
    const auto& out = s.block(440.0);
    for (int32_t k = 0; k < kBlock; ++k)
        ASSERT_EQ(out[size_t(k)], float(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * double(start + k) / kRate)));
}

TEST(ChannelInputTest, SlopesChooseSectionsAndTheirFrequencyFactors) {
    struct Case {
        double slope;
        int32_t sections;
        float lowFactor, highFactor;
    };
    // The slope is rounded and limited: 2.6 becomes 3, and 9 becomes 4. Slope 0 has no
    // second-order section. With more sections the design frequency moves outwards, the low cut
    // down and the high cut up, because each section in a chain adds its own loss at the cut-off.
    // For slope 2 the 100 Hz low cut is designed at 85 Hz and the 10 kHz high cut at 11.8 kHz.
    const Case cases[] = {{0, 0, 1.0f, 1.0f},     {1, 1, 1.0f, 1.0f},     {2, 2, 0.85f, 1.18f},
                          {2.6, 3, 0.79f, 1.27f}, {4, 4, 0.70f, 1.43f},   {9, 4, 0.70f, 1.43f}};
    for (const Case& c : cases) {
        Stereo s;
        s.input.setParameter(ChannelInput::kLowCutFrequency, 100.0);
        s.input.setParameter(ChannelInput::kHighCutFrequency, 10000.0);
        s.input.setParameter(ChannelInput::kLowCutSlope, c.slope);
        s.input.setParameter(ChannelInput::kHighCutSlope, c.slope);
        EXPECT_EQ(s.input.lowCutSections(), c.sections) << c.slope;
        EXPECT_FLOAT_EQ(s.input.designedLowCut(), 100.0f * c.lowFactor) << c.slope;
        EXPECT_FLOAT_EQ(s.input.designedHighCut(), 10000.0f * c.highFactor) << c.slope;
    }
}

TEST(ChannelInputTest, SteeperSlopesCutMoreTwoOctavesBelow) {
    // 6, 12, 24, 36, 48 dB per octave below the designed cut-off, within a few dB.
    const double perOctave[] = {6, 12, 24, 36, 48};
    double previous = 0.0;
    for (int32_t slope = 0; slope <= 4; ++slope) {
        Stereo s;
        s.input.setParameter(ChannelInput::kLowCutFrequency, 2000.0);
        s.input.setParameter(ChannelInput::kLowCutSlope, slope);
        s.input.setParameter(ChannelInput::kLowCutOn, 1.0);
        const double dB = s.gainAt(500.0);
        // Counts octaves from the frequency actually designed, not from the one set. For slope 2
        // that is 2000 * 0.85 = 1700 Hz, about 1.77 octaves above the tone, so some -42 dB are
        // expected, give or take about 8.
        const double expected = -perOctave[slope] * std::log2(s.input.designedLowCut() / 500.0);
        EXPECT_NEAR(dB, expected, 0.15 * -expected + 2.0) << slope;
        EXPECT_LT(dB, previous) << slope;
        previous = dB;
    }
}

TEST(ChannelInputTest, GainRampsAndMutesAtTheBottomOfTheRange) {
    Stereo s;
    s.input.setParameter(ChannelInput::kGain, -48.0);
    s.block(0.0, 0.0);
    EXPECT_TRUE(s.input.isActive());
    // These 10 blocks are 5120 samples, more than the ramp of about 4410, so the next block must
    // be exactly 0 and not merely quiet.
    for (int32_t i = 0; i < 10; ++i)
        s.block(440.0);
    for (float v : s.block(440.0))
        ASSERT_EQ(v, 0.0f);
    Stereo r;
    r.input.setParameter(ChannelInput::kGain, -20.0);
    r.block(0.0, 0.0);
    // 0.1 s: about 4410 samples, so after one block the gain is still between 1 and 0.1.
    double peak = 0.0;
    for (float v : r.block(1000.0))
        peak = std::max(peak, double(std::fabs(v)));
    // A settled gain of -20 dB gives a peak of 0.05, so a higher one shows that the ramp is still
    // under way after the second block.
    EXPECT_GT(peak, 0.05);
    EXPECT_NEAR(r.gainAt(1000.0), -20.0, 0.1);
}

TEST(ChannelInputTest, PhaseFlipsAtOnceAndTheFiltersBypassLeavesGainAndPhase) {
    Stereo s;
    s.input.setParameter(ChannelInput::kHighCutOn, 1.0);
    s.input.setParameter(ChannelInput::kHighCutFrequency, 200.0);
    // The bypass covers the filters alone. The 200 Hz high cut would weaken a 3 kHz tone strongly,
    // so getting the tone back unchanged shows that the filters are out of the path.
    s.input.setParameter(ChannelInput::kBypass, 1.0);
    for (int32_t i = 0; i < 40; ++i) // the two 125 ms fades in and out of the high cut
        s.block(3000.0);
    s.input.setParameter(ChannelInput::kPhaseInvert, 1.0);
    const int64_t start = s.t;
    const auto& out = s.block(3000.0);
    // The comparison starts with the first sample after the change, so the phase has to flip
    // without a ramp.
    for (int32_t k = 0; k < kBlock; ++k)
        ASSERT_FLOAT_EQ(out[size_t(k)],
                        -float(0.5 * std::sin(2.0 * std::numbers::pi * 3000.0 * double(start + k) / kRate)));
    EXPECT_EQ(s.input.getParameter(ChannelInput::kActive), 1.0);
    s.input.setParameter(ChannelInput::kPhaseInvert, 0.0);
    EXPECT_EQ(s.input.getParameter(ChannelInput::kActive), 1.0); // the side is on, although bypassed
    s.input.setParameter(ChannelInput::kGain, 6.0);
    EXPECT_NEAR(s.gainAt(3000.0), 6.0, 0.05);
}

TEST(ChannelInputTest, ASideSwitchedOffAndSettledCutsAgainWhenSwitchedOn) {
    Stereo s;
    // A low cut at 20 Hz leaves the 3 kHz tone practically alone, so the measured gain is the work
    // of the high cut.
    s.input.setParameter(ChannelInput::kLowCutOn, 1.0); // keeps the filters running
    s.input.setParameter(ChannelInput::kLowCutFrequency, 20.0);
    s.input.setParameter(ChannelInput::kHighCutFrequency, 200.0);
    // Goes through off and on twice, so the high cut is switched on again after it has faded out
    // and come to rest, not only from its first state.
    for (bool highCutOn : {false, true, false, true}) {
        s.input.setParameter(ChannelInput::kHighCutOn, highCutOn ? 1.0 : 0.0);
        const double gain = s.gainAt(3000.0); // the side's fade ends and it settles
        if (highCutOn)
            EXPECT_LT(gain, -20.0);
        else
            EXPECT_NEAR(gain, 0.0, 0.1);
    }
}

TEST(ChannelInputTest, AStereoInputFiltersEachChannelAsAMonoInputWould) {
    // Both sides with two sections each, through retuning fades, a bypassed stretch and rest.
    ChannelInput stereo{kBlock, kRate}, left{kBlock, kRate}, right{kBlock, kRate};
    // The same settings go to one stereo and two mono inputs. From here on, any change must reach
    // all three, or they would drift apart for reasons other than the channel handling.
    for (auto [input, channels] : {std::pair{&stereo, 2}, std::pair{&left, 1}, std::pair{&right, 1}}) {
        input->setChannelCounts(channels, channels, 0);
        input->initialize();
        input->setProcessing(true);
        input->setParameter(ChannelInput::kLowCutSlope, 2.0);
        input->setParameter(ChannelInput::kHighCutSlope, 2.0);
        input->setParameter(ChannelInput::kLowCutOn, 1.0);
        input->setParameter(ChannelInput::kHighCutOn, 1.0);
        input->setParameter(ChannelInput::kLowCutFrequency, 200.0);
        input->setParameter(ChannelInput::kHighCutFrequency, 4000.0);
    }
    for (int32_t block = 0; block < 60; ++block) {
        if (block == 20)
            for (ChannelInput* input : {&stereo, &left, &right})
                input->setParameter(ChannelInput::kLowCutFrequency, 800.0);
        // The bypass lasts 15 blocks, about 174 ms, so the filters both leave and return during
        // the run.
        if (block == 30 || block == 45)
            for (ChannelInput* input : {&stereo, &left, &right})
                input->setParameter(ChannelInput::kBypass, block == 30 ? 1.0 : 0.0);
        std::vector<float> l(kBlock), r(kBlock);
        for (int32_t k = 0; k < kBlock; ++k) {
            const double t = double(block * kBlock + k) / kRate;
            // The channels carry different signals, so a filter state shared or swapped between
            // them would show in the comparison.
            l[size_t(k)] = float(0.5 * std::sin(2.0 * std::numbers::pi * 300.0 * t));
            r[size_t(k)] = float(0.4 * std::sin(2.0 * std::numbers::pi * 5000.0 * t) + 0.1 * std::sin(9.0 * t));
        }
        // Copied before the stereo call, which overwrites its buffers; the mono inputs need the
        // same untouched samples.
        std::vector<float> lAlone = l, rAlone = r;
        float* io[] = {l.data(), r.data()};
        stereo.process(io, io, kBlock);
        float* one[] = {lAlone.data()};
        left.process(one, one, kBlock);
        one[0] = rAlone.data();
        right.process(one, one, kBlock);
        // Compared sample by sample without a tolerance, so the stereo path must do the same
        // arithmetic as the mono one, not just come close.
        ASSERT_EQ(l, lAlone) << "block " << block;
        ASSERT_EQ(r, rAlone) << "block " << block;
    }
}

TEST(ChannelInputTest, FastParameterChangesShortenTheCoefficientFades) {
    Stereo s;
    EXPECT_FLOAT_EQ(s.input.coefficientFadeMs(), ChannelInput::kSlowFadeMs);
    s.input.setParameter(ChannelInput::kFastParamChange, 1.0);
    EXPECT_FLOAT_EQ(s.input.coefficientFadeMs(), ChannelInput::kFastFadeMs);
    s.input.setParameter(ChannelInput::kLowCutOn, 1.0);
    s.input.setParameter(ChannelInput::kLowCutFrequency, 1000.0);
    s.block(100.0);
    EXPECT_FALSE(s.input.isPassingThrough());
    s.input.setParameter(ChannelInput::kLowCutOn, 0.0);
    // 5 ms are about 221 samples, less than half a block.
    s.block(100.0); // a 5 ms fade ends within one block
    s.block(100.0);
    EXPECT_TRUE(s.input.isPassingThrough());
}

TEST(ChannelInputTest, CoefficientsForTheCurve) {
    Stereo s;
    double both[10] = {};
    ASSERT_EQ(s.input.getData(ChannelInput::kBothCoefficients, both, 0), 1);
    // The ten values are two sets of five, one per side. With both cuts off each set begins with
    // 1, as a section that changes nothing does.
    EXPECT_EQ(both[0], 1.0);
    EXPECT_EQ(both[5], 1.0);
    s.input.setProcessing(false);
    s.input.setParameter(ChannelInput::kLowCutOn, 1.0);
    s.input.setParameter(ChannelInput::kLowCutSlope, 0.0);
    s.input.setParameter(ChannelInput::kLowCutFrequency, 1000.0);
    double low[5] = {};
    ASSERT_EQ(s.input.getData(ChannelInput::kLowCutCoefficients, low, 0), 1);
    // The one-pole low cut for slope 0: c is about 0.867, so the first value is (1 + c) / 2 =
    // 0.934 and the second its negative. Their sum is 0, which blocks a constant signal, while the
    // highest frequency passes at gain 1.
    const double c = std::exp(-2.0 * std::numbers::pi * 1000.0 / kRate);
    EXPECT_NEAR(low[3], -c, 1e-5);
    EXPECT_NEAR(low[0], (1.0 + c) / 2.0, 1e-5);
    EXPECT_NEAR(low[1], -low[0], 1e-12);
    s.input.setParameter(ChannelInput::kHighCutOn, 1.0);
    s.input.setParameter(ChannelInput::kHighCutSlope, 2.0);
    double high[5] = {};
    ASSERT_EQ(s.input.getData(ChannelInput::kHighCutCoefficients, high, 0), 1);
    EXPECT_NE(high[0], 1.0);
    // In a second-order low-pass the middle numerator value is twice the outer ones, which tells
    // it from a high-pass, where it would be negative. No block has run in this test, so the
    // coefficients follow from the parameters alone.
    EXPECT_NEAR(high[0] * 2.0, high[1], 1e-6); // a low-pass section
}

TEST(ChannelInputTest, ChannelCountsMustMatch) {
    ChannelInput input(kBlock, kRate);
    // The result is 1 for a refused pair of counts and 0 for an accepted one, the reverse of a
    // boolean success.
    EXPECT_EQ(input.setChannelCounts(2, 1, 0), 1);
    EXPECT_EQ(input.setChannelCounts(2, 2, 0), 0);
}

} // namespace
