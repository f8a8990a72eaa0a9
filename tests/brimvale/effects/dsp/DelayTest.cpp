/*
 * These tests cover a plain delay line, a variant whose buffer size is a power of two, and a
 * multi-channel wrapper that holds one line per channel. A capacity in milliseconds and the sample
 * rate give the buffer size, which in turn limits the delay. Ramps make the delay visible, as each
 * output names the input it came from. Rate, block-size and buffer-size changes may resize or
 * recreate lines, so the tests read sizes, delays or contents again afterwards.
 */
#include "brimvale/effects/dsp/Delay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "brimvale/effects/dsp/DelayMultiCh.h"
#include "brimvale/effects/dsp/DelayPow2.h"

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

constexpr double kRate = 44100.0;

std::vector<float> ramp(int32_t n) {
    std::vector<float> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 1.0f);
    return v;
}

// 100 ms at 44100 Hz is 4410 samples, and the starting delay of 20 ms is 882. The power-of-two
// line rounds 4410 up to 8192, so its capacity grows to 8192 / 44.1 = 185.76 ms.
TEST(DelayTest, SizesAndDelaysFollowTheCapacity) {
    Delay delay(512, kRate, 100.0f);
    EXPECT_EQ(delay.bufferSize(), 4410);
    EXPECT_EQ(delay.currentDelaySamples(), 882);
    EXPECT_FLOAT_EQ(delay.currentDelayMs(), 20.0f);
    delay.setDelayMs(200.0f);
    // The time is clamped to the capacity and reads 100 ms, while the sample count stops one short
    // of the 4410 in the buffer.
    EXPECT_FLOAT_EQ(delay.currentDelayMs(), 100.0f);
    EXPECT_EQ(delay.currentDelaySamples(), 4409) << "clamped to size - 1";
    delay.setDelaySamples(-5);
    EXPECT_EQ(delay.currentDelaySamples(), 0);

    DelayPow2 pow2(512, kRate, 100.0f);
    EXPECT_EQ(pow2.bufferSize(), 8192);
    EXPECT_NEAR(pow2.capacityMs(), 185.7596f, 1e-3f);
    EXPECT_EQ(pow2.currentDelaySamples(), 882);
    // 4096 is already a power of two, yet the buffer stays at 8192: a smaller request does not
    // shrink it. 5000 rounds up to 8192 anyway.
    for (int32_t request : {4096, 5000}) {
        pow2.setBufferSize(request);
        EXPECT_EQ(pow2.bufferSize(), 8192) << request;
    }
    pow2.setBufferSize(8193);
    EXPECT_EQ(pow2.bufferSize(), 16384);
    EXPECT_NEAR(pow2.capacityMs(), 16384 * 1000.0 / kRate, 1e-3);

    // 0.01 ms is less than one sample. The buffer still gets 2 samples, and the starting delay is
    // held to size - 1 = 1.
    DelayPow2 tiny(512, kRate, 0.01f);
    EXPECT_EQ(tiny.bufferSize(), 2);
    EXPECT_EQ(tiny.currentDelaySamples(), 1);
}

TEST(DelayTest, BothLinesDelayByWholeSamplesAcrossTheWrap) {
    for (const bool powerOfTwo : {false, true}) {
        // The same 10 ms gives 10 samples in the plain line and 16 in the other, so the two wrap
        // at different points.
        std::unique_ptr<Delay> line = powerOfTwo ? std::make_unique<DelayPow2>(512, 1000.0, 10.0f)
                                                 : std::make_unique<Delay>(512, 1000.0, 10.0f);
        line->setDelaySamples(3);
        const std::vector<float> in = ramp(37);
        std::vector<float> out(in.size());
        line->processBlock(in.data(), out.data(), 30); // wraps the buffer more than once
        line->processBlock(in.data() + 30, out.data() + 30, 7);
        SCOPED_TRACE(powerOfTwo ? "power of two" : "plain");
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], 0.0f);
        for (size_t i = 3; i < in.size(); ++i)
            EXPECT_EQ(out[i], in[i - 3]) << i;
        // This is the sample with index 37, so a delay of 3 answers in[34]. It shows that single
        // samples go on from where the blocks stopped.
        EXPECT_EQ(line->processSample(100.0f), in[34]);
    }
}

TEST(DelayTest, ZeroDelayCopiesWithoutWritingTheLine) {
    DelayPow2 line(512, kRate, 10.0f);
    // A delay of 0 takes a path that leaves the buffer alone, so what is fed meanwhile is not
    // there to be heard if the delay is raised later.
    line.setDelaySamples(0);
    const std::vector<float> in = ramp(16);
    std::vector<float> out(16);
    line.processBlock(in.data(), out.data(), 16);
    EXPECT_EQ(out, in);
    const float* samples = line.samples();
    EXPECT_TRUE(std::all_of(samples, samples + line.bufferSize(), [](float s) { return s == 0.0f; }));
    EXPECT_EQ(line.processSample(7.0f), 7.0f);

    std::vector<float> inPlace = in;
    line.processBlock(inPlace.data(), inPlace.data(), 16);
    EXPECT_EQ(inPlace, in);
}

