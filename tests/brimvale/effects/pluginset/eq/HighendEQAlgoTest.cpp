/*
 * Tests the equalizer's signal path directly, with plain parameter values and float blocks.
 * Setting a parameter updates the filters and, on a real change, marks a measurement as needed;
 * process() later runs that measurement once its timer is due. With auto-gain on, the result
 * becomes the target of the output gain ramps, otherwise the stored output gain does. Most tests
 * therefore set values first, process blocks until the mark clears, then read the ramp target.
 */
#include "brimvale/effects/pluginset/eq/HighendEQAlgo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Brimvale::PluginSet::HighendEQPlugin::Algo32::HighendEQAlgo;
namespace Dsp = BRIMVALE_DSP_NAMESPACE;

/** A stereo block with a sine in each channel. */
struct Stereo {
    // The pointer arrays lead into this object's own vectors, so a copy would still point at the
    // original's samples. The channels differ in level and pitch, which makes swapped channels
    // show.
    explicit Stereo(int32_t n) : in(2, std::vector<float>(size_t(n))), out(2, std::vector<float>(size_t(n))), frames(n) {
        for (int32_t i = 0; i < n; ++i) {
            in[0][size_t(i)] = 0.5f * std::sin(0.05f * float(i));
            in[1][size_t(i)] = 0.25f * std::sin(0.11f * float(i));
        }
        inPtr[0] = in[0].data(), inPtr[1] = in[1].data(), outPtr[0] = out[0].data(), outPtr[1] = out[1].data();
    }
    std::vector<std::vector<float>> in, out;
    float* inPtr[2];
    float* outPtr[2];
    int32_t frames;
};

// A measuring argument of 0 is used by the test that looks at filter types alone.
std::unique_ptr<HighendEQAlgo> stereoEq(double rate = 48000.0, int32_t measuring = 1) {
    auto eq = std::make_unique<HighendEQAlgo>(512, measuring, rate);
    eq->setChannelCounts(2, 2, 0);
    return eq;
}

/** Processes blocks until a measurement has run; answers the frames done, or -1. */
int32_t framesUntilMeasured(HighendEQAlgo& eq, int32_t limit) {
    Stereo block(512);
    for (int32_t done = 0; done < limit; done += 512) {
        eq.process(block.inPtr, block.outPtr, 512);
        if (!eq.isMeasureNeeded()) return done + 512;
    }
    return -1;
}

/** Processes `frames` and answers whether the ramp target moved. */
bool targetMoves(HighendEQAlgo& eq, int32_t frames) {
    const float before = eq.rampTarget(0);
    Stereo block(512);
    for (int32_t done = 0; done < frames; done += 512)
        eq.process(block.inPtr, block.outPtr, 512);
    return eq.rampTarget(0) != before;
}

