#include "quarvilib/foundation/utils/RunningStat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(RunningStat, MeanAndVarianceOfBlockAveragesPerChannel) {
    RunningStat stat(100);
    const float one[] = {0.5f, 1.5f};       // average 1
    const float three[] = {3.0f};           // average 3
    const float six[] = {5.0f, 7.0f, 6.0f}; // average 6
    EXPECT_EQ(stat.Mean(0), 0.0);
    stat.Push_Std(0, one, 2);
    EXPECT_EQ(stat.NumDataValues(0), 1);
    EXPECT_DOUBLE_EQ(stat.Mean(0), 1.0);
    EXPECT_EQ(stat.Variance(0), 0.0);
    stat.Push_Std(0, three, 1);
    EXPECT_DOUBLE_EQ(stat.Mean(0), 2.0);
    EXPECT_DOUBLE_EQ(stat.Variance(0), 2.0);
    EXPECT_DOUBLE_EQ(stat.StandardDeviation(0), std::sqrt(2.0));
    stat.Push_Std(0, six, 3);
    EXPECT_DOUBLE_EQ(stat.Mean(0), 10.0 / 3);
    EXPECT_DOUBLE_EQ(stat.Variance(0),
                     (std::pow(1 - 10.0 / 3, 2) + std::pow(3 - 10.0 / 3, 2) + std::pow(6 - 10.0 / 3, 2)) / 2);
    // The other channel is independent.
    EXPECT_EQ(stat.NumDataValues(1), 0);
    stat.Push_Std(1, six, 3);
    EXPECT_DOUBLE_EQ(stat.Mean(1), 6.0);
    EXPECT_EQ(stat.NumDataValues(0), 3);
    // An empty block counts as 0, never as a NaN that would spoil the statistics.
    stat.Push_Std(1, nullptr, 0);
    EXPECT_DOUBLE_EQ(stat.Mean(1), 3.0);
    EXPECT_DOUBLE_EQ(stat.Variance(1), 18.0);
    stat.Clear(0);
    EXPECT_EQ(stat.NumDataValues(0), 0);
    EXPECT_EQ(stat.Mean(0), 0.0);
    EXPECT_EQ(stat.Variance(0), 0.0);
    EXPECT_EQ(stat.NumDataValues(1), 2);
}

TEST(RunningStat, MeterAttacksFastAndReleasesSlowly) {
    const double rate = 1000;
    const double attack = std::pow(0.367879441, 1 / (rate * 3 * 0.001));
    const double release = std::pow(0.367879441, 1 / (rate * 1700 * 0.001));
    RunningStat stat(rate);
    const float peak[] = {0.25f, -1.0f, 0.5f};
    stat.Push_Ppm(peak, 3);
    EXPECT_DOUBLE_EQ(stat.GetPreGain(), 1 - attack);
    stat.Push_Ppm(peak, 3);
    EXPECT_DOUBLE_EQ(stat.GetPreGain(), (1 - attack) * attack + (1 - attack));
    const double before = stat.GetPreGain();
    stat.Push_Ppm(nullptr, 0);
    EXPECT_DOUBLE_EQ(stat.GetPreGain(), before * release);
    // After the samples of one time constant the meter is within 1 - 1/e of a step.
    RunningStat step(rate);
    const float unit[] = {1.0f};
    for (int i = 0; i < 3; ++i)
        step.Push_Ppm(unit, 1);
    EXPECT_NEAR(step.GetPreGain(), 1 - 0.367879441, 1e-6);
    stat.SetSampleRate(2 * rate);
    stat.ClearPPMInternals();
    EXPECT_EQ(stat.GetPreGain(), 0.0);
    stat.Push_Ppm(peak, 3);
    EXPECT_DOUBLE_EQ(stat.GetPreGain(), 1 - std::pow(0.367879441, 1 / (2 * rate * 3 * 0.001)));
}

TEST(RunningStat, GainFromTheMeterHistory) {
    struct Case {
        std::vector<float> history;
        double reference;
        double gain;
    };
    const Case cases[] = {
        {{}, 1, -18},
        {{1, 1, 1}, 1, -18},
        {{0.6f, 0.6f}, 1, -18 - 20 * std::log10(double(0.6f))},
        {{0.5f, 0.5f}, 1, -18}, // not above -6 dB of the reference
        {{0.5f, 0.1f}, 0.5, -18 - 20 * std::log10(double(0.5f))},
        {{0.1f, 1, 0.01f}, 1, -18},
    };
    for (const Case& c : cases) {
        // At so low a rate of updates attack and release fall to 0: the meter takes each peak.
        RunningStat meter(1e-3);
        for (float value : c.history) {
            const float block[] = {value};
            meter.Push_Ppm(block, 1);
            meter.SaveInternalListValues();
        }
        EXPECT_NEAR(meter.CalcPPMFromInterals(c.reference), c.gain, 1e-9) << c.history.size();
    }
}
