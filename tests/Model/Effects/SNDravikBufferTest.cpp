// The delay-line memory: reserved off the audio thread, adopted by resize without allocating.

#include <gtest/gtest.h>

#include <algorithm>

#include "Model/Effects/SNDravikBuffer.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro::testing {
namespace {

TEST(SNDravikBuffer, ResizeWithoutReservedMemoryLeavesItEmpty) {
    SNDravikBuffer buffer;
    EXPECT_FALSE(buffer.resize(16));
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(buffer.data(), nullptr);
}

TEST(SNDravikBuffer, ResizeAdoptsReservedMemoryZeroedAndAllocatesNothing) {
    SNDravikBuffer buffer;
    ASSERT_TRUE(buffer.reserve(1000));
    ThreadAllocationCount count;
    ASSERT_TRUE(buffer.resize(800));
    EXPECT_EQ(count.total(), 0u);
    EXPECT_EQ(buffer.size(), 800u);
    EXPECT_TRUE(std::all_of(buffer.data(), buffer.data() + 800, [](float x) { return x == 0.0f; }));
    // Marks one sample so that the next resize can show it zeroes the memory again: growing from
    // 800 to 1000 stays within the reservation, yet index 5 reads 0 afterwards.
    buffer.data()[5] = 1.0f;
    ASSERT_TRUE(buffer.resize(1000)) << "within the reserved size";
    EXPECT_EQ(buffer.data()[5], 0.0f);
    // One float beyond the 1000 reserved is refused, and the buffer then ends up empty instead of
    // keeping its earlier size, so a caller has to check the result.
    EXPECT_FALSE(buffer.resize(1001));
    EXPECT_TRUE(buffer.empty());
}

TEST(SNDravikBuffer, LargerReservationIsAdoptedAtTheNextResize) {
    SNDravikBuffer buffer;
    ASSERT_TRUE(buffer.reserve(100));
    ASSERT_TRUE(buffer.resize(100));
    ASSERT_TRUE(buffer.reserve(50)) << "enough already";
    ASSERT_TRUE(buffer.reserve(400));
    {
        ThreadAllocationCount count;
        ASSERT_TRUE(buffer.resize(400));
        EXPECT_EQ(count.total(), 0u) << "the old memory waits for the next reserve";
    }
    // The last float lies only in the larger memory. It must survive the reserve that follows,
    // which may free the retired block but not the one in use.
    buffer.data()[399] = 2.0f;
    ASSERT_TRUE(buffer.reserve(400)); // frees the retired memory
    EXPECT_EQ(buffer.data()[399], 2.0f);
}

} // namespace
} // namespace tonaro::testing