TEST(HighendEQAlgo, AllBandsOffLeavesInputTimesOutputGain) {
    auto eq = stereoEq();
    eq->setParameter(HighendEQAlgo::kOutputGainId, 6.0);
    Stereo block(256);
    eq->process(block.inPtr, block.outPtr, 256);
    const float gain = std::pow(10.0f, 0.3f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_NEAR(block.out[size_t(c)][size_t(i)], block.in[size_t(c)][size_t(i)] * gain, 1e-6f) << c << " " << i;
}

TEST(HighendEQAlgo, TypeIndexesMapToFilterTypes) {
    struct Case {
        double value;
        uint32_t band1, band4;
    } cases[] = {{0, 7, 10}, {0.49, 7, 10}, {1, 8, 11}, {2, 9, 12}, {3, 1, 0}, {3.5, 6, 6}, {4, 6, 6}};
    for (const Case& c : cases) {
        auto eq = stereoEq(44100.0, 0);
        eq->setParameter(HighendEQAlgo::kBand1TypeId, c.value);
        eq->setParameter(HighendEQAlgo::kBand4TypeId, c.value);
        EXPECT_EQ(eq->bandType(0), c.band1) << c.value;
        EXPECT_EQ(eq->bandType(3), c.band4) << c.value;
        EXPECT_EQ(eq->bandType(1), 6u);
    }
}

TEST(HighendEQAlgo, EqualValuesChangeNothingButRealChangesAskForAMeasurement) {
    auto eq = stereoEq();
    struct Case {
        int32_t id;
        double value;
        bool changes;
    } cases[] = {{5, 1000.0, false}, {6, -5.0, false}, {7, 1.0, false}, {4, 0.2, false}, {17, 0.0, false},
                 {5, 1000.00001, false}, {5, 2000.0, true}, {6, 3.0, true}, {4, 1.0, true}, {18, 2.0, true}};
    for (const Case& c : cases) {
        // A new equalizer for each case, because a mark left by one case would hide the result of
        // the next.
        auto fresh = stereoEq();
        fresh->setParameter(c.id, c.value);
        EXPECT_EQ(fresh->isMeasureNeeded(), c.changes) << c.id << " " << c.value;
    }
}

TEST(HighendEQAlgo, AutoGainOfAFlatEqIsUnityAndACutIsCappedAt25dB) {
    auto flat = stereoEq();
    flat->setParameter(HighendEQAlgo::kAutoGainId, 1.0);
    flat->setParameter(HighendEQAlgo::kOutputGainId, 12.0); // stored, not applied while auto-gain is on
    ASSERT_GT(framesUntilMeasured(*flat, 48000), 0);
    EXPECT_FLOAT_EQ(flat->rampTarget(0), 1.0f);
    EXPECT_FLOAT_EQ(flat->rampTarget(1), 1.0f);

    auto cut = stereoEq();
    cut->setParameter(12, 1.0); // band 4 on
    cut->setParameter(18, 3.0); // high cut
    cut->setParameter(13, 20.0); // far below the test signal's band
    cut->setParameter(HighendEQAlgo::kAutoGainId, 1.0);
    ASSERT_GT(framesUntilMeasured(*cut, 48000), 0);
    // A high cut at 20 Hz leaves almost nothing of the test signal, so matching the level would
    // call for a far larger gain than the limit.
    EXPECT_FLOAT_EQ(cut->rampTarget(0), HighendEQAlgo::kMaxAutoGain);

    // Switching off returns the ramps to the stored output gain.
    flat->setParameter(HighendEQAlgo::kAutoGainId, 0.0);
    // No block is processed in between: setParameter itself moves the target back to 12 dB, 10^0.6
    // = 3.98.
    EXPECT_NEAR(flat->rampTarget(0), std::pow(10.0f, 0.6f), 1e-5f);
}

TEST(HighendEQAlgo, MeasuresAtMostEveryQuarterSecondAndOnlyAfterAChange) {
    auto eq = stereoEq();
    eq->setParameter(HighendEQAlgo::kAutoGainId, 1.0);
    // The first measurement waits for the timer: 0.25 s at 48 kHz.
    const int32_t first = framesUntilMeasured(*eq, 48000);
    // The lower bound shows that the change waits for the timer; the upper one allows for the
    // block in which it runs out.
    EXPECT_GE(first, 12000);
    EXPECT_LT(first, 12000 + 512);
    // Values equal to the stored ones are no change: no measurement over a second of audio.
    eq->setParameter(6, -5.0);
    eq->setParameter(4, 0.0);
    EXPECT_FALSE(eq->isMeasureNeeded());
    EXPECT_FALSE(targetMoves(*eq, 48000));
    // A boost asks for a measurement, which lowers the gain at the next due time.
    eq->setParameter(4, 1.0);
    eq->setParameter(6, 12.0);
    EXPECT_TRUE(eq->isMeasureNeeded());
    const int32_t next = framesUntilMeasured(*eq, 48000);
    // Rules out -1, the answer when no measurement ran within the limit.
    EXPECT_GT(next, 0);
    EXPECT_LE(next, 12000 + 512);
    EXPECT_LT(eq->rampTarget(0), 1.0f);
}

TEST(HighendEQAlgo, MeasurementAboveTheFilterBlockLimitRunsInPieces) {
    // 0.1 s at 192 kHz is 19200 frames, more than one band filter call takes.
    auto eq = stereoEq(192000.0);
    ASSERT_GT(eq->testLength(), HighendEQAlgo::kMaxFilterFrames);
    eq->setParameter(HighendEQAlgo::kAutoGainId, 1.0);
    // The limit is one second at this rate, four timer intervals.
    ASSERT_GT(framesUntilMeasured(*eq, 192000), 0);
    EXPECT_NEAR(eq->rampTarget(0), 1.0f, 1e-6f);
}

TEST(HighendEQAlgo, SampleRateChangeKeepsEveryBandOnEveryChannel) {
    auto eq = stereoEq(44100.0);
    // Pairs of id and plain value. Ids 8 to 11 are absent, so band 3 stays off and is the one
    // expected to be bypassed below.
    const double settings[][2] = {{4, 1}, {5, 2500}, {6, 7.5}, {7, 2.0}, {0, 1}, {17, 1}, {1, 150}, {2, -4}, {12, 1}, {18, 3}, {13, 9000}};
    for (const auto& s : settings)
        eq->setParameter(int32_t(s[0]), s[1]);
    eq->setSampleRate(96000.0);
    auto reference = stereoEq(96000.0);
    for (const auto& s : settings)
        reference->setParameter(int32_t(s[0]), s[1]);
    for (int32_t channel = 0; channel < 2; ++channel)
        for (int32_t band = 0; band < 4; ++band) {
            // The argument order differs between the two queries: copyBandCoefficients takes the
            // band first, bandFilter the channel first.
            double got[5] = {}, want[5] = {};
            eq->copyBandCoefficients(band, channel, got);
            reference->copyBandCoefficients(band, channel, want);
            for (int k = 0; k < 5; ++k)
                EXPECT_DOUBLE_EQ(got[k], want[k]) << channel << " " << band << " " << k;
            EXPECT_EQ(eq->bandFilter(channel, band).isBypassed(), band == 2);
        }
}

TEST(HighendEQAlgo, CoefficientQueryAnswersTwentyValuesForKey40Only) {
    auto eq = stereoEq();
    eq->setParameter(4, 1.0);
    eq->setParameter(6, 6.0);
    // One element more than the four bands of five coefficients need; the -99 in the last shows
    // that nothing is written past the twentieth.
    double out[21];
    for (double& v : out)
        v = -99.0;
    EXPECT_EQ(eq->getData(41, out, 0), 0);
    EXPECT_EQ(out[0], -99.0);
    EXPECT_EQ(eq->getData(HighendEQAlgo::kAllCoefficientsKey, out, 0), 1);
    EXPECT_EQ(out[20], -99.0);
    EXPECT_DOUBLE_EQ(out[0], 1.0); // band 1 off: identity
    EXPECT_NE(out[5], 1.0);        // band 2 is a 6 dB peak
    double band2[5];
    EXPECT_EQ(eq->getData(HighendEQAlgo::kFirstBandCoefficientsKey + 1, band2, 0), 1);
    // In the full answer band 2 takes elements 5 to 9, right after the five of band 1.
    for (int k = 0; k < 5; ++k)
        EXPECT_DOUBLE_EQ(band2[k], out[5 + k]);
}

TEST(HighendEQAlgo, ChannelCountsRefuseUnequalAndKeepFiltersForTheSameCount) {
    auto eq = stereoEq();
    EXPECT_EQ(eq->setChannelCounts(2, 1, 0), Dsp::kAlgoRefused);
    // The address serves as identity: after a call with an unchanged count it must be the same
    // filter object, not a rebuilt one. It is not used again once the count becomes 4.
    const Dsp::FilterFade* before = &eq->bandFilter(1, 2);
    EXPECT_EQ(eq->setChannelCounts(2, 2, 0), Dsp::kAlgoAccepted);
    EXPECT_EQ(&eq->bandFilter(1, 2), before);
    EXPECT_EQ(eq->setChannelCounts(4, 4, 0), Dsp::kAlgoAccepted);
    EXPECT_EQ(eq->channelCount(), 4);
}

} // namespace
