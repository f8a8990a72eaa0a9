/*
 * Checks the byte form of the voice group table: a byte order flag, a version byte, a 32-bit count
 * and three 32-bit integers per entry. The helpers build streams by hand and read back what a
 * table writes, so reading and writing are tested against an independent encoding. Malformed
 * streams must be refused with the table left as it was, and the parameter value and its type are
 * checked on top of the same format.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sonvar/core/ParameterTypeVoiceGroupsData.h"
#include "sonvar/core/VoiceGroupsData.h"
#include "sonvar/core/VoiceGroupsDataValue.h"

namespace {

using Sonvar::VoiceGroupsData;

// The buffer is sized from getDataSize() first, because getData() receives a bare pointer and no
// length.
std::vector<uint8_t> voiceGroupBytesOf(VoiceGroupsData& data) {
    std::vector<uint8_t> bytes(size_t(data.getDataSize()));
    data.getData(bytes.data());
    return bytes;
}

/** A stream with `count` in the header and `entries` triples after it, in either byte order. */
std::vector<uint8_t> voiceGroupStream(bool bigEndian, int32_t count, const std::vector<int32_t>& values) {
    std::vector<uint8_t> bytes = {uint8_t(bigEndian ? 1 : 0), 1};
    auto put = [&](int32_t value) {
        // Picks the shift per byte: 128 becomes 128, 0, 0, 0 in little-endian order and 0, 0, 0,
        // 128 in big-endian order.
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(value) >> (8 * (bigEndian ? 3 - i : i))));
    };
    put(count);
    for (int32_t value : values) put(value);
    return bytes;
}

TEST(VoiceGroupsDataTest, TheEmptyTableAndItsByteOrderTwin) {
    VoiceGroupsData empty;
    EXPECT_EQ(voiceGroupBytesOf(empty), (std::vector<uint8_t>{0, 1, 0, 0, 0, 0}));
    VoiceGroupsData little;
    VoiceGroupsData big;
    const std::vector<int32_t> values = {4, 1, 2, 128, 0, 8};
    // Two entries take 2 + 4 + 2 * 12 = 30 bytes.
    ASSERT_TRUE(little.setData(voiceGroupStream(false, 2, values).data(), 30));
    ASSERT_TRUE(big.setData(voiceGroupStream(true, 2, values).data(), 30));
    ASSERT_EQ(big.entries().size(), 2u);
    EXPECT_TRUE(big.sameSettings(little));
    EXPECT_EQ(big.entries()[1].stealerType, 8);
    // A table read from big-endian bytes is written back little-endian, so the byte order of the
    // source is not kept.
    EXPECT_EQ(voiceGroupBytesOf(big), voiceGroupStream(false, 2, values));
}

TEST(VoiceGroupsDataTest, StreamsOfAnotherShapeAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // One entry makes 18 bytes, and the extra byte makes 19. Dropping two from that gives the
    // 17-byte row.
    std::vector<uint8_t> longer = voiceGroupStream(false, 1, {1, 0, 0});
    longer.push_back(0);
    std::vector<uint8_t> version = voiceGroupStream(false, 1, {1, 0, 0});
    version[1] = 2;
    // The row with 129 entries carries all its bytes, 6 + 129 * 12, so its length agrees with its
    // count and the limit of 128 groups is what it exceeds.
    const Case cases[] = {
        {"one byte longer", longer},
        {"one byte shorter", std::vector<uint8_t>(longer.begin(), longer.end() - 2)},
        {"five bytes", {0, 1, 0, 0, 0}},
        {"another version", version},
        {"negative count", voiceGroupStream(false, -1, {})},
        {"more entries than groups", voiceGroupStream(false, 129, std::vector<int32_t>(129 * 3, 1))},
        {"a count whose size wraps in 32 bits", voiceGroupStream(false, 0x15555556, {1, 2, 3})},
    };
    for (const Case& c : cases) {
        // Starts with two entries, a number no stream here announces, so a table that had taken
        // over a refused count would show in its size.
        VoiceGroupsData data(2);
        EXPECT_FALSE(data.setData(c.bytes.data(), int32_t(c.bytes.size()))) << c.name;
        EXPECT_EQ(data.entries().size(), 2u) << c.name;
    }
}

TEST(VoiceGroupsDataTest, AShortTableReadIntoTheFullValue) {
    auto* value = new Sonvar::VoiceGroupsDataValue;
    EXPECT_EQ(value->content().entries().size(), 128u);
    const std::vector<uint8_t> bytes = voiceGroupStream(false, 3, {2, 0, 1, 3, 1, 0, 4, 1, 5});
    ASSERT_TRUE(value->setData(bytes.data(), int32_t(bytes.size())));
    // Reading replaces the size as well: the 128 default entries become 3 rather than having their
    // first 3 overwritten.
    ASSERT_EQ(value->content().entries().size(), 3u);
    EXPECT_EQ(value->content().entries()[2].maxVoices, 4);
    // The stream's triple is 4, 1, 5. The running voice count is not one of its fields and stays
    // 0.
    EXPECT_EQ(value->content().entries()[2].count, 0);
    value->release();

    Sonvar::ParameterTypeVoiceGroupsData type;
    char16_t text[8] = {};
    double normalized = 0;
    // The table has no text form, so both conversions report failure.
    EXPECT_FALSE(type.toString(0.0, text, 8));
    EXPECT_FALSE(type.fromString(u"1", normalized));
    EXPECT_EQ(type.getValueKind(), 3);
    Brimvale::Binding::Value* made = type.createValue();
    EXPECT_EQ(static_cast<Sonvar::VoiceGroupsDataValue*>(made)->content().entries().size(), 128u);
    // createValue() hands over a reference that the caller has to release.
    made->release();
}

} // namespace