TEST(DelayTest, PendingSamplesDecideSilence) {
    DelayPow2 line(512, 1000.0, 10.0f); // 16 samples
    // Five samples are fed in total against a delay of 8, so none of them has been played yet and
    // they are still pending in the line.
    line.setDelaySamples(8);
    EXPECT_TRUE(line.isBufferSilent(1));
    const std::vector<float> negative(4, -0.5f);
    std::vector<float> out(4);
    line.processBlock(negative.data(), out.data(), 4);
    EXPECT_TRUE(line.isBufferSilent(1)) << "negative samples never count as sound";
    const float loud = 0.5f;
    line.processBlock(&loud, out.data(), 1);
    EXPECT_FALSE(line.isBufferSilent(1));
    EXPECT_TRUE(line.isBufferSilent(0) == line.isBufferSilent(1)) << "a zero stride scans every sample";
}

TEST(DelayTest, SampleRateChangeKeepsTheDelayInMilliseconds) {
    // 10 ms is 441 samples before the change and 882 after it. The 100 ms capacity needs 8820
    // samples at 88200 Hz, more than the 8192 held so far, hence the step to 16384.
    DelayPow2 line(512, kRate, 100.0f);
    line.setDelayMs(10.0f);
    EXPECT_EQ(line.setSampleRate(88200.0), 1);
    EXPECT_EQ(line.currentDelaySamples(), 882);
    EXPECT_GE(line.bufferSize(), 16384) << "the capacity holds at the new rate";

    Delay plain(512, kRate, 100.0f);
    plain.setSampleRate(22050.0);
    EXPECT_EQ(plain.bufferSize(), 2205);
    // The untouched starting delay of 20 ms follows the rate as well: 22050 x 0.02 = 441.
    EXPECT_EQ(plain.currentDelaySamples(), 441);
}

TEST(DelayTest, MultiChannelLinesFollowChannelsAndDelay) {
    DelayMultiCh delay(512, kRate, 100.0f);
    EXPECT_EQ(delay.channels(), 1);
    EXPECT_FLOAT_EQ(delay.currentDelayMs(), 2.0f);
    // 2 ms is 88.2 samples, cut to 88, while the time above still reads as the full 2 ms.
    EXPECT_EQ(delay.line(0).currentDelaySamples(), 88);
    EXPECT_EQ(delay.setChannelCounts(1, 2, 0), kAlgoRefused);
    EXPECT_EQ(delay.setChannelCounts(2, 2, 0), kAlgoAccepted);
    ASSERT_EQ(delay.channels(), 2);
    EXPECT_EQ(delay.line(1).currentDelaySamples(), 88);

    delay.setDelaySamples(2);
    EXPECT_NEAR(delay.currentDelayMs(), 2000.0 / kRate, 1e-6);
    const std::vector<float> left = ramp(4);
    const std::vector<float> right = {-1, -2, -3, -4};
    std::vector<float> outLeft(4), outRight(4);
    const float* in[] = {left.data(), right.data()};
    float* out[] = {outLeft.data(), outRight.data()};
    // process takes non-const channel pointers for its input. The cast holds only as long as the
    // input is just read, since both vectors are const.
    delay.process(const_cast<float**>(in), out, 4);
    EXPECT_EQ(outLeft, (std::vector<float>{0, 0, 1, 2}));
    EXPECT_EQ(outRight, (std::vector<float>{0, 0, -1, -2}));

    delay.setBlockSize(256);
    EXPECT_EQ(delay.line(1).currentDelaySamples(), 2) << "recreated lines keep the delay";
    delay.setBufferSize(20000);
    // The lines inside are power-of-two ones, so 20000 rounds up to 32768.
    EXPECT_EQ(delay.line(0).bufferSize(), 32768);
    EXPECT_NEAR(delay.capacityMs(), 32768 * 1000.0 / kRate, 1e-3);
}

} // namespace

TEST(DelayTest, NewBuffersAreSilentAndAlignedAtEveryLength) {
    const auto silentAndAligned = [](const Delay& line) {
        const float* samples = line.samples();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(samples) % 16, 0u);
        EXPECT_TRUE(std::all_of(samples, samples + line.bufferSize(), [](float s) { return s == 0.0f; }));
    };
    // Short, page-sized and longer than a huge page: each way of zeroing a new buffer.
    for (const float ms : {1.0f, 100.0f, 6001.0f}) {
        SCOPED_TRACE(ms);
        // At 96000 Hz the three lengths are 96, 9600 and 576096 floats. The last takes 2304384
        // bytes, just over 2 MiB.
        Delay line(512, 96000.0, ms);
        silentAndAligned(line);
        // A full buffer length of nonzero samples is fed, so any part that is not cleared
        // afterwards shows up in the scan.
        const std::vector<float> in(static_cast<size_t>(line.bufferSize()), 0.25f);
        std::vector<float> out(in.size());
        line.processBlock(in.data(), out.data(), line.bufferSize());
        line.setSampleRate(192000.0); // grows into a new buffer
        silentAndAligned(line);
        // The line may now be longer than the input vector, so the shorter length keeps the reads
        // and writes within both vectors.
        line.processBlock(in.data(), out.data(), std::min(line.bufferSize(), int32_t(in.size())));
        line.setSampleRate(96000.0); // keeps the larger one, cleared
        silentAndAligned(line);
    }
}
