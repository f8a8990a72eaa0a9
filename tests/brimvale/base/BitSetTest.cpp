/*
 * Tests a bit set stored in 32-bit words and a variant whose ids start at a chosen number. Setting
 * or clearing past the end grows the set, whereas testing past it just answers false. Resizing
 * must keep the bits that remain in range.
 */
#include "brimvale/base/BitSet.h"

#include <gtest/gtest.h>

#include "brimvale/base/IDSet.h"

using Brimvale::BitSet;
using Brimvale::IDSet;

TEST(BitSet, KeepsItsWordsWhenTheirNumberStays) {
    BitSet bits(40);
    EXPECT_EQ(bits.wordCount(), 2u);
    for (uint32_t bit = 30; bit < 40; ++bit)
        bits.set(bit);
    bits.setBitCount(33);
    EXPECT_EQ(bits.wordCount(), 2u);
    EXPECT_EQ(bits.bitCount(), 33u);
    bits.setBitCount(40);
    // Bits 33 to 39 were set before the shrink and share a word that was kept, so they must be
    // wiped or they would reappear.
    for (uint32_t bit = 33; bit < 40; ++bit)
        EXPECT_FALSE(bits.test(bit)) << bit;
    EXPECT_TRUE(bits.test(32));
    EXPECT_TRUE(bits.test(30));
}

TEST(BitSet, SettingBeyondTheCountGrowsIt) {
    BitSet bits(40);
    bits.set(3);
    bits.set(100);
    EXPECT_EQ(bits.bitCount(), 101u);
    // 101 bits need four words, since three hold 96.
    EXPECT_EQ(bits.wordCount(), 4u);
    EXPECT_TRUE(bits.test(100));
    EXPECT_TRUE(bits.test(3));
    EXPECT_FALSE(bits.test(99));
    EXPECT_FALSE(bits.test(1000));
    bits.setBitCount(0);
    EXPECT_EQ(bits.wordCount(), 0u);
    EXPECT_FALSE(bits.test(3));
}

TEST(IDSet, CountsIdsFromTheFirstId) {
    IDSet ids(100, 8);
    ids.set(100);
    ids.set(107);
    EXPECT_TRUE(ids.test(100));
    EXPECT_TRUE(ids.test(107));
    EXPECT_FALSE(ids.test(101));
    EXPECT_FALSE(ids.test(99)); // below the first id: far beyond the bits
    ids.clear(107);
    EXPECT_FALSE(ids.test(107));
    // Id 120 is bit 20, so the set grows to 21 bits although nothing is set.
    ids.clear(120); // grows as set does
    EXPECT_EQ(ids.bitCount(), 21u);
}
