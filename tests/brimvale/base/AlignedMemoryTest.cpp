/*
 * Pins the contract between allocateAligned and freeAligned: an accepted alignment gives a
 * writable block that starts at a multiple of it, alignments of 3, 1 and 0 give null, and freeing
 * null counts as success.
 */
#include "brimvale/base/AlignedMemory.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace Brimvale;

TEST(AlignedMemory, StartsAtAMultipleOfTheAlignment) {
    for (int32_t alignment : {2, 16, 64, 4096}) {
        void* block = allocateAligned(100, alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % uintptr_t(alignment), 0u) << alignment;
        std::memset(block, 0xAB, 100);
        EXPECT_TRUE(freeAligned(block));
    }
    EXPECT_TRUE(freeAligned(nullptr));
}

TEST(AlignedMemory, RefusesOddAndTooSmallAlignments) {
    EXPECT_EQ(allocateAligned(100, 3), nullptr);
    EXPECT_EQ(allocateAligned(100, 1), nullptr);
    EXPECT_EQ(allocateAligned(100, 0), nullptr);
}
