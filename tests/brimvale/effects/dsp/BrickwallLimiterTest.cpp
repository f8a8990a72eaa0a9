// The brick-wall limiter on the dynamics engine: set-up figures, the ceiling, hold, release,
// auto release, meters and the true-peak detector.

#include "brimvale/effects/dsp/BrickwallLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/brimvale/effects/dsp/LimiterTestSignals.h"

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

constexpr int32_t kBlock = 512;
// The window is a length in samples at 44.1 kHz, about 7.9 ms. Other rates expect it scaled and
// cut to a whole number: 350 x 48000 / 44100 = 380.95 gives 380, and 96 kHz gives 761.
constexpr int32_t kWindow = 350; // the limiter plug-in's window at 44.1 kHz

/** 1 - exp(-1000 / (rate x ms)) in single precision, as the engine's setters compute it. */
float coefficient(double rate, float ms) {
    // The arithmetic stays in float because the tests compare with EXPECT_FLOAT_EQ, which allows
    // four units in the last place. For 50 ms the result is about 0.00045, the difference of two
    // numbers close to 1, so a double computation would round differently and miss by more than
    // that.
    return 1.0f - std::exp(-1000.0f / (float(rate) * ms));
}

/** An initialised, reset, processing limiter for `channels` channels. */
struct Rig {
    // Channel counts are set before initialize, and processing is switched on only after the
    // reset. The ceiling is then set to 0 dB, so tests that set no ceiling of their own expect
    // 0.99908 as the largest output.
    explicit Rig(int32_t channels = 2, double rate = 44100.0) : limiter(kBlock, kWindow, rate) {
        limiter.setChannelCounts(channels, channels, 0);
        limiter.initialize();
        limiter.reset();
        limiter.setProcessing(true);
        limiter.setParameter(BrickwallLimiter::kCeiling, 0.0);
    }
    /** Processes the channels in place in blocks of `block` frames. */
    void run(std::vector<std::vector<float>>& signal, int32_t block = kBlock) {
        // The first channel decides the length, so the signal needs at least one channel and the
        // others must be no shorter.
        const auto frames = int32_t(signal[0].size());
        std::vector<float*> pointers(signal.size());
        for (int32_t start = 0; start < frames; start += block) {
            for (size_t c = 0; c < signal.size(); ++c)
                pointers[c] = signal[c].data() + start;
            // Input and output are the same pointers, so the signal is overwritten by the limited,
            // delayed result. Anything a test needs from the input has to be measured before the
            // run. The last block is cut to the frames that remain.
            limiter.process(pointers.data(), pointers.data(), std::min(block, frames - start));
        }
    }
    BrickwallLimiter limiter;
};

TEST(BrickwallLimiterTest, InitializeSetsLookAheadWindowAttackReleaseAndHold) {
    struct Case {
        double rate;
        int32_t latency, window;
    };
    // The latency is one millisecond in whole samples, 44.1 cut to 44 at 44.1 kHz, and
    // holdSamples() reports the same number.
    for (const Case& c : {Case{44100.0, 44, 350}, Case{48000.0, 48, 380}, Case{96000.0, 96, 761}}) {
        Rig rig(2, c.rate);
        BrickwallLimiter& l = rig.limiter;
        EXPECT_EQ(l.getLatencySamples(), c.latency) << c.rate;
        EXPECT_EQ(l.window(), c.window) << c.rate;
        EXPECT_EQ(l.holdSamples(), c.latency) << c.rate; // the hold lasts one sample more
        EXPECT_FLOAT_EQ(l.attack(), coefficient(c.rate, 0.1f)) << c.rate;
        EXPECT_FLOAT_EQ(l.release(), coefficient(c.rate, 50.0f)) << c.rate;
        EXPECT_TRUE(l.isLinkedProcessing());
        EXPECT_FALSE(l.isTruePeak());
        EXPECT_FALSE(l.isSoftKnee());
        EXPECT_EQ(l.getParameter(BrickwallLimiter::kLookAheadOff), 0.0);
    }
    EXPECT_EQ(BrickwallLimiter(kBlock, kWindow, 44100.0).holdSamples(), 352); // before initialize
}

