/*
 * Checks how a 16-byte id is stored, compared, generated and turned into text and back. There are
 * two text forms: 32 upper-case digits without separators, and four lower-case groups of eight
 * joined by dashes. The plain parser checks little beyond the length, while the attribute parser
 * accepts both forms. The last test sends ids through an FAttributes tree, where a failed read
 * must leave the caller's id alone.
 */
#include "brimvale/base/FUID.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FUIDAttribute.h"
#include "brimvale/base/FUnknown.h"
#include "brimvale/base/IDependent.h"

using Brimvale::FUID;

namespace {

std::string plainText(const FUID& id) {
    // Room for 32 digits and the terminator.
    char text[33];
    id.toString(text);
    return text;
}

std::string attributeText(const FUID& id) {
    // Room for 32 digits, three dashes and the terminator.
    char text[36];
    id.toAttributeText(text);
    return text;
}

// All sixteen bytes differ, so any swapped byte or word shows up in a comparison.
const FUID kSample{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

} // namespace

TEST(FUID, StoresWordsMostSignificantByteFirst) {
    uint8_t bytes[16];
    kSample.copyBytesTo(bytes);
    const uint8_t expected[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                  0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    EXPECT_EQ(0, std::memcmp(bytes, expected, 16));
    EXPECT_EQ(FUID(expected), kSample);
    uint32_t w1, w3, w4;
    // A null pointer skips that word; the second one is fetched through word2() instead.
    kSample.toWords(&w1, nullptr, &w3, &w4);
    EXPECT_EQ(w1, 0x01234567u);
    EXPECT_EQ(kSample.word2(), 0x89ABCDEFu);
    EXPECT_EQ(w3, 0xFEDCBA98u);
    EXPECT_EQ(w4, 0x76543210u);
}

TEST(FUID, ZeroIdIsInvalid) {
    EXPECT_FALSE(FUID().isValid());
    EXPECT_FALSE(FUID(nullptr).isValid());
    EXPECT_TRUE(FUID(0, 0, 0, 1).isValid());
    // Both ids have a single 1, but in different words, so equality has to compare word by word.
    EXPECT_FALSE(FUID(0, 0, 0, 1).isEqual(FUID(0, 0, 1, 0)));
}

TEST(FUID, GenerateMakesDistinctVersion4Ids) {
    FUID a, b;
    ASSERT_TRUE(a.generate());
    ASSERT_TRUE(b.generate());
    EXPECT_TRUE(a.isValid());
    EXPECT_NE(a, b);
    uint8_t bytes[16];
    a.copyBytesTo(bytes);
    // A version 4 id keeps its version in the upper half of byte 6 and the variant, binary 10, in
    // the top two bits of byte 8. The remaining bits are random, which makes two equal ids
    // practically impossible.
    EXPECT_EQ(bytes[6] >> 4, 4);
    EXPECT_EQ(bytes[8] >> 6, 2);
}

TEST(FUID, PlainTextIsThirtyTwoUpperCaseDigits) {
    EXPECT_EQ(plainText(Brimvale::FUnknown::iid), "0000000000000000C000000000000046");
    EXPECT_EQ(plainText(kSample), "0123456789ABCDEFFEDCBA9876543210");
    FUID back;
    ASSERT_TRUE(back.fromString("0000000000000000C000000000000046"));
    EXPECT_EQ(back, Brimvale::FUnknown::iid);
    kSample.toString(nullptr); // does nothing
}

TEST(FUID, FromStringReadsPairsWithoutValidating) {
    struct Case {
        const char* text;
        bool accepted;
        FUID expected;
    };
    const FUID unchanged = kSample;
    // The length must be exactly 32; after that, each pair of characters becomes one byte and bad
    // digits are not refused. In the last row "1z" reads as 0x01, because reading stops at the z,
    // while "z1" reads as 0x00, because it stops before the 1.
    const Case cases[] = {
        {nullptr, false, unchanged},
        {"", false, unchanged},
        {"0000000000000000C00000000000004", false, unchanged},   // 31
        {"0000000000000000C0000000000000460", false, unchanged}, // 33
        {"0123456789abcdeffedcba9876543210", true, kSample},     // lower case
        {"gggggggggggggggggggggggggggggggg", true, FUID()},      // no hex digits: zero id
        {"1z0000000000000000000000000000z1", true, FUID(0x01000000, 0, 0, 0x00000000)},
    };
    for (const Case& c : cases) {
        // Starts from a non-zero id, so a refused text that cleared its target would be noticed.
        FUID id = kSample;
        EXPECT_EQ(id.fromString(c.text), c.accepted) << (c.text ? c.text : "null");
        EXPECT_EQ(id, c.expected) << (c.text ? c.text : "null");
    }
}

TEST(FUID, AttributeTextIsDashedLowerCaseWords) {
    EXPECT_EQ(attributeText(Brimvale::FUnknown::iid), "00000000-00000000-c0000000-00000046");
    EXPECT_EQ(attributeText(Brimvale::IDependent::iid), "f52b7aae-de72416d-8af18ace-9dd7bd5e");
}

TEST(FUID, FromAttributeTextAcceptsBothFormsAndRefusesOthers) {
    struct Case {
        const char* text;
        bool accepted;
        FUID expected;
    };
    // In the dashed form each group is read from its own position: "12zz5678" yields 0x12, and the
    // groups after it are still read correctly. A text whose first group starts with a non-digit
    // is refused, as are other separators and other lengths.
    const Case cases[] = {
        {"01234567-89abcdef-fedcba98-76543210", true, kSample},
        {"01234567-89ABCDEF-FEDCBA98-76543210", true, kSample},
        {"0123456789ABCDEFFEDCBA9876543210", true, kSample},
        {"12zz5678-00000000-00000000-00000001", true, FUID(0x12, 0, 0, 1)}, // a group stops at a non-digit
        {"g1234567-89abcdef-fedcba98-76543210", false, FUID()},             // fits neither form
        {"01234567_89abcdef_fedcba98_76543210", false, FUID()},
        {"1234", false, FUID()},
        {"", false, FUID()},
        {nullptr, false, FUID()},
    };
    for (const Case& c : cases) {
        FUID id;
        EXPECT_EQ(id.fromAttributeText(c.text), c.accepted) << (c.text ? c.text : "null");
        EXPECT_EQ(id, c.expected) << (c.text ? c.text : "null");
    }
}

TEST(FUID, AttributeFunctionsStoreTheDashedTextInAnAttributeTree) {
    Brimvale::FAttributes attributes;
    ASSERT_TRUE(Brimvale::writeFUIDAttribute(attributes, "uid", kSample));
    EXPECT_STREQ(attributes.getString8("uid"), "01234567-89abcdef-fedcba98-76543210");
    FUID read;
    EXPECT_TRUE(Brimvale::readFUIDAttribute(attributes, "uid", read));
    EXPECT_EQ(read, kSample);

    // Covers two variations at once: the value is stored as a wide string, and it uses the form
    // without dashes.
    attributes.setString16("wide", u"0123456789ABCDEFFEDCBA9876543210");
    FUID wide;
    EXPECT_TRUE(Brimvale::readFUIDAttribute(attributes, "wide", wide));
    EXPECT_EQ(wide, kSample);

    attributes.setString8("bad", "not an id");
    attributes.setInt("number", 7);
    // Three ways to fail: text that is no id, an attribute that holds a number, and a name that
    // does not exist.
    for (const char* name : {"bad", "number", "missing"}) {
        FUID kept = Brimvale::IDependent::iid;
        EXPECT_FALSE(Brimvale::readFUIDAttribute(attributes, name, kept)) << name;
        EXPECT_EQ(kept, Brimvale::IDependent::iid) << name;
    }
}
