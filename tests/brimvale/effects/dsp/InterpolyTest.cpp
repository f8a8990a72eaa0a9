/*
 * Reduces a block to the maximum of each span of inputs and checks the values, the count and how
 * far input and output are touched.
 */
#include "brimvale/effects/dsp/Interpoly.h"

#include <gtest/gtest.h>

#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

TEST(InterpolyTest, DecimateMaxKeepsTheLargestOfEachSpan) {
    Interpoly decimator(64);
    decimator.initialize();
    // The second span is all negative and must give -1, so the search can't start from 0.
    const std::vector<float> input = {0, 3, 1, 2, -1, -2, -3, -4, 7, 7, 0, 0, 1, 2, 3, 9};
    std::vector<float> output(16, -100.0f);
    int32_t count = 0;
    decimator.decimateMax(input.data(), output.data(), 16, count, 4.0f);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::vector<float>(output.begin(), output.begin() + 4), (std::vector<float>{3, -1, 7, 9}));
    EXPECT_EQ(output[4], -100.0f);
}

TEST(InterpolyTest, InputsBeyondTheCapacityAreNotRead) {
    Interpoly decimator(8);
    decimator.initialize();
    const std::vector<float> input = {1, 2, 3, 4, 5, 6, 7, 8, 50, 60, 70, 80, 90, 99, 99, 99};
    std::vector<float> output(16);
    int32_t count = 0;
    // Of the 16 inputs offered only 8 fit, giving 8 / 2 = 4 outputs.
    decimator.decimateMax(input.data(), output.data(), 16, count, 2.0f);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(output[3], 8.0f);
}

} // namespace
