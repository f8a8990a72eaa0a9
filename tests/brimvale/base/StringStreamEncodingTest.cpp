/*
 * Checks the string field of a stream byte by byte: a four-byte length, then the text. UTF-16 text
 * is stored as UTF-8 with a zero and the marker EF BB BF behind it, 8-bit text as its bytes and a
 * zero. The reader picks the width by that marker, so writing and reading back keeps the width
 * except for empty text. Hand-built fields cover what the writer doesn't produce, such as a
 * leading marker or a length that exceeds the data.
 */
#include "brimvale/base/StringStreamEncoding.h"

#include <gtest/gtest.h>
#include <vector>

#include "brimvale/base/String.h"
#include "tests/brimvale/base/StringTestSupport.h"
#include "tests/brimvale/base/VectorStreamer.h"

using namespace Brimvale;
using brimvaletest::narrow;
using brimvaletest::VectorStreamer;
using brimvaletest::wide;
using Bytes = std::vector<uint8_t>;

namespace {

/** The length field (little-endian) followed by the bytes. */
Bytes field(int32_t length, const Bytes& bytes) {
    // The length is given apart from the bytes so that a test can state one that doesn't fit them.
    // 5 is stored as 05 00 00 00.
    Bytes out;
    out.reserve(4 + bytes.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(uint32_t(length) >> (8 * i)));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

VectorStreamer streamOf(const Bytes& bytes) {
    VectorStreamer stream;
    stream.bytes = bytes;
    return stream;
}

} // namespace

TEST(StringStreamEncoding, WritesEachWidthInItsForm) {
    struct Case {
        const char* name;
        String text;
        Bytes bytes;
    };
    String emptyWide;
    // The length counts the zero and the marker: "x" gives 1 + 1 + 3 = 5, U+00E9 gives 2 + 1 + 3 =
    // 6, and 8-bit "abc" gives 3 + 1 = 4. Empty text of either width is a bare length of 0, so its
    // width can't be told afterwards.
    Case cases[] = {
        {"empty UTF-16", String(u""), field(0, {})},
        {"one UTF-16 character", String(u"x"), field(5, {0x78, 0x00, 0xEF, 0xBB, 0xBF})},
        {"8-bit", String("abc"), field(4, {0x61, 0x62, 0x63, 0x00})},
        {"UTF-16 beyond ASCII", String(u"\u00E9"), field(6, {0xC3, 0xA9, 0x00, 0xEF, 0xBB, 0xBF})},
        {"empty 8-bit", String("", 0), field(0, {})},
    };
    for (Case& c : cases) {
        VectorStreamer stream;
        EXPECT_TRUE(writeString(c.text, stream)) << c.name;
        EXPECT_EQ(stream.bytes, c.bytes) << c.name;
    }
    VectorStreamer raw;
    // Null text with length -1 is written as an empty field and counts as success.
    EXPECT_TRUE(writeString8(raw, nullptr, -1));
    EXPECT_TRUE(writeString16(raw, nullptr, -1));
    EXPECT_TRUE(writeString8(raw, "abcdef", 2)); // the given length, with a zero
    EXPECT_EQ(raw.bytes, [] {
        Bytes b = field(0, {});
        Bytes more = field(0, {});
        b.insert(b.end(), more.begin(), more.end());
        more = field(3, {'a', 'b', 0});
        b.insert(b.end(), more.begin(), more.end());
        return b;
    }());
}

TEST(StringStreamEncoding, ReadsBackEitherWidth) {
    for (const String& original : {String(u"Grüße \u4E16"), String("plain text"), String(u"x")}) {
        VectorStreamer stream;
        ASSERT_TRUE(writeString(original, stream));
        stream.seek(0, FStreamer::kSeekSet);
        // Starts with other text, in 8-bit, to show that reading replaces both content and width.
        String read("junk");
        ASSERT_TRUE(readString(read, stream));
        EXPECT_EQ(read.isWide(), original.isWide());
        EXPECT_EQ(read.compare(original), 0);
        // The whole field must be consumed, marker and zero included, or the next read would start
        // in the wrong place.
        EXPECT_EQ(stream.tell(), int64_t(stream.bytes.size()));
    }
    VectorStreamer empty = streamOf(field(0, {}));
    String text(u"was here");
    EXPECT_TRUE(readString(text, empty));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(text.isWide()); // an empty text reads as 8-bit
}

TEST(StringStreamEncoding, DetectsTheMarkerAtEitherEndOnlyFromFourBytes) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool wideText;
        const char* utf8;
    };
    // The marker is also accepted in front, and the closing zero may be absent. A field of three
    // bytes is too short to be tested for it, so EF BB BF stays as three 8-bit characters. Text
    // stops at the first zero even if the field goes on.
    const Case cases[] = {
        {"marker first", {0xEF, 0xBB, 0xBF, 'a', 'b', 0x00}, true, "ab"},
        {"marker first, no zero", {0xEF, 0xBB, 0xBF, 'a', 'b'}, true, "ab"},
        {"three bytes: 8-bit", {0xEF, 0xBB, 0xBF}, false, "\xEF\xBB\xBF"},
        {"no zero at the end", {'a', 'b', 'c'}, false, "abc"},
        {"zero inside ends the text", {'a', 0, 'c', 0}, false, "a"},
    };
    for (const Case& c : cases) {
        VectorStreamer stream = streamOf(field(int32_t(c.bytes.size()), c.bytes));
        String text;
        ASSERT_TRUE(readString(text, stream)) << c.name;
        EXPECT_EQ(text.isWide(), c.wideText) << c.name;
        String expected;
        expected.assign(c.utf8, -1, true);
        if (c.wideText) expected.fromUTF8(c.utf8);
        EXPECT_EQ(text.compare(expected), 0) << c.name;
    }
}

TEST(StringStreamEncoding, RefusesFieldsLongerThanTheLimitAndSkipsThem) {
    // The limit itself is still accepted. It counts the closing zero, so the text read is one
    // character shorter than the field.
    for (int32_t length : {kMaxStreamStringLength, kMaxStreamStringLength + 1}) {
        Bytes content(size_t(length), 'a');
        content.back() = 0;
        Bytes bytes = field(length, content);
        // With data left behind the field, the position shows both a read that stops short and one
        // that runs over.
        bytes.push_back('!'); // the byte after the field
        VectorStreamer stream = streamOf(bytes);
        String text;
        const bool accepted = length <= kMaxStreamStringLength;
        EXPECT_EQ(readString(text, stream), accepted) << length;
        EXPECT_EQ(stream.tell(), 4 + int64_t(length)); // after the field either way
        if (accepted) {
            EXPECT_EQ(text.length(), length - 1);
        }
    }
    // The field promises 10 bytes but 2 follow; the empty stream lacks even the length. Both must
    // fail.
    VectorStreamer truncated = streamOf(field(10, {'a', 'b'}));
    String text;
    EXPECT_FALSE(readString(text, truncated));
    VectorStreamer nothing;
    EXPECT_FALSE(readString(text, nothing));
}
