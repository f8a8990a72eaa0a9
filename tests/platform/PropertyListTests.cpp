/*
 * Writes property lists to their XML and binary forms, reads them back, and checks that damaged
 * input gives no value at all. everyKind() supplies the value for the round trips, the truncated
 * bytes and the files, while roundTrip() pairs each writer with its parser. For bad text, a valid
 * binary list is written first and binaryWithUnitForX() then changes its bytes. The tests share no
 * state, and the one that writes files does so in a temporary home.
 */
#include "platform/PropertyList.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "tests/support/TempHome.h"

namespace {

using namespace platform;
using Format = PropertyList::Format;

PropertyList everyKind() {
    PropertyList::Dictionary inner{{"flag", true}, {"off", false}, {"empty", PropertyList::Dictionary{}}};
    // The values are picked for what a writer can lose: characters that XML must escape, non-ASCII
    // text, the lowest 64-bit integer, and 0.1, which has no exact binary form. The date is a
    // whole number of seconds, as the XML form spells dates like 2001-01-01T00:00:00Z, with no
    // fraction.
    return PropertyList::Dictionary{
        {"string", "Tonaro \xc3\xa9t\xc3\xa9 <&>"},
        {"empty string", ""},
        {"integer", int64_t(1234567890123)},
        {"negative", int64_t(-42)},
        {"min", std::numeric_limits<int64_t>::min()},
        {"real", 0.1},
        {"negative real", -2.5e-300},
        {"date", PropertyList::Date{86400.0 * 365}},
        {"data", PropertyList::Data{0, 1, 2, 0xff, 0x80}},
        {"array", PropertyList::Array{1, "two", 3.5, PropertyList::Array{}}},
        {"dict", inner},
    };
}

std::optional<PropertyList> roundTrip(const PropertyList& value, Format format) {
    // Calls the parser of the given form directly, without the detection that parse() does. The
    // result is empty when the parser refuses the bytes.
    if (format == Format::Xml) return PropertyList::parseXml(value.toXml());
    return PropertyList::parseBinary(value.toBinary());
}

TEST(PropertyList, EveryKindRoundTripsInBothForms) {
    const PropertyList value = everyKind();
    for (Format format : {Format::Xml, Format::Binary}) {
        auto back = roundTrip(value, format);
        ASSERT_TRUE(back) << int(format);
        EXPECT_EQ(*back, value) << int(format);
        // A scalar or an array at the root works too.
        for (const PropertyList& root :
             {PropertyList(7), PropertyList("x"), PropertyList(PropertyList::Array{true})})
            EXPECT_EQ(roundTrip(root, format), root);
    }
}

TEST(PropertyList, BinaryFormKeepsFractionalDatesAndRoundTripsByteForByte) {
    const PropertyList value = PropertyList::Dictionary{{"when", PropertyList::Date{123.25}}, {"n", 1}};
    const auto bytes = value.toBinary();
    // parse() is given no format and has to tell the binary form from the bytes.
    auto back = PropertyList::parse(bytes);
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ((*back)["when"].asDate().seconds, 123.25);
    // Equal bytes need the writer to put entries in the same order each time, whether the value
    // was built in code or parsed.
    EXPECT_EQ(back->toBinary(), bytes);
}

TEST(PropertyList, DatesCountSecondsSince2001) {
    const std::string xml = PropertyList(PropertyList::Date{0}).toXml();
    EXPECT_NE(xml.find("2001-01-01T00:00:00Z"), std::string::npos) << xml;
    auto parsed = PropertyList::parseXml(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><date>2001-01-02T00:00:00Z</date></plist>");
    ASSERT_TRUE(parsed);
    // One day after the start of 2001: 24 × 60 × 60 = 86400.
    EXPECT_DOUBLE_EQ(parsed->asDate().seconds, 86400);
}

TEST(PropertyList, BadInputAnswersNothing) {
    // The last text holds a zero byte after its header. Its length, 56, is given because a string
    // built from the pointer alone would end there, after 8 characters.
    const std::string cases[] = {
        "",
        "not a plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>",
        "<plist><integer>12</plist>",
        "bplist00",
        std::string("bplist00\x00\x01\x02\x03garbage-after-the-header-that-is-long-enough", 56),
    };
    for (const auto& text : cases) {
        std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        EXPECT_FALSE(PropertyList::parse(bytes)) << text;
    }
    // A truncated binary form.
    auto bytes = everyKind().toBinary();
    // The binary form keeps its offset table and trailer at the end, so this cut takes them away
    // while the header stays valid.
    bytes.resize(bytes.size() / 2);
    EXPECT_FALSE(PropertyList::parseBinary(bytes));
}

/** The binary form of `value` with the code unit 'X' of its strings and keys turned into `unit`
    (a UTF-16 unit when `utf16`, else a byte). */
std::vector<uint8_t> binaryWithUnitForX(const PropertyList& value, bool utf16, uint16_t unit = 0) {
    std::vector<uint8_t> bytes = value.toBinary();
    // Bytes are replaced one for one, so lengths and offsets in the list still hold. Any byte
    // equal to 'X' is changed in the ASCII case, so the values passed in should hold it nowhere
    // else. The bound keeps bytes[i + 1] inside the list.
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (utf16 && bytes[i] == 0 && bytes[i + 1] == 'X') {
            // UTF-16 text is stored high byte first, so 'X' is the pair 00 58; with the default
            // unit it becomes 00 00.
            bytes[i] = uint8_t(unit >> 8);
            bytes[i + 1] = uint8_t(unit);
        }
        if (!utf16 && bytes[i] == 'X') bytes[i] = uint8_t(unit);
    }
    return bytes;
}

TEST(PropertyList, BinaryStringsAndKeysHoldingUPlus0000AreRefused) {
    struct Case {
        const char* what;
        PropertyList value;
        bool utf16;
    };
    // The é in the first two cases keeps the text out of the ASCII form, so it is stored as
    // UTF-16.
    const Case cases[] = {
        {"UTF-16 string", PropertyList::Array{"\xc3\xa9X\xc3\xa9"}, true},
        {"UTF-16 key", PropertyList::Dictionary{{"k\xc3\xa9X", 1}}, true},
        {"ASCII string", PropertyList::Array{"aXb"}, false},
        {"ASCII key", PropertyList::Dictionary{{"aXb", "v"}}, false},
    };
    for (const Case& c : cases) {
        // The unchanged bytes must parse, which ties the refusal on the next line to the replaced
        // unit.
        ASSERT_TRUE(PropertyList::parseBinary(c.value.toBinary())) << c.what;
        EXPECT_FALSE(PropertyList::parseBinary(binaryWithUnitForX(c.value, c.utf16))) << c.what;
    }
}

// Such text could not be written back: a string or key that is not UTF-8 refuses the list.
// (The parser turns lone surrogates of the UTF-16 form into valid text itself.)
TEST(PropertyList, StringsAndKeysThatAreNotUtf8AreRefused) {
    struct Case {
        const char* what;
        PropertyList value;
        uint8_t byte;
    };
    // 0x81 is a continuation byte with no lead byte before it. 0xd3 opens a sequence of two bytes,
    // but the 'e' after it can't continue one.
    const Case cases[] = {
        {"byte 0x81 in an ASCII string", PropertyList::Array{"aXb"}, 0x81},
        {"byte 0xd3 in an ASCII key", PropertyList::Dictionary{{"naXe", 1}}, 0xd3},
    };
    for (const Case& c : cases) {
        const auto bytes = binaryWithUnitForX(c.value, false, c.byte);
        EXPECT_FALSE(PropertyList::parseBinary(bytes)) << c.what;
        EXPECT_FALSE(PropertyList::parse(bytes)) << c.what;
    }
    // The first literal is split after \x81 because 'b' is a hex digit and would be read as part
    // of the escape. In the second, c0 af is an overlong spelling of '/', which UTF-8 forbids.
    const std::string xmlCases[] = {
        "<plist version=\"1.0\"><string>a\x81" "b</string></plist>",
        "<plist version=\"1.0\"><dict><key>\xc0\xafk</key><integer>1</integer></dict></plist>",
        "<plist version=\"1.0\"><array><string>\xed\xa0\x80</string></array></plist>", // a surrogate
        "<plist version=\"1.0\"><string>\xf4\x90\x80\x80</string></plist>",          // above U+10FFFF
        "<plist version=\"1.0\"><string>\xe2\x82</string></plist>",                     // cut short
    };
    for (const auto& xml : xmlCases) EXPECT_FALSE(PropertyList::parseXml(xml)) << xml;
    // Every form of well-formed text still reads.
    const PropertyList good = PropertyList::Dictionary{{"\xe2\x82\xac \xf0\x9f\x8e\xb5", "\xc3\xa9\xe2\x82\xac\xf4\x8f\xbf\xbf"}};
    // The text covers sequences of two, three and four bytes, up to f4 8f bf bf, which is
    // U+10FFFF, the last code point.
    for (Format format : {Format::Xml, Format::Binary}) EXPECT_EQ(roundTrip(good, format), good) << int(format);
}

TEST(PropertyList, TypedReadsConvertNumbersAndFallBackOtherwise) {
    EXPECT_EQ(PropertyList(2.9).asInteger(), 2);
    EXPECT_DOUBLE_EQ(PropertyList(3).asReal(), 3.0);
    EXPECT_EQ(PropertyList(true).asInteger(), 1);
    EXPECT_TRUE(PropertyList(5).asBool());
    // Text isn't read as a number: "9" gives the fallback, not 9.
    EXPECT_EQ(PropertyList("9").asInteger(-1), -1);
    EXPECT_EQ(PropertyList(1).asString("none"), "none");
    // Converting NaN to an integer is undefined in C++, so asInteger() has to catch it before the
    // cast.
    EXPECT_EQ(PropertyList(std::nan("")).asInteger(), 0);
    EXPECT_TRUE(PropertyList(1).asDictionary().empty());

    PropertyList root;
    // Indexing turns an empty value into a dictionary and adds the missing key, at both levels
    // here. find() adds nothing: it answers null for a missing key or a value that is no
    // dictionary.
    root["a"]["b"] = 3;
    ASSERT_NE(root.find("a"), nullptr);
    EXPECT_EQ(root.find("a")->find("b")->asInteger(), 3);
    EXPECT_EQ(root.find("missing"), nullptr);
    EXPECT_EQ(PropertyList(1).find("a"), nullptr);
}

TEST(PropertyList, WritesFilesAtomicallyInEitherForm) {
    tonaro::testing::TempHome home;
    const PropertyList value = everyKind();
    for (Format format : {Format::Xml, Format::Binary}) {
        const auto path = home.path() / (format == Format::Xml ? "a.plist" : "b.plist");
        ASSERT_TRUE(value.writeAtomically(path, format));
        ASSERT_TRUE(value.writeAtomically(path, format)); // replaces
        EXPECT_EQ(PropertyList::readFile(path), value);
        // The folder holds one file after the first form and two after the second; a temporary
        // file left by either write would raise the count.
        EXPECT_EQ(fs::listDirectory(home.path()).size(), format == Format::Xml ? 1u : 2u); // no temp left
    }
    // The folder is missing and isn't created for the caller: the write answers false.
    EXPECT_FALSE(value.writeAtomically(home.path() / "missing" / "c.plist"));
    EXPECT_FALSE(PropertyList::readFile(home.path() / "absent.plist"));
}

} // namespace
