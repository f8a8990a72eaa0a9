/*
 * Checks how several SilentChannels take their sample runs from one SilentBlock. The block is
 * sized up front by adding blockSamples for each user, and the users then draw their runs from it
 * in turn. The tests cover zeroed contents, separation of neighbouring runs, exhaustion, and runs
 * that stay usable after the block object is gone.
 */
#include "brimvale/effects/beatloom/SilentChannels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

using namespace Brimvale::Beatloom;

namespace {

bool silent(const float* samples, size_t count) {
    return std::all_of(samples, samples + count, [](float s) { return s == 0.0f; });
}

TEST(SilentBlock, RunsAreSilentApartAndOutliveTheBlockObject) {
    // A seconds-long ring of two channels, a short one and an empty one, as a build takes them.
    constexpr int32_t kLong = 374850, kShort = 1000;
    // Declared outside the inner scope so that they are still alive when the block object is
    // destroyed.
    std::unique_ptr<SilentChannels> rings, line, none;
    {
        SilentBlock block(SilentChannels::blockSamples(2, kLong) + SilentChannels::blockSamples(1, kShort) +
                          SilentChannels::blockSamples(2, 0));
        rings = std::make_unique<SilentChannels>(block, 2, kLong);
        line = std::make_unique<SilentChannels>(block, 1, kShort);
        none = std::make_unique<SilentChannels>(block, 2, 0);
        EXPECT_THROW(SilentChannels(block, 1, 1), std::bad_alloc); // no room left
    }
    // One scan covers both channels because channel 1 follows directly after channel 0.
    ASSERT_TRUE(silent(rings->channel(0), 2 * size_t(kLong)));
    ASSERT_TRUE(silent(line->channel(0), kShort));
    // Runs start on cache lines, after the end of the run before.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(line->channel(0)) % 64, 0u);
    EXPECT_GE(line->channel(0), rings->channel(1) + kLong);
    // Filling the whole of the first run must leave its neighbour at zero, which shows that the
    // two do not overlap.
    std::fill(rings->channel(0), rings->channel(0) + 2 * size_t(kLong), 1.0f);
    EXPECT_TRUE(silent(line->channel(0), kShort));
}

#if BRIMVALE_POISONS_GAPS
TEST(SilentBlock, TheSanitizerCatchesARingOverrunningItsRun) {
    // 1001 floats take 4004 bytes, which is 62 cache lines and 36 bytes. The run therefore ends
    // inside a line, and a gap remains before the next one starts.
    constexpr int32_t kLength = 1001;
    SilentBlock block(2 * SilentChannels::blockSamples(1, kLength));
    SilentChannels first(block, 1, kLength);
    SilentChannels second(block, 1, kLength);
    EXPECT_FALSE(__asan_address_is_poisoned(first.channel(0) + kLength - 1));
    EXPECT_TRUE(__asan_address_is_poisoned(first.channel(0) + kLength));
    EXPECT_TRUE(__asan_address_is_poisoned(second.channel(0) - 1));
    EXPECT_FALSE(__asan_address_is_poisoned(second.channel(0)));
}
#endif

} // namespace