// The parameter is written in decibels but read back as a linear amplitude, lying 0.008 dB under
// the requested value. Setting 0 dB gives 10^(-0.008 / 20) = 0.99908, and -6 dB gives about
// 0.50073.
TEST(BrickwallLimiterTest, CeilingReadsBackAsTheThresholdAmplitude) {
    Rig rig;
    EXPECT_NEAR(rig.limiter.getParameter(BrickwallLimiter::kCeiling), 0.99908, 1e-5);
    rig.limiter.setParameter(BrickwallLimiter::kCeiling, -6.0);
    EXPECT_NEAR(rig.limiter.getParameter(BrickwallLimiter::kCeiling), std::pow(10.0, -6.008 / 20.0), 1e-6);
    rig.limiter.setLookAhead(false);
    EXPECT_EQ(rig.limiter.getParameter(BrickwallLimiter::kLookAheadOff), 1.0);
}

TEST(BrickwallLimiterTest, NoOutputSampleExceedsTheCeilingOnDrumsOrInterSamplePeaks) {
    struct Case {
        double ceilingDb;
        bool linked, truePeak;
        int32_t channels, block;
    };
    // The cases mix linking, true peak and channel count with block sizes that do not divide the
    // signal evenly. The 1000-frame case also passes blocks longer than the 512 frames given to
    // the constructor.
    const Case cases[] = {
        {0.0, true, false, 2, kBlock},  {0.0, true, true, 2, kBlock}, {-6.0, false, false, 2, 100},
        {-6.0, false, true, 2, kBlock}, {-12.0, true, true, 1, 64},   {-3.0, true, false, 3, 1000},
    };
    for (const Case& c : cases) {
        Rig rig(c.channels);
        rig.limiter.setParameter(BrickwallLimiter::kCeiling, c.ceilingDb);
        rig.limiter.setParameter(BrickwallLimiter::kLink, c.linked ? 1.0 : 0.0);
        rig.limiter.setParameter(BrickwallLimiter::kTruePeak, c.truePeak ? 1.0 : 0.0);
        std::vector<std::vector<float>> signal;
        for (int32_t ch = 0; ch < c.channels; ++ch) {
            // The last argument differs per channel, and the inter-sample peaks follow directly on
            // the drums, so the limiter meets them with the gain state the drums left behind.
            signal.push_back(limitertest::drumLoop(3 * 44100, 44100.0, 4.0f, unsigned(ch + 1)));
            const std::vector<float> peaks = limitertest::interSamplePeaks(8192, 2.0f);
            signal.back().insert(signal.back().end(), peaks.begin(), peaks.end());
        }
        rig.run(signal, c.block);
        const auto ceiling = float(rig.limiter.getParameter(BrickwallLimiter::kCeiling));
        const std::string label = "ceiling " + std::to_string(c.ceilingDb) +
                                  (c.linked ? " linked" : " unlinked") + (c.truePeak ? " true peak" : "") +
                                  ", block " + std::to_string(c.block);
        // The upper bound has no tolerance, since a single sample over the ceiling is a failure.
        // The lower bound of 80 % keeps a silent or far too quiet output from passing.
        EXPECT_LE(limitertest::largestMagnitude(signal), ceiling) << label;
        EXPECT_GT(limitertest::largestMagnitude(signal), 0.8f * ceiling) << label;
    }
}

