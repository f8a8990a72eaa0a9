/*
 * These tests check a one-pole DC blocker through its outputs: y = r * y1 + (x - x1), where x1 and
 * y1 are a channel's previous input and kept output. The pole r follows from the sample rate, and
 * the two states are kept per channel, so blocks and single samples continue one another. A reset
 * or a changed channel count clears the states, while the poles stay at the present rate. Kept
 * outputs below 1e-11 in magnitude become 0, and the loops over channel counts check that this
 * arithmetic is the same however channels are grouped.
 */
#include "brimvale/effects/dsp/DC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

// A step of 1 gives 1 on the first sample, as both states are 0. After that x - x1 is 0 and each
// output is r times the last, so sample n is r^n. At 44100 Hz r is about 0.99715.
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
    // The block ended at n = 31, so the next sample of the same constant must give -r^32. A state
    // lost between the block and the single-sample call would give -1 instead.
    EXPECT_NEAR(dc.processSampleAt(1, -1.0f), -std::pow(r, 32), 1e-5) << "continues channel 1";
}

TEST(DCTest, ResetZeroesEveryChannelsStatesAndKeepsThePoles) {
    for (int32_t channels : {1, 2, 3}) {
        DC dc(16, 44100.0);
        ASSERT_EQ(dc.setChannelCounts(channels, channels, 0), kAlgoAccepted);
        ASSERT_EQ(dc.setSampleRate(48000.0), kAlgoAccepted);
        auto run = [&] {
            std::vector<std::vector<float>> blocks;
            std::vector<float*> pointers;
            // The constants are 1, 0.25 and -0.5 for channels 0 to 2. None is 0, so a state left
            // in any channel would change that channel's output.
            for (int32_t c = 0; c < channels; ++c)
                blocks.emplace_back(16, 1.0f - 0.75f * float(c));
            for (auto& block : blocks)
                pointers.push_back(block.data());
            dc.process(pointers.data(), pointers.data(), 16);
            return blocks;
        };
        const auto first = run();
        // The second run starts with x1 equal to its input, so its first output is r * y1 instead
        // of the full step.
        EXPECT_NE(run(), first) << channels << " channels: the states carry over";
        dc.reset();
        EXPECT_EQ(run(), first) << channels << " channels: reset starts every channel afresh";
        // The poles are read after the reset and must still belong to 48000 Hz, not to the rate
        // given at construction.
        for (int32_t c = 0; c < channels; ++c)
            EXPECT_FLOAT_EQ(dc.pole(c), 1.0f - 125.66371f / 48000.0f) << channels << " channels, channel " << c;
    }
}

TEST(DCTest, AFewerChannelCountStartsCleanWithThePresentPole) {
    DC dc(4, 44100.0);
    ASSERT_EQ(dc.setChannelCounts(3, 3, 0), kAlgoAccepted);
    ASSERT_EQ(dc.setSampleRate(96000.0), kAlgoAccepted);
    std::vector<float> a(4, 1.0f), b(4, 1.0f), c(4, 1.0f);
    float* three[] = {a.data(), b.data(), c.data()};
    // Four samples of 1 leave x1 = 1 and a nonzero y1 in all three channels, which the smaller
    // set-up below must not take over.
    dc.process(three, three, 4);
    ASSERT_EQ(dc.setChannelCounts(2, 2, 0), kAlgoAccepted);
    EXPECT_FLOAT_EQ(dc.pole(1), 1.0f - 125.66371f / 96000.0f);
    // With clear states the answer is r * 0 + (1 - 0) = 1 exactly. A leftover x1 of 1 would cancel
    // the input and leave about r^4.
    EXPECT_EQ(dc.processSampleAt(1, 1.0f), 1.0f) << "no state from the three-channel set-up";
    ASSERT_EQ(dc.setChannelCounts(4, 4, 0), kAlgoAccepted);
    EXPECT_EQ(dc.processSampleAt(3, 1.0f), 1.0f);
}

