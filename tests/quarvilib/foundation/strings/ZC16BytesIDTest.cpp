#include "quarvilib/foundation/strings/ZC16BytesID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

using namespace qrQuarviV12_6_0_140;

namespace {

ZC16BytesID idStartingWith(std::uint8_t first, std::uint8_t last = 0) {
    std::uint8_t bytes[16] = {first};
    bytes[15] = last;
    return ZC16BytesID(bytes);
}

} // namespace

TEST(ZC16BytesID, DefaultIsAllZeroAndClearReturnsToIt) {
    EXPECT_TRUE(ZC16BytesID().IsDefault());
    EXPECT_TRUE(ZC16BytesID(nullptr).IsDefault());
    ZC16BytesID id = idStartingWith(0, 1);
    EXPECT_FALSE(id.IsDefault());
    id.clear();
    EXPECT_TRUE(id.IsDefault());
    EXPECT_EQ(id, ZC16BytesID());
}

TEST(ZC16BytesID, TextFormRoundTrips) {
    std::uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = std::uint8_t(i * 17 + 3);
    const ZC16BytesID id(bytes);
    const std::string text = id.Encode();
    ASSERT_EQ(text.size(), 25u);
    EXPECT_EQ(text[4], '\n');
    EXPECT_EQ(text.substr(23), "==");
    ZC16BytesID back = idStartingWith(9);
    EXPECT_EQ(back.Decode(text), 0);
    EXPECT_EQ(back, id);
}

TEST(ZC16BytesID, DecodingStartsFromZeroAndTakesAtMostSixteenBytes) {
    ZC16BytesID id = idStartingWith(5, 5);
    EXPECT_EQ(id.Decode(""), 0);
    EXPECT_TRUE(id.IsDefault());
    id = idStartingWith(5, 5);
    id.Decode("AQ=="); // one byte: 1
    EXPECT_EQ(id, idStartingWith(1));
    id.Decode(std::string(40, '/')); // 30 bytes of 0xFF
    std::uint8_t all[16];
    std::fill(std::begin(all), std::end(all), 0xFF);
    EXPECT_EQ(id, ZC16BytesID(all));
}

TEST(ZC16BytesID, OrdersByUnsignedBytesFirstMostSignificant) {
    EXPECT_TRUE(idStartingWith(0x7F) < idStartingWith(0x80));
    EXPECT_FALSE(idStartingWith(0x80) < idStartingWith(0x7F));
    EXPECT_TRUE(idStartingWith(1, 0xFF) < idStartingWith(2, 0));
    EXPECT_FALSE(idStartingWith(1) < idStartingWith(1));
    const std::set<ZC16BytesID> ordered = {idStartingWith(3), idStartingWith(1), idStartingWith(0x90),
                                           idStartingWith(1)};
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(*ordered.begin(), idStartingWith(1));
    EXPECT_EQ(*ordered.rbegin(), idStartingWith(0x90));
}
