#include "brimvale/effects/dsp/DC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

TEST(DCTest, ConstantInputDecaysWithTheTwentyHertzPole) {
    DC dc(32, 44100.0);
    const float r = 1.0f - 125.66371f / 44100.0f;
    EXPECT_FLOAT_EQ(dc.pole(1), r);
    std::vector<float> left(32, 1.0f), right(32, -1.0f);
    float* channels[] = {left.data(), right.data()};
    dc.process(channels, channels, 32);
    for (int n = 0; n < 32; ++n) {
        EXPECT_NEAR(left[size_t(n)], std::pow(r, n), 1e-5) << n;
        EXPECT_NEAR(right[size_t(n)], -std::pow(r, n), 1e-5) << n;
    }
    EXPECT_NEAR(dc.processSampleAt(1, -1.0f), -std::pow(r, 32), 1e-5) << "continues channel 1";
}

TEST(DCTest, ChannelCountsMustMatchAndANewCountStartsClean) {
    DC dc(32, 48000.0);
    EXPECT_EQ(dc.setChannelCounts(2, 3, 0), kAlgoRefused);
    EXPECT_EQ(dc.channels(), 2);
    dc.processSample(1.0f);
    EXPECT_EQ(dc.setChannelCounts(2, 2, 0), kAlgoAccepted);
    EXPECT_NE(dc.processSample(1.0f), 1.0f) << "the present count keeps the states";
    EXPECT_EQ(dc.setChannelCounts(3, 3, 0), kAlgoAccepted);
    EXPECT_EQ(dc.channels(), 3);
    EXPECT_FLOAT_EQ(dc.pole(2), 1.0f - 125.66371f / 48000.0f);
    EXPECT_EQ(dc.processSampleAt(2, 1.0f), 1.0f);
    EXPECT_EQ(dc.setSampleRate(96000.0), kAlgoAccepted);
    EXPECT_FLOAT_EQ(dc.pole(0), 1.0f - 125.66371f / 96000.0f);
}

TEST(DCTest, StatesFlushBelowTheirFloors) {
    DC dc(8, 44100.0);
    std::vector<float> a(1, 5e-12f), b(1, 0.0f);
    float* ins[] = {a.data(), b.data()};
    dc.process(ins, ins, 1);
    EXPECT_EQ(a[0], 5e-12f) << "the output itself is not flushed";
    a[0] = 5e-12f;
    dc.process(ins, ins, 1);
    EXPECT_EQ(a[0], 0.0f) << "the previous output was held as 0";
    dc.flushDenormals();
    EXPECT_EQ(dc.processSample(0.0f), 0.0f) << "the tiny previous input was flushed";
}

} // namespace