TEST(DCTest, ChannelCountsMustMatchAndANewCountStartsClean) {
    DC dc(32, 48000.0);
    EXPECT_EQ(dc.setChannelCounts(2, 3, 0), kAlgoRefused);
    // A refused call leaves the former count in place, here the 2 channels a new blocker starts
    // with.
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
    // The input 5e-12 lies under the 1e-11 floor. The first output is 5e-12, but y1 is kept as 0.
    // The second is r * 0 + (5e-12 - 5e-12) = 0, where an unflushed y1 would have given r * 5e-12.
    DC dc(8, 44100.0);
    std::vector<float> a(1, 5e-12f), b(1, 0.0f);
    float* ins[] = {a.data(), b.data()};
    dc.process(ins, ins, 1);
    EXPECT_EQ(a[0], 5e-12f) << "the output itself is not flushed";
    // Processing runs in place, so the input has to be put back before the same value is fed
    // again.
    a[0] = 5e-12f;
    dc.process(ins, ins, 1);
    EXPECT_EQ(a[0], 0.0f) << "the previous output was held as 0";
    dc.flushDenormals();
    // The block flush covers the kept output only, so x1 still holds 5e-12 here. Without
    // flushDenormals this sample would give 0 - 5e-12.
    EXPECT_EQ(dc.processSample(0.0f), 0.0f) << "the tiny previous input was flushed";
}

TEST(DCTest, EveryChannelCountGivesTheOneChannelRecursionBitForBit) {
    constexpr int32_t kFrames = 300;
    for (int32_t channels = 1; channels <= 5; ++channels) {
        DC dc(kFrames, 44100.0);
        dc.setChannelCounts(channels, channels, 0);
        std::vector<std::vector<float>> data(static_cast<size_t>(channels), std::vector<float>(kFrames));
        std::vector<float*> pointers;
        for (int32_t c = 0; c < channels; ++c) {
            for (int32_t i = 0; i < kFrames; ++i) // a tone with an offset, then a tail into the flush floor
                data[size_t(c)][size_t(i)] = i < 200 ? 0.3f + 0.5f * std::sin(0.05f * float(i * (c + 1))) : 1e-12f;
            pointers.push_back(data[size_t(c)].data());
        }
        // The copy is needed because the blocks are processed in place and the reference below has
        // to read the unprocessed signal.
        const auto input = data;
        for (int32_t part : {7, kFrames - 7}) { // two calls carry the states across
            dc.process(pointers.data(), pointers.data(), part);
            for (auto& p : pointers)
                p += part;
        }
        for (int32_t c = 0; c < channels; ++c) {
            const float r = dc.pole(c);
            float x1 = 0.0f, y1 = 0.0f;
            for (int32_t i = 0; i < kFrames; ++i) {
                const float x = input[size_t(c)][size_t(i)];
                // The grouping r * y1 + (x - x1) is part of the check: float rounding depends on
                // it, and the comparison below allows no tolerance.
                const float y = r * y1 + (x - x1);
                x1 = x;
                // Only the kept value is flushed. The comparison uses y as computed, so a tiny
                // output is still expected to appear.
                y1 = std::fabs(y) < 1e-11f ? 0.0f : y;
                ASSERT_EQ(data[size_t(c)][size_t(i)], y) << channels << " channels, channel " << c << ", frame " << i;
            }
        }
    }
}

TEST(DCTest, ChannelsSideBySideGiveWhatEachGivesAloneAndFlushTinyOutputs) {
    // Three channels: a pair in one register and one alone; each against a one-channel blocker.
    constexpr int32_t kFrames = 40;
    DC together(kFrames, 44100.0);
    together.setChannelCounts(3, 3, 0);
    std::vector<DC> alone;
    for (int c = 0; c < 3; ++c) {
        alone.emplace_back(kFrames, 44100.0);
        alone.back().setChannelCounts(1, 1, 0);
    }
    std::vector<std::vector<float>> signal(3, std::vector<float>(kFrames, 0.0f));
    for (int32_t i = 0; i < kFrames; ++i) {
        signal[0][size_t(i)] = std::sin(0.3f * float(i));
        signal[1][size_t(i)] = i < 3 ? 5e-12f : 0.0f; // outputs below 1e-11 are kept as 0
        signal[2][size_t(i)] = float(i % 5) - 2.0f;
    }
    // The second block starts the signals over without a reset, so both set-ups must also carry
    // the same states from one block into the next.
    for (int block = 0; block < 2; ++block) {
        auto mixed = signal;
        float* io[] = {mixed[0].data(), mixed[1].data(), mixed[2].data()};
        together.process(io, io, kFrames);
        for (size_t c = 0; c < 3; ++c) {
            auto one = signal[c];
            float* single[] = {one.data()};
            alone[c].process(single, single, kFrames);
            EXPECT_EQ(mixed[c], one) << "channel " << c << ", block " << block;
        }
    }
    EXPECT_EQ(together.processSampleAt(1, 0.0f), 0.0f) << "the tiny tail was flushed";
}

} // namespace
