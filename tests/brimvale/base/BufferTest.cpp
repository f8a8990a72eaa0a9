/*
 * Exercises Buffer as a byte store with two sizes, the allocated one and the fill, and checks that
 * the fill stays at or below the allocation. Each case builds its own buffers, so the cases share
 * no state. Growth goes in steps of the delta, while shrinking, copying, taking over and text
 * conversion are judged by size, fill and content.
 */
#include "brimvale/base/Buffer.h"

#include <cstring>
#include <gtest/gtest.h>

using Brimvale::Buffer;

TEST(Buffer, GrowsInStepsOfItsDeltaAndShrinksToTheFill) {
    Buffer buffer;
    ASSERT_TRUE(buffer.putByte(7));
    EXPECT_EQ(buffer.size(), 4096u);
    EXPECT_EQ(buffer.fillSize(), 1u);
    // The fill becomes 1 + 5000 = 5001 bytes, which needs two steps of 4096, hence 8192.
    const uint8_t block[5000] = {};
    ASSERT_TRUE(buffer.put(block, sizeof(block)));
    EXPECT_EQ(buffer.size(), 8192u);
    EXPECT_EQ(buffer.fillSize(), 5001u);
    EXPECT_EQ(buffer.data()[0], 7);

    Buffer one;
    one.putByte(1);
    EXPECT_TRUE(one.shrinkToFill());
    EXPECT_EQ(one.size(), 1u);
    EXPECT_EQ(one.data()[0], 1);
}

TEST(Buffer, ZeroDeltaBecomesTheDefaultStepAndNullSourcesAreRefused) {
    Buffer buffer;
    buffer.setDelta(0);
    // The refusal comes before any allocation, so the size is still 0 afterwards.
    EXPECT_FALSE(buffer.put(nullptr, 4));
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_TRUE(buffer.grow(10));
    EXPECT_EQ(buffer.size(), 4096u);
    EXPECT_EQ(buffer.delta(), 4096u);
}

TEST(Buffer, FillSizeStaysWithinTheAllocation) {
    Buffer buffer(4096);
    EXPECT_FALSE(buffer.setFillSize(5000));
    EXPECT_EQ(buffer.fillSize(), 0u);
    EXPECT_TRUE(buffer.setFillSize(4096));
    EXPECT_TRUE(buffer.setSize(100)); // the fill follows a smaller size
    EXPECT_EQ(buffer.fillSize(), 100u);
    EXPECT_TRUE(buffer.setSize(0));
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.fillSize(), 0u);
}

TEST(Buffer, CopyTakeFillRestAndEquality) {
    const char text[] = "abcd";
    Buffer source(text, 4);
    source.setDelta(16);
    Buffer copy(source);
    EXPECT_TRUE(copy.isEqual(source));
    EXPECT_EQ(copy.delta(), 16u);
    EXPECT_EQ(copy.fillSize(), 4u);

    // The copy has storage of its own, so changing one byte here leaves source as it was.
    copy.data()[3] = 'x';
    EXPECT_FALSE(copy.isEqual(source));

    Buffer taker;
    taker.take(source);
    EXPECT_EQ(source.data(), nullptr);
    EXPECT_EQ(source.size(), 0u);
    EXPECT_EQ(source.delta(), 16u);
    EXPECT_EQ(std::memcmp(taker.data(), "abcd", 4), 0);

    Buffer rest(8);
    rest.put("ab", 2);
    rest.fillRest(0xEE);
    EXPECT_EQ(rest.data()[1], 'b');
    for (uint32_t i = 2; i < 8; ++i)
        EXPECT_EQ(rest.data()[i], 0xEE);
}

TEST(Buffer, WidensAndNarrowsText) {
    Buffer buffer;
    buffer.put("abc", 3);
    // Three characters take 6 bytes of fill; the allocation of 8 bytes has room for one char16_t
    // more.
    ASSERT_TRUE(buffer.widen(0));
    EXPECT_EQ(buffer.fillSize(), 6u);
    EXPECT_EQ(buffer.size(), 8u);
    const auto* wide = reinterpret_cast<const char16_t*>(buffer.data());
    EXPECT_EQ(std::u16string(wide, 3), u"abc");

    ASSERT_TRUE(buffer.narrow(0));
    EXPECT_EQ(buffer.fillSize(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), 3), "abc");

    Buffer empty;
    EXPECT_TRUE(empty.widen(0));
    EXPECT_EQ(empty.size(), 0u);
}
