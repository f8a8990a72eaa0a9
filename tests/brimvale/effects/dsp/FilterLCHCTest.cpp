/*
 * Checks a low cut and a high cut in series through their coefficients and through the measured
 * gain of sines. Cut-off changes ramp the coefficients only while processing is on; otherwise they
 * are taken at once. Each switch combination is measured through both the block and the
 * single-sample path, which must agree on the same gain limits. The second form runs through the
 * same gain helper, since it can be passed as the first.
 */
#include "brimvale/effects/dsp/FilterLCHC.h"
#include "brimvale/effects/dsp/FilterLCHC2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 64;
constexpr int32_t kGlideSamples = 221; // 0.005 s at 44100 Hz, rounded up

// The coefficient falls as the frequency rises: about 0.9887 at 80 Hz and 0.9859 at 100 Hz. A
// glide from 80 to 100 Hz therefore lies below the first value and above the second.
double pole(double hz) {
    return std::exp(-2 * 3.141592653589793 * hz / kRate);
}

TEST(FilterLCHCTest, CutOffChangesGlideOverFiveMillisecondsOnlyWhileProcessing) {
    FilterLCHC filter(kBlock, kRate, 50.0f, 15000.0f);
    EXPECT_NEAR(filter.lowCutCoefficient(), pole(50), 1e-6) << "taken at once at construction";
    EXPECT_NEAR(filter.highCutCoefficient(), pole(15000), 1e-6);

    filter.setLowCut(80.0f);
    EXPECT_NEAR(filter.lowCutCoefficient(), pole(80), 1e-6) << "no glide before processing";

    filter.setProcessing(true);
    filter.setLowCut(100.0f);
    // 220 samples are one short of the whole glide, so it must still be running after them. The
    // single sample that follows has to end it.
    std::vector<float> block(kGlideSamples - 1, 0.0f);
    filter.processBlock(block.data(), block.data(), int32_t(block.size())); // longer than one block
    EXPECT_TRUE(filter.isGliding());
    const float midway = filter.lowCutCoefficient();
    EXPECT_LT(midway, pole(80));
    EXPECT_GT(midway, pole(100));
    float one = 0.0f;
    filter.processBlock(&one, &one, 1);
    EXPECT_FALSE(filter.isGliding());
    EXPECT_NEAR(filter.lowCutCoefficient(), pole(100), 1e-5) << "a float ramp, not snapped";

    filter.setHighCut(5000.0f);
    filter.processSilence(kBlock);
    EXPECT_FALSE(filter.isGliding()) << "silence ends the glide at once";
    EXPECT_NEAR(filter.highCutCoefficient(), pole(5000), 1e-6);
}

/** Steady-state gain of a sine through one processing path. */
double sineGain(FilterLCHC& filter, double hz, bool bySample) {
    std::vector<float> x(8192);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = float(std::sin(2 * 3.141592653589793 * hz * double(n) / kRate));
    std::vector<float> y(x.size());
    if (bySample)
        for (size_t n = 0; n < x.size(); ++n)
            y[n] = filter.processSample(x[n]);
    else
        filter.processBlock(x.data(), y.data(), int32_t(x.size()));
    double peak = 0;
    // The first 4096 samples are skipped so that the start-up transient doesn't count. The rest
    // still holds almost two periods at 20 Hz, enough to meet a full peak.
    for (size_t n = 4096; n < y.size(); ++n)
        peak = std::max(peak, double(std::fabs(y[n])));
    return peak;
}

TEST(FilterLCHCTest, StagesCutBelowAndAboveTheirFrequenciesInEveryRoutine) {
    struct Case {
        bool low, high;
        double hz, minGain, maxGain;
    };
    // With cuts at 200 and 2000 Hz, ideal first-order stages pass 1000 Hz at about 0.98 x 0.89 =
    // 0.88, inside the 0.8 to 0.95 given for both stages.
    const Case cases[] = {
        {true, false, 20, 0.05, 0.3},   {true, false, 3000, 0.98, 1.01}, {false, true, 15000, 0.02, 0.2},
        {false, true, 300, 0.98, 1.01}, {true, true, 1000, 0.8, 0.95},   {true, true, 20, 0.05, 0.3},
        {false, false, 20, 1.0, 1.0},   {false, false, 15000, 1.0, 1.0},
    };
    for (bool bySample : {false, true})
        for (const Case& c : cases) {
            // A new filter for each case keeps the states of one sine out of the next measurement.
            FilterLCHC filter(kBlock, kRate, 200.0f, 2000.0f);
            filter.setLowCutEnabled(c.low);
            filter.setHighCutEnabled(c.high);
            const double gain = sineGain(filter, c.hz, bySample);
            // The slack is for the rows whose limits are both 1.0, as the sampled peaks of a sine
            // need not reach exactly 1.
            EXPECT_GE(gain, c.minGain * 0.999)
                << c.low << c.high << " at " << c.hz << (bySample ? " by sample" : "");
            EXPECT_LE(gain, c.maxGain * 1.001) << c.low << c.high << " at " << c.hz;
        }
}

TEST(FilterLCHCTest, BypassCopiesAndRestoresTheEnabledRoutines) {
    FilterLCHC filter(kBlock, kRate, 200.0f, 2000.0f);
    filter.setHighCutEnabled(false);
    filter.setBypass(true);
    EXPECT_EQ(filter.processSample(0.25f), 0.25f);
    EXPECT_NEAR(sineGain(filter, 20, false), 1.0, 1e-6);
    filter.setBypass(false);
    filter.reset();
    EXPECT_LT(sineGain(filter, 20, false), 0.3) << "the low cut runs again";
    EXPECT_GT(sineGain(filter, 15000, false), 0.98) << "the high cut stays off";
}

TEST(FilterLCHCTest, SecondFormCascadesTheAveragedStagesWithANyquistZero) {
    FilterLCHC2 filter(kBlock, kRate, 100.0f, 8000.0f);
    EXPECT_GT(sineGain(filter, 1000, false), 0.95);
    filter.reset();
    EXPECT_LT(sineGain(filter, 20, true), 0.3);
    filter.reset();
    std::vector<float> nyquist(512);
    // Alternating signs are the highest frequency the rate can carry. The average of two
    // neighbouring samples is then (1 - 1) / 2 = 0, so the output must die away.
    for (size_t n = 0; n < nyquist.size(); ++n)
        nyquist[n] = n % 2 == 0 ? 1.0f : -1.0f;
    filter.processBlock(nyquist.data(), nyquist.data(), int32_t(nyquist.size()));
    EXPECT_NEAR(nyquist.back(), 0.0f, 1e-4);
}

TEST(FilterLCHCTest, ProcessingOffClearsTheStates) {
    FilterLCHC filter(kBlock, kRate, 200.0f, 2000.0f);
    // With the low cut off, the constant reaches the high cut and charges its state, which would
    // sound on in the zero sample below if it were kept.
    filter.setLowCutEnabled(false);
    filter.setProcessing(true);
    for (int i = 0; i < 100; ++i)
        filter.processSample(1.0f);
    filter.setProcessing(false);
    EXPECT_NEAR(filter.processSample(0.0f), 0.0f, 1e-12) << "no memory of the earlier input";
}

} // namespace