// One frame per call makes it possible to read the gain after every sample, so gains[i] belongs to
// input sample i. The delayed output of that sample is found 44 places later.
TEST(BrickwallLimiterTest, OneLoudSampleHoldsTheDetectorForTheWindowThenTheHold) {
    Rig rig(1);
    std::vector<std::vector<float>> signal = {std::vector<float>(1200, 0.0f)};
    signal[0][0] = 2.0f;
    std::vector<float> gains;
    for (size_t i = 0; i < signal[0].size(); ++i) {
        float* frame = &signal[0][i];
        rig.limiter.process(&frame, &frame, 1);
        gains.push_back(rig.limiter.channelGain(0));
    }
    // The gain falls at once, before the delayed sample comes out 44 frames later, within the
    // ceiling.
    EXPECT_LT(gains[0], 1.0f);
    EXPECT_LE(std::fabs(signal[0][44]), 0.99908f);
    EXPECT_GT(signal[0][44], 0.9f);
    // Falling toward ceiling / 2 for the window, then steady for the hold (45 frames), then rising.
    EXPECT_NEAR(gains[kWindow - 1], 0.99908f / 2.0f, 1e-3f);
    // The gain must be exactly equal here, not just close: by the end of the window the attack has
    // converged in float. The plateau covers indices 350 to 394, and index 395 is the first
    // allowed to rise.
    for (int32_t i = kWindow; i < kWindow + 45; ++i)
        ASSERT_EQ(gains[size_t(i)], gains[kWindow - 1]) << i;
    EXPECT_GT(gains[kWindow + 45], gains[kWindow - 1]);
}

// Switching auto release off brings back a stored release time. Without an explicit kRelease that
// time is 500 ms, not the 50 ms that is in effect right after initialize.
TEST(BrickwallLimiterTest, ReleaseIsRememberedAcrossAutoRelease) {
    struct Case {
        bool setRelease;
        float expectedMs;
    };
    for (const Case& c : {Case{false, 500.0f}, Case{true, 120.0f}}) {
        Rig rig;
        if (c.setRelease) rig.limiter.setParameter(BrickwallLimiter::kRelease, 120.0);
        rig.limiter.setParameter(BrickwallLimiter::kAutoRelease, 1.0);
        EXPECT_TRUE(rig.limiter.isAutoRelease());
        rig.limiter.setParameter(BrickwallLimiter::kAutoRelease, 0.0);
        EXPECT_FLOAT_EQ(rig.limiter.release(), coefficient(44100.0, c.expectedMs)) << c.expectedMs;
    }
}

TEST(BrickwallLimiterTest, AutoReleaseFollowsHowLongTheLimitingLasted) {
    // A burst of limiting, then quiet: the release becomes 0.025 ms per limited sample, between
    // 1.25 and 250 ms; a longer burst releases more slowly.
    auto releaseAfter = [](int32_t burst) {
        Rig rig(1);
        rig.limiter.setParameter(BrickwallLimiter::kAutoRelease, 1.0);
        // The 2000 quiet samples outlast the 350-sample window and the 45-sample hold, so the
        // release has been chosen by the time it is read.
        std::vector<std::vector<float>> signal = {std::vector<float>(size_t(burst + 2000), 0.0f)};
        std::fill_n(signal[0].begin(), burst, 3.0f);
        rig.run(signal);
        return rig.limiter.release();
    };
    const float shortBurst = releaseAfter(100), longBurst = releaseAfter(20000);
    // A larger coefficient means a faster release, so the short burst has the larger number. At
    // 0.025 ms per sample, 20000 samples would ask for 500 ms and are held to 250 ms, a bound
    // already reached at 10000 samples.
    EXPECT_GT(shortBurst, longBurst);
    for (float r : {shortBurst, longBurst}) {
        EXPECT_LE(r, coefficient(44100.0, 1.25f) * 1.0001f);
        EXPECT_GE(r, coefficient(44100.0, 250.0f) * 0.9999f);
    }
    EXPECT_FLOAT_EQ(longBurst, coefficient(44100.0, 250.0f)); // the longest release
}

