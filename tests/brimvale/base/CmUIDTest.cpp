/*
 * Exercises the identifier object: its archived text form, its "GUID" attribute and its equality.
 * Reading from an archive is lenient and overwrites only the bytes the text covers, while
 * restoring from attributes refuses a text that is one digit short. The decoding helper starts
 * from a known sample, so untouched bytes show up in the result.
 */
#include "brimvale/base/CmUID.h"

#include <gtest/gtest.h>
#include <string>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/String.h"
#include "brimvale/base/StringStreamEncoding.h"
#include "tests/brimvale/base/CmTestSupport.h"

using namespace Brimvale;
using brimvaletest::TestArchive;

namespace {

const FUID kSample{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

std::string hexOf(const FUID& id) {
    // Room for 32 hex digits and the terminating zero.
    char text[33];
    id.toString(text);
    return text;
}

/** Decodes a stored text as read does, starting from the sample id. */
std::string decoded(const char* text) {
    TestArchive archive;
    writeString8(archive.stream, text, -1);
    archive.rewind();
    // A zero identifier could not show whether a byte was left alone or set to 0; the sample's
    // nonzero leading bytes can.
    CmUID id(kSample);
    EXPECT_TRUE(id.read(archive));
    return hexOf(id);
}

} // namespace

TEST(CmUID, ReadsDigitPairsLeniently) {
    struct Case {
        const char* text;
        const char* id;
    };
    // Each pair of digits sets one byte, in order and in either case. "0a1B" sets the first two
    // bytes and "abc" gives AB and C0. Digits after the sixteenth pair are ignored, as the
    // 40-digit text shows.
    const Case cases[] = {
        {"0a1B", "0A1B456789ABCDEFFEDCBA9876543210"}, // later bytes keep their values
        {"abc", "ABC0456789ABCDEFFEDCBA9876543210"},  // a missing second digit counts as 0
        {"zz", "00234567"
               "89ABCDEFFEDCBA9876543210"},       // no hex digit: 0
        {"", "0123456789ABCDEFFEDCBA9876543210"}, // an empty text changes nothing
        {"11111111111111111111111111111111"
         "22222222",
         "11111111111111111111111111111111"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoded(c.text), c.id) << c.text;
}

TEST(CmUID, WritesAndStoresThirtyTwoUpperCaseDigits) {
    CmUID zero;
    TestArchive archive;
    ASSERT_TRUE(zero.write(archive));
    archive.rewind();
    String text;
    ASSERT_TRUE(readString(text, archive.stream));
    EXPECT_EQ(text.compare(ConstString("00000000000000000000000000000000")), 0);

    CmUID sample(kSample);
    FAttributes attributes;
    ASSERT_TRUE(sample.storeAttributes(&attributes));
    String stored;
    ASSERT_TRUE(attributes.getString("GUID", stored));
    // The attribute holds UTF-16 text, yet the comparison with 8-bit digits below still matches
    // because compare works across widths.
    EXPECT_TRUE(stored.isWide());
    EXPECT_EQ(stored.compare(ConstString("0123456789ABCDEFFEDCBA9876543210")), 0);
    CmUID restored;
    EXPECT_TRUE(restored.restoreAttributes(&attributes));
    EXPECT_TRUE(restored.isEqual(&sample));

    FAttributes short31;
    // 31 digits, one short of a full identifier. The archive path would take such a text, but the
    // attribute path returns false.
    short31.setString("GUID", String(u"0123456789ABCDEFFEDCBA987654321"));
    EXPECT_FALSE(restored.restoreAttributes(&short31));
}

TEST(CmUID, IsEqualOnlyToAnotherIdentifierWithTheSameBytes) {
    const CmUID a(kSample), b(kSample), zero;
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&zero));
    // Null and objects of another class are valid arguments and simply compare as unequal.
    EXPECT_FALSE(a.isEqual(nullptr));
    const CmObject plain;
    EXPECT_FALSE(a.isEqual(&plain));
    CmObject* clone = a.clone();
    EXPECT_TRUE(clone->isEqual(&a));
    clone->release();
}
