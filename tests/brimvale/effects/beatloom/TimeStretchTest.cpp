/*
 * Feeds steady, sine and stretched signals through TimeStretch and judges the output by level,
 * delay and strongest frequency. Each test first makes a SilentBlock large enough for its
 * stretchers, which take their sample memory from it, and run then streams the input through
 * process in small blocks. The instances share tables and a count, so the test of those needs no
 * other stretcher to be alive. The first outputs are skipped where a steady state is wanted.
 */
#include "brimvale/effects/beatloom/TimeStretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Brimvale::Beatloom;

namespace {

constexpr float kRate = 48000.0f;
constexpr int32_t kFrame = 32;
// The analysis hop is the frame divided by this, 32 / 4 = 8 samples.
constexpr int32_t kOverlap = 4;
constexpr int32_t kCapacity = 192000;

// Room for `stretchers` stretchers of `frame` samples.
SilentBlock blockFor(int32_t stretchers = 1, int32_t frame = kFrame) {
    return SilentBlock(static_cast<size_t>(stretchers) * TimeStretch::blockSamples(frame, kCapacity));
}

std::vector<float> sine(int32_t frames, double hz, float amplitude = 0.5f) {
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        samples[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * i / kRate));
    }
    return samples;
}

std::vector<float> run(TimeStretch& stretch, const std::vector<float>& input, bool bypass = false) {
    std::vector<float> output(input.size());
    // With a hop of 8, a block of 100 ends in the middle of a hop, so state has to carry over
    // between process calls.
    constexpr size_t kBlock = 100; // not a multiple of any hop
    for (size_t at = 0; at < input.size(); at += kBlock) {
        // The last block may be shorter: 250 samples go through as 100, 100 and 50.
        const auto n = static_cast<int32_t>(std::min(kBlock, input.size() - at));
        stretch.process(n, input.data() + at, output.data() + at, bypass);
    }
    return output;
}

// The strongest of the frequencies 250 Hz apart up to 20 kHz in samples[from..].
double dominantFrequency(const std::vector<float>& samples, size_t from) {
    // Starting below zero lets the first candidate win even on silence, which therefore reports
    // 250 Hz. On a tie the lower frequency stays.
    double best = 0.0, bestPower = -1.0;
    for (double hz = 250.0; hz <= 20000.0; hz += 250.0) {
        double re = 0.0, im = 0.0;
        for (size_t i = from; i < samples.size(); ++i) {
            re += samples[i] * std::cos(2.0 * M_PI * hz * static_cast<double>(i) / kRate);
            im += samples[i] * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / kRate);
        }
        // Summing the squares of the cosine and sine parts makes the result independent of the
        // phase, which stretching may shift.
        if (re * re + im * im > bestPower) {
            bestPower = re * re + im * im;
            best = hz;
        }
    }
    return best;
}

TEST(TimeStretch, FactorOnePassesSteadyInputAtUnchangedLevel) {
    for (bool bypass : {false, true}) {
        SilentBlock block = blockFor();
        TimeStretch stretch(block, kFrame, kOverlap, kCapacity, kRate);
        const std::vector<float> output = run(stretch, std::vector<float>(2000, 1.0f), bypass);
        // The first four frames, 128 samples, are left out because the overlapping windows are
        // still filling.
        for (size_t i = 4 * kFrame; i < output.size(); ++i) {
            ASSERT_NEAR(output[i], 1.0f, 1e-4f) << i;
        }
        // Output starts silent in both modes, so bypass is not an immediate copy of the input.
        EXPECT_EQ(output[0], 0.0f);
    }
}

TEST(TimeStretch, FactorOneDelaysByAboutOneFrame) {
    SilentBlock block = blockFor();
    TimeStretch stretch(block, kFrame, kOverlap, kCapacity, kRate);
    EXPECT_EQ(stretch.latency(), kFrame);
    const std::vector<float> input = sine(4000, 440.0);
    const std::vector<float> output = run(stretch, input);
    int32_t bestLag = -1;
    double bestError = 1e9;
    // Lags up to 96 samples are tried. A 440 Hz period is about 109 samples, so only one lag can
    // line the signals up.
    for (int32_t lag = 0; lag <= 3 * kFrame; ++lag) {
        double error = 0.0;
        // Starting at 1000 skips the onset and keeps i - lag from going below zero.
        for (size_t i = 1000; i < input.size(); ++i) {
            error += std::abs(output[i] - input[i - static_cast<size_t>(lag)]);
        }
        if (error < bestError) {
            bestError = error;
            bestLag = lag;
        }
    }
    EXPECT_GE(bestLag, kFrame);
    EXPECT_LE(bestLag, kFrame + kFrame / kOverlap);
    // 3000 is the number of samples compared, 4000 less the 1000 skipped, so this bounds the mean
    // error.
    EXPECT_LT(bestError / 3000.0, 1e-3);
}