TEST(BrickwallLimiterTest, InputPeaksAndGainReadOutsClearAsTheySay) {
    Rig rig;
    std::vector<std::vector<float>> signal = {std::vector<float>(256, 0.5f), std::vector<float>(256, -3.0f)};
    rig.run(signal);
    // Peaks are magnitudes, so -3 reads as 3. Taking a channel's peak clears it, and an index
    // outside the channels gives 0. The overall peak is kept apart: it still reads 3 after both
    // channels were taken, until kResetInputPeak.
    EXPECT_EQ(rig.limiter.takeInputPeak(0), 0.5f);
    EXPECT_EQ(rig.limiter.takeInputPeak(1), 3.0f);
    EXPECT_EQ(rig.limiter.takeInputPeak(1), 0.0f);
    EXPECT_EQ(rig.limiter.takeInputPeak(2), 0.0f);
    EXPECT_EQ(rig.limiter.takeInputPeak(-1), 0.0f);
    EXPECT_EQ(rig.limiter.getInputPeak(), 3.0f);
    rig.limiter.setParameter(BrickwallLimiter::kResetInputPeak, 1.0);
    EXPECT_EQ(rig.limiter.getInputPeak(), 0.0f);

    // Any other id collects channel 0's newest gain into the meter and clears it.
    const double gain = rig.limiter.getParameter(1);
    EXPECT_LT(gain, 0.5);
    // The second read finds nothing new and returns 1, yet the meter below still shows the first
    // gain. Collecting a higher gain does not raise the meter; only kResetMeter brings it back to
    // 1.
    EXPECT_EQ(rig.limiter.getParameter(1), 1.0);
    EXPECT_EQ(rig.limiter.getParameter(BrickwallLimiter::kGainReductionMeter), float(gain));
    EXPECT_EQ(rig.limiter.collectGainReduction(1), float(gain)); // linked: channel 1 has channel 0's
    EXPECT_EQ(rig.limiter.collectGainReduction(5), 0.0f);
    rig.limiter.setParameter(BrickwallLimiter::kResetMeter, 1.0);
    EXPECT_EQ(rig.limiter.getParameter(BrickwallLimiter::kGainReductionMeter), 1.0);
}

TEST(BrickwallLimiterTest, TruePeakReportsInterSamplePeaksAboveTheLargestSample) {
    for (bool truePeak : {false, true}) {
        Rig rig(1);
        rig.limiter.setParameter(BrickwallLimiter::kTruePeak, truePeak ? 1.0 : 0.0);
        std::vector<std::vector<float>> signal = {limitertest::interSamplePeaks(2048, 0.8f)};
        // This is measured before the run, which overwrites the signal in place.
        const float largestSample = limitertest::largestMagnitude(signal);
        rig.run(signal);
        const float peak = rig.limiter.takeInputPeak(0);
        if (truePeak)
            EXPECT_GT(peak, largestSample * 1.1f);
        else
            EXPECT_EQ(peak, largestSample);
    }
}

// A refused call must leave the old layout working, hence the check that two channels remain. An
// accepted change keeps latency and hold at 44 without another initialize, and a single channel no
// longer counts as linked.
TEST(BrickwallLimiterTest, ChannelCountChangesRebuildAndUnequalCountsAreRefused) {
    Rig rig(2);
    EXPECT_EQ(rig.limiter.setChannelCounts(2, 1, 0), kAlgoRefused);
    EXPECT_EQ(rig.limiter.channels(), 2);
    EXPECT_EQ(rig.limiter.setChannelCounts(1, 1, 4), kAlgoAccepted); // the side chain is not compared
    EXPECT_EQ(rig.limiter.channels(), 1);
    EXPECT_FALSE(rig.limiter.isLinked());
    EXPECT_EQ(rig.limiter.getLatencySamples(), 44);
    EXPECT_EQ(rig.limiter.holdSamples(), 44);
    std::vector<std::vector<float>> signal = {limitertest::drumLoop(4096, 44100.0, 3.0f)};
    rig.run(signal);
    EXPECT_LE(limitertest::largestMagnitude(signal), 0.99908f);
    EXPECT_EQ(rig.limiter.takeInputPeak(1), 0.0f);
}

} // namespace
