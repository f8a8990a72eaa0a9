// The small effect API's limiter: ceiling, look-ahead, window, meters and release.

#include "brimvale/effects/dsp/GetEffect.h"

#if defined(BRIMVALE_SIDE_APP)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "brimvale/effects/dsp/Algo_BrickwallLimiter.h"
#include "tests/brimvale/effects/dsp/LimiterTestSignals.h"

using namespace Brimvale::DSP;

namespace {

// At 96 kHz the peak window of 761 frames is longer than a block, so the limiter has to carry its
// peaks and delayed samples from one process call to the next.
constexpr int64_t kBlock = 512;

/** The limiter made through the app's entry and set up. */
struct Limiter {
    Limiter(int64_t channels, float rate) : algo(GetEffect(0)) {
        algo->setup(channels, rate);
        limiter = dynamic_cast<Algo_BrickwallLimiter*>(algo.get());
    }
    /** Runs the channels through in blocks, in place. */
    void run(std::vector<std::vector<float>>& signal) {
        // Channel 0 sets the length for the whole signal, so there must be at least one channel
        // and the others must be no shorter.
        const auto frames = int64_t(signal[0].size());
        std::vector<float*> pointers(signal.size());
        for (int64_t start = 0; start < frames; start += kBlock) {
            for (size_t c = 0; c < signal.size(); ++c)
                pointers[c] = signal[c].data() + start;
            // The last block may be short: 791 frames run as 512 and then 279.
            algo->process(pointers.data(), std::min(kBlock, frames - start));
        }
    }
    std::unique_ptr<iAlgo> algo;
    // A view of the object that algo owns, for the members iAlgo does not offer; it must not be
    // deleted or outlive algo.
    Algo_BrickwallLimiter* limiter;
};

TEST(Algo_BrickwallLimiterTest, SetupSizesLookAheadWindowThresholdAndRelease) {
    struct Case {
        float rate;
        int64_t delay, window;
    };
    // The delay is about one millisecond in whole frames: 44.1 becomes 44 at 44.1 kHz. The fresh
    // threshold is 0 dB less a margin of 0.01 dB, 10^(-0.01/20) = 0.99885.
    for (const Case& c : {Case{44100.0f, 44, 350}, Case{48000.0f, 48, 380}, Case{96000.0f, 96, 761}}) {
        Limiter l(2, c.rate);
        EXPECT_EQ(l.limiter->delayLength, c.delay) << c.rate;
        EXPECT_EQ(l.limiter->peakWindow(), c.window) << c.rate;
        EXPECT_NEAR(l.limiter->threshold(), 0.99885f, 1e-5f);
        EXPECT_EQ(l.algo->getParameter(Algo_BrickwallLimiter::kRelease), 5.0f);
    }
}

TEST(Algo_BrickwallLimiterTest, FullScaleSquareWaveComesOutAtTheCeilingDelayedBy43Frames) {
    Limiter l(2, 44100.0f);
    const std::vector<float> square = limitertest::squareWave(4096, 200, 1.0f);
    std::vector<std::vector<float>> signal = {square, square};
    l.run(signal);
    const float ceiling = l.limiter->threshold();
    EXPECT_LE(limitertest::largestMagnitude(signal), ceiling);
    // The look-ahead line starts empty, so these outputs are exact zeros, and the first input
    // frame emerges at index 43 although delayLength is 44.
    for (int64_t i = 0; i < 43; ++i)
        ASSERT_EQ(signal[0][size_t(i)], 0.0f) << i;
    EXPECT_GT(signal[0][43], 0.0f);
    // Past the start the wave sits at the ceiling, its sign following the input 43 frames back.
    for (int64_t i = 1000; i < 4096; ++i)
        ASSERT_NEAR(signal[1][size_t(i)], ceiling * square[size_t(i - 43)], 1e-3f) << i;
}

TEST(Algo_BrickwallLimiterTest, LoudDrumLoopAndInterSamplePeaksNeverPassTheCeiling) {
    struct Case {
        float thresholdDb, peak, rate;
    };
    const Case cases[] = {
        {0.0f, 4.0f, 44100.0f}, {-6.0f, 2.0f, 48000.0f}, {-20.0f, 1.0f, 44100.0f}, {-3.0f, 8.0f, 96000.0f}};
    for (const Case& c : cases) {
        Limiter l(2, c.rate);
        l.algo->setParameter(Algo_BrickwallLimiter::kThreshold, c.thresholdDb);
        l.algo->setParameter(Algo_BrickwallLimiter::kRelease, 50.0f);
        const auto frames = int64_t(c.rate * 4.0f);
        std::vector<std::vector<float>> signal = {limitertest::drumLoop(frames, c.rate, c.peak, 1),
                                                  limitertest::drumLoop(frames, c.rate, c.peak, 2)};
        std::vector<float> peaks = limitertest::interSamplePeaks(frames / 4, c.peak);
        // Both channels get the same tail, which keeps their lengths equal as run() needs.
        signal[0].insert(signal[0].end(), peaks.begin(), peaks.end());
        signal[1].insert(signal[1].end(), peaks.begin(), peaks.end());
        l.run(signal);
        // Worked out from the decibels rather than read from the limiter, so a wrong threshold()
        // cannot hide an overshoot. For -20 dB it is 10^(-20.01 / 20), about 0.0999.
        const float ceiling = std::pow(10.0f, (c.thresholdDb - 0.01f) * 0.05f);
        EXPECT_LE(limitertest::largestMagnitude(signal), ceiling) << c.thresholdDb;
        // Limiting, not silencing: the loop still comes out near the ceiling.
        EXPECT_GT(limitertest::largestMagnitude(signal), 0.9f * ceiling) << c.thresholdDb;
    }
}

TEST(Algo_BrickwallLimiterTest, QuietSignalLeavesGainAtOneAndComesOutDelayed) {
    Limiter l(1, 44100.0f);
    const std::vector<float> quiet = limitertest::drumLoop(8192, 44100.0, 0.9f);
    std::vector<std::vector<float>> signal = {quiet};
    l.run(signal);
    // The peak of 0.9 stays under the ceiling of 0.99885, and a gain of exactly one changes no
    // bits, so the samples can be compared for equality.
    for (size_t i = 43; i < quiet.size(); ++i)
        ASSERT_EQ(signal[0][i], quiet[i - 43]) << i;
    EXPECT_EQ(l.algo->getParameter(Algo_BrickwallLimiter::kGainReduction), 1.0f);
}

TEST(Algo_BrickwallLimiterTest, MetersReadAndClearAsTheirParametersSay) {
    Limiter l(2, 44100.0f);
    std::vector<std::vector<float>> signal = {std::vector<float>(256, -3.0f), std::vector<float>(256, 0.5f)};
    l.run(signal);
    // The input meter takes magnitudes, so -3 reads as 3, and reading it clears it: the second
    // read gives 0. The gain meter below keeps its value until it is reset.
    EXPECT_EQ(l.algo->getParameter(Algo_BrickwallLimiter::kLevelIn), 3.0f);
    EXPECT_EQ(l.algo->getParameter(Algo_BrickwallLimiter::kLevelIn), 0.0f);

    const float gain = l.algo->getParameter(Algo_BrickwallLimiter::kGainReduction);
    // Bringing 3.0 under the ceiling takes a gain of about 0.33. The meter holds that linear
    // factor, not decibels, and reads 0 rather than 1 after its reset.
    EXPECT_LT(gain, 0.5f);
    EXPECT_EQ(l.algo->getParameter(Algo_BrickwallLimiter::kGainReduction), gain);
    l.algo->setParameter(Algo_BrickwallLimiter::kResetGainReduction, 1.0f);
    EXPECT_EQ(l.algo->getParameter(Algo_BrickwallLimiter::kGainReduction), 0.0f);

    // Only positive output samples count: channel 1 is positive and small after the gain.
    const float out = l.algo->getParameter(Algo_BrickwallLimiter::kLevelOut);
    EXPECT_GT(out, 0.0f);
    // Channel 0 leaves the limiter negative and near the ceiling, so a meter of magnitudes would
    // read well above 0.5 here.
    EXPECT_LT(out, 0.5f);

    Limiter negative(1, 44100.0f);
    std::vector<std::vector<float>> below = {std::vector<float>(256, -0.5f)};
    negative.run(below);
    EXPECT_EQ(negative.algo->getParameter(Algo_BrickwallLimiter::kLevelOut), 0.0f);
    EXPECT_EQ(negative.algo->getParameter(Algo_BrickwallLimiter::kLevelIn), 0.5f);
    // The read above has already cleared the input meter, so it is filled again; otherwise the
    // zero below would say nothing about the reset parameter.
    negative.run(below);
    negative.algo->setParameter(Algo_BrickwallLimiter::kResetLevelIn, 1.0f);
    EXPECT_EQ(negative.algo->getParameter(Algo_BrickwallLimiter::kLevelIn), 0.0f);
}

TEST(Algo_BrickwallLimiterTest, GainRecoversAtTheSetReleaseOnceTheWindowHasPassed) {
    // One loud frame, then silence: after the window and the look-ahead the gain climbs back as a
    // one-pole with the release time; a longer release leaves it lower after the same time.
    auto gainAfter = [](float releaseMs) {
        Limiter l(1, 44100.0f);
        l.algo->setParameter(Algo_BrickwallLimiter::kRelease, releaseMs);
        std::vector<std::vector<float>> signal = {std::vector<float>(350 + 441, 0.0f)}; // window plus 10 ms
        // A peak of 4 calls for a gain near 0.25. With the release as time constant, 10 ms of
        // recovery leads to about 1 - 0.75 e^(-10/3) = 0.97 for 3 ms but only 0.26 for 1000 ms,
        // which is why the bounds below lie so far apart.
        signal[0][0] = 4.0f;
        l.run(signal);
        return l.algo->getParameter(Algo_BrickwallLimiter::kGainReduction);
    };
    const float fast = gainAfter(3.0f), slow = gainAfter(1000.0f);
    EXPECT_GT(fast, 0.95f);
    EXPECT_LT(slow, 0.3f);
    // A new limiter still reads the default, so the releases set above stayed with their own
    // instances.
    EXPECT_EQ(Limiter(1, 44100.0f).algo->getParameter(Algo_BrickwallLimiter::kRelease), 5.0f);
}

} // namespace

#endif