TEST(TimeStretch, StretchedOutputKeepsPitch) {
    for (float factor : {2.0f, 4.0f}) {
        SilentBlock block = blockFor();
        TimeStretch stretch(block, kFrame, kOverlap, kCapacity, kRate);
        stretch.setStretchFactor(factor);
        ASSERT_EQ(stretch.stretchFactor(), factor);
        // 4 * 48000 / 32 = 6000 Hz, a multiple of 250, so the search can hit it exactly and the
        // comparison needs no tolerance.
        const double hz = 4.0 * kRate / kFrame; // bin 4 of the analysis frame
        const std::vector<float> output = run(stretch, sine(9600, hz));
        EXPECT_EQ(dominantFrequency(output, 1000), hz) << factor;
        float peak = 0.0f;
        for (size_t i = 1000; i < output.size(); ++i) {
            peak = std::max(peak, std::abs(output[i]));
            ASSERT_TRUE(std::isfinite(output[i]));
        }
        // The strongest frequency says nothing about loudness, so this rules out an output that
        // has nearly died away.
        EXPECT_GT(peak, 0.1f) << factor;
    }
}

TEST(TimeStretch, BypassPassesInputWhateverTheFactor) {
    SilentBlock block = blockFor();
    TimeStretch stretch(block, kFrame, kOverlap, kCapacity, kRate);
    stretch.setStretchFactor(4.0f);
    const std::vector<float> output = run(stretch, std::vector<float>(2000, 1.0f), true);
    for (size_t i = 4 * kFrame; i < output.size(); ++i) {
        ASSERT_NEAR(output[i], 1.0f, 1e-4f) << i;
    }
}

TEST(TimeStretch, FactorStaysInForceForItsOwnNumberOfRequests) {
    SilentBlock block = blockFor();
    TimeStretch stretch(block, kFrame, kOverlap, kCapacity, kRate);
    struct Step {
        float requested;
        float inForce;
        int32_t hop;
    };
    // A factor stays for as many requests as its value, counting the one that set it. The first 2
    // also covers the next request, so the 1 asked for there waits until the third. The 4 covers
    // four requests, and those made meanwhile are dropped, not queued. The hop is 8 times the
    // factor in force.
    const Step steps[] = {{2, 2, 16}, {1, 2, 16}, {1, 1, 8},  {4, 4, 32},
                          {1, 4, 32}, {2, 4, 32}, {1, 4, 32}, {2, 2, 16}};
    for (const Step& step : steps) {
        stretch.setStretchFactor(step.requested);
        EXPECT_EQ(stretch.stretchFactor(), step.inForce);
        EXPECT_EQ(stretch.synthesisHop(), step.hop);
    }
}

TEST(TimeStretch, LastInstanceGoneFreesSharedTablesAndEachReportsCount) {
    SilentBlock block = blockFor(3);
    auto a = std::make_unique<TimeStretch>(block, kFrame, kOverlap, kCapacity, kRate);
    auto b = std::make_unique<TimeStretch>(block, kFrame, kOverlap, kCapacity, kRate);
    auto c = std::make_unique<TimeStretch>(block, kFrame, kOverlap, kCapacity, kRate);
    EXPECT_EQ(TimeStretch::instanceCount(), 3);
    // Capturing begins before the first reset, since each destructor prints the number of
    // instances left.
    testing::internal::CaptureStdout();
    a.reset();
    b.reset();
    // One instance is still alive here, so the tables must remain until c goes as well.
    EXPECT_TRUE(TimeStretch::sharedTablesExist());
    c.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "~TimeStretch() 2 instances\n~TimeStretch() 1 instances\n~TimeStretch() 0 instances\n");
    EXPECT_FALSE(TimeStretch::sharedTablesExist());
}

TEST(TimeStretch, LargeFramesStretchToo) {
    SilentBlock block = blockFor(1, 1024);
    TimeStretch stretch(block, 1024, kOverlap, kCapacity, kRate);
    EXPECT_EQ(stretch.latency(), 1024);
    stretch.setStretchFactor(4.0f);
    // 40 * 48000 / 1024 = 1875 Hz lies midway between the candidates 1750 and 2000, so the check
    // below has to allow for either.
    const double hz = 40.0 * kRate / 1024;
    const std::vector<float> output = run(stretch, sine(48000, hz));
    EXPECT_NEAR(dominantFrequency(output, 20000), hz, 250.0);
}

} // namespace
