/*
 * Checks both directions between numbers and text: printf and printInt64 write into a String, the
 * scan functions read from one. Formatting settles the width of the result by the width of the
 * format, whereas printInt64 follows the width the string already has. Scanning must leave the
 * string as it was and touch the output variable only when a number is found.
 */
#include "brimvale/base/String.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

#include "tests/brimvale/base/StringTestSupport.h"

using Brimvale::ConstString;
using Brimvale::String;
using brimvaletest::narrow;
using brimvaletest::wide;

// Text of 5000 characters is cut without an error, and the limit differs by one: 4094 for 8-bit,
// 4095 for UTF-16.
TEST(StringNumbers, PrintfCutsAtTheStackBuffer) {
    const std::string long8(5000, 'x');
    String s;
    s.printf("%s", long8.c_str());
    EXPECT_FALSE(s.isWide());
    EXPECT_EQ(s.length(), 4094);
    const std::u16string long16(5000, u'y');
    s.printf(u"%s", long16.c_str());
    EXPECT_TRUE(s.isWide());
    EXPECT_EQ(s.length(), 4095);
}

TEST(StringNumbers, Utf16PrintfTakesUtf16Texts) {
    String s("old");
    // In a UTF-16 format both %s and %S take UTF-16 text. %-4d pads 7 on the right to four places.
    s.printf(u"%s and %S: %d|%-4d|%5.2f|%x|%c|%%", u"caf\u00e9", u"\u4e2d", -42, 7, 3.14159, 255u, u'Z');
    EXPECT_EQ(wide(s), u"caf\u00e9 and \u4e2d: -42|7   | 3.14|ff|Z|%");
    // The star takes the field width 4 from the arguments, and .2 cuts "xyz" to "xy".
    s.printf(u"[%*s|%.2s]", 4, u"ab", u"xyz");
    EXPECT_EQ(wide(s), u"[  ab|xy]");
    s.printf(u"%n", nullptr); // refused: the empty UTF-16 string
    EXPECT_TRUE(s.isWide());
    EXPECT_EQ(s.length(), 0);
}

TEST(StringNumbers, EightBitPrintf) {
    String s(u"old");
    s.printf("%d-%s-%.3f", 12, "ab", 0.5);
    EXPECT_EQ(narrow(s), "12-ab-0.500");
    // An empty result still counts as 8-bit text, unlike a default-constructed String, which is
    // wide.
    s.printf("%s", "");
    EXPECT_FALSE(s.isWide());
    EXPECT_EQ(s.length(), 0);
}

TEST(StringNumbers, PrintInt64KeepsThePresentWidth) {
    String eight("x");
    eight.printInt64(-42);
    EXPECT_EQ(narrow(eight), "-42");
    String sixteen;
    // INT64_MIN has no positive counterpart in 64 bits, so printing by plain negation would
    // overflow.
    sixteen.printInt64(INT64_MIN);
    EXPECT_EQ(wide(sixteen), u"-9223372036854775808");
}

TEST(StringNumbers, ScanIntegers) {
    struct Case {
        const char* text;
        bool asWide;
        int offset;
        bool scanToEnd;
        bool found;
        int64_t value;
    };
    // Without scanToEnd just leading spaces may come before the number, so "abc123" fails; with it
    // the scan moves on until a number starts. An offset at the end of the text (2 in "12") or
    // below 0 finds nothing.
    const Case cases[] = {
        {"abc123", false, 0, false, false, 0}, {"abc123", false, 0, true, true, 123},
        {"abc123", true, 0, true, true, 123},  {"  -7x", false, 0, false, true, -7},
        {"  -7x", true, 0, false, true, -7},   {"12", false, 2, true, false, 0},
        {"12", false, -1, true, false, 0},     {"x12y34", false, 3, true, true, 34},
        {"", false, 0, true, false, 0},        {"abc", true, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        String s(c.text);
        if (c.asWide) s.toWideString(0);
        int64_t value = 99;
        EXPECT_EQ(s.scanInt64(value, c.offset, c.scanToEnd), c.found) << c.text << " at " << c.offset;
        EXPECT_EQ(value, c.found ? c.value : 99) << c.text; // written only on success
        EXPECT_EQ(s.isWide(), c.asWide);                    // the string itself is not changed
    }
    int32_t low = 0;
    // 4294967297 is 2^32 + 1; the 32-bit scan keeps the low 32 bits and still answers true.
    EXPECT_TRUE(ConstString("4294967297").scanInt32(low));
    EXPECT_EQ(low, 1);
    uint64_t big = 0;
    EXPECT_TRUE(ConstString(u"18446744073709551615").scanUInt64(big));
    EXPECT_EQ(big, UINT64_MAX);
    int64_t fromText = 0;
    EXPECT_TRUE(ConstString::scanInt64(u"v\u4e2d 17", fromText, true));
    EXPECT_EQ(fromText, 17);
    EXPECT_FALSE(ConstString::scanUInt64(static_cast<const char16_t*>(nullptr), big, true));
}

TEST(StringNumbers, ScanFloatAcceptsOneDecimalComma) {
    struct Case {
        const char* text;
        bool asWide;
        int offset;
        bool scanToEnd;
        bool found;
        double value;
    };
    // The first comma is read as a decimal point and a second one ends the number, so "1,234,5"
    // gives 1.234. Counting starts at the offset: from 4 in "7,5;1,5" the comma of 1,5 is the
    // first.
    const Case cases[] = {
        {"3,25", false, 0, false, true, 3.25},     {"3,25", true, 0, false, true, 3.25},
        {"1,234,5", false, 0, false, true, 1.234}, {"x2,5", false, 0, true, true, 2.5},
        {"x2,5", false, 0, false, false, 0},       {"-0.5e1", false, 0, false, true, -5.0},
        {"7,5;1,5", false, 4, true, true, 1.5},    {"abc", false, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        String s(c.text);
        if (c.asWide) s.toWideString(0);
        double value = 99;
        EXPECT_EQ(s.scanFloat(value, c.offset, c.scanToEnd), c.found) << c.text;
        EXPECT_DOUBLE_EQ(value, c.found ? c.value : 99) << c.text;
        if (!c.asWide) {
            EXPECT_EQ(narrow(s), c.text); // the string keeps its commas
        }
    }
}
