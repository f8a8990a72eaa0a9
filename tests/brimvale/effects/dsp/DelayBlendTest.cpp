/*
 * These tests drive a delay line that moves between two read positions by a linear crossfade. A
 * change of delay takes effect at once while the line is off or has been fed nothing since
 * processing was switched on; otherwise it starts a blend. A change made during a blend waits and
 * gets its own full blend afterwards.
 */
#include "brimvale/effects/dsp/DelayBlend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlend = 2205; // 50 ms

/** Feeds a constant and answers the outputs. */
std::vector<float> run(DelayBlend& line, int32_t frames, float value = 1.0f) {
    std::vector<float> in(static_cast<size_t>(frames), value), out(static_cast<size_t>(frames));
    line.processBlock(in.data(), out.data(), frames);
    return out;
}

TEST(DelayBlendTest, StartsAtOneMillisecondOrJustBelowASmallCapacity) {
    DelayBlend line(512, kRate, 100.0f);
    // One millisecond is 44.1 samples at this rate, cut to 44.
    EXPECT_EQ(line.getDelaySamples(), 44);
    EXPECT_EQ(line.blendSamples(), kBlend);
    EXPECT_FALSE(line.isBlending());
    DelayBlend small(512, 1000.0, 0.5f); // capacity 2 samples = 2 ms
    EXPECT_EQ(small.getDelaySamples(), 1);
}

TEST(DelayBlendTest, ChangesMoveAtOnceWhileOffOrUnfedAndBlendWhileProcessing) {
    DelayBlend line(512, kRate, 100.0f);
    line.setDelaySamples(10);
    EXPECT_FALSE(line.isBlending()) << "not processing: the read position moves at once";
    std::vector<float> out = run(line, 11);
    // With a delay of 10 the first input comes out at index 10, so index 9 is the last silent
    // sample.
    EXPECT_EQ(out[9], 0.0f);
    EXPECT_EQ(out[10], 1.0f);

    line.setProcessing(true);
    line.setDelaySamples(15);
    EXPECT_FALSE(line.isBlending()) << "nothing was fed since the start: the new time holds at once";
    run(line, 100);
    line.setDelaySamples(20);
    EXPECT_TRUE(line.isBlending());
    line.setDelaySamples(30);
    EXPECT_TRUE(line.isChangePending());
    // The answer is the newest request, although the running blend is still heading for 20.
    EXPECT_EQ(line.getDelaySamples(), 30);
    run(line, kBlend - 1);
    EXPECT_TRUE(line.isBlending());
    run(line, 1);
    EXPECT_TRUE(line.isBlending()) << "the pending change blends right after the first";
    EXPECT_FALSE(line.isChangePending());
    run(line, kBlend);
    EXPECT_FALSE(line.isBlending());
}

TEST(DelayBlendTest, TheBlendWeightGrowsLinearlyFromTheOldPositionToTheNew) {
    // At 1000 Hz a millisecond is one sample, so times and sample counts are the same numbers.
    DelayBlend line(512, 1000.0, 100.0f);
    line.setBlendTime(10.0f); // 10 samples
    line.setProcessing(true);
    line.setDelaySamples(1);
    std::vector<float> in(40), out(40);
    // On a ramp x[t] = t, delays of 1 and 5 differ by exactly 4, which lets the weight be read off
    // the output. At t = 20 the weight is 0.1 and the output 19 - 0.4 = 18.6; at t = 29 it is 1
    // and the output 24.
    for (size_t t = 0; t < in.size(); ++t)
        in[t] = float(t);
    line.processBlock(in.data(), out.data(), 20); // the first blend is over
    ASSERT_FALSE(line.isBlending());
    line.setDelaySamples(5);
    line.processBlock(in.data() + 20, out.data() + 20, 20);
    // Within the blend the output is x[t - 1] - 4 w, w growing linearly by a tenth per sample.
    for (size_t t = 20; t < 30; ++t)
        EXPECT_NEAR((in[t - 1] - out[t]) / 4.0f, float(t - 19) / 10.0f, 1e-5f) << t;
    for (size_t t = 30; t < 40; ++t)
        EXPECT_EQ(out[t], in[t - 5]) << t;
}

} // namespace
