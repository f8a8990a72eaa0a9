/*
 * Checks the number parsers, the token, escape and placeholder helpers, and the byte size text,
 * mostly by tables of input and expected result. The tables concentrate on the edges: missing
 * digits, empty fields, start positions past the end and sizes right at a unit's limit.
 */
#include "brimvale/base/TextFunctions.h"

#include <gtest/gtest.h>

#include <string>

#include "brimvale/base/String.h"

using namespace Brimvale;

namespace {

// Reads the text through a local copy, so the argument can stay const; an empty string is answered
// without asking for text8().
std::string narrow(const String& text) {
    String copy(text);
    return copy.isEmpty() ? std::string() : std::string(copy.text8());
}

} // namespace

TEST(TextFunctions, ParseDouble16) {
    struct Case {
        const char16_t* text;
        bool skip;
        bool read;
        double value;
    };
    // A comma serves as the decimal mark as well as a point. An exponent needs digits on both
    // sides, so "e5" and "2e" are refused, and the skip flag lets the parser pass over "abc " to
    // reach 3.25.
    const Case cases[] = {
        {u"1,5", false, true, 1.5},      {u"-.5", false, true, -0.5},  {u"e5", false, false, 0},
        {u"2e", false, false, 0},        {u"abc 3.25", true, true, 3.25}, {u"1.5e2", false, true, 150},
        {u"2E-3", false, true, 0.002},   {u"abc", true, false, 0},
        {u"0.12345678901234567890123456789", false, true, 0.12345678901234567890},
    };
    for (const Case& c : cases) {
        double out = -1;
        EXPECT_EQ(parseDouble16(c.text, out, 0, c.skip), c.read);
        if (c.read) {
            EXPECT_DOUBLE_EQ(out, c.value);
        }
    }
    double out = 0;
    // The start position 5 lies behind the end of the two characters, so nothing is read.
    EXPECT_FALSE(parseDouble16(u"12", out, 5, false));
}

TEST(TextFunctions, ParseIntegersAndHex) {
    int64_t value = 0;
    EXPECT_TRUE(parseInt64_16(u"x-12", value, 0, true));
    EXPECT_EQ(value, -12);
    EXPECT_FALSE(parseInt64_16(u"x", value, 0, true));
    // Without skipping, text that has no digits still counts as read and gives 0; with skipping
    // the same text was refused above.
    EXPECT_TRUE(parseInt64_16(u"x", value, 0, false));
    EXPECT_EQ(value, 0);

    struct Case {
        const char* text;
        bool read;
        uint32_t value;
    };
    for (const Case& c : {Case{"ff", true, 255}, Case{"g1", false, 7}, Case{"1G", true, 1}, Case{"", false, 7}}) {
        // Starting from 7 shows that a refused text leaves the output alone, while "1G" stops at
        // the G and keeps the 1.
        uint32_t out = 7;
        EXPECT_EQ(parseHex8(c.text, out), c.read) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
    char16_t buffer[32];
    EXPECT_EQ(printDouble16(buffer, 0.5), 3);
    EXPECT_EQ(std::u16string(buffer), u"0.5");
}

TEST(TextFunctions, TokensEscapesAndPlaceholders) {
    struct Case {
        const char* text;
        int32_t n;
        bool found;
        const char* field;
    };
    // Fields count from 0. An empty field between two separators is found, but a separator at the
    // end opens no further field, so "a;b;" has none at 2.
    const Case cases[] = {
        {"a;b;c", 2, true, "c"}, {"a;b;c", 3, false, ""}, {"a;;c", 1, true, ""},
        {"abc", 0, true, "abc"}, {"a;b;", 2, false, ""},
    };
    for (const Case& c : cases) {
        String out;
        EXPECT_EQ(extractToken(String(c.text), String(";"), c.n, out), c.found) << c.text << " " << c.n;
        if (c.found) {
            EXPECT_EQ(narrow(out), c.field) << c.text;
        }
    }
    // The last two strings work in pairs: a newline becomes the escape character and n, a quote
    // the escape character and a quote.
    EXPECT_EQ(narrow(escapeChars(String("a\nb\"c"), u'\\', String("\n\""), String("n\""))), "a\\nb\\\"c");
    // The %3 brought in by the first argument is replaced in turn, by "z", so the order of
    // replacement matters. %5 and %9 have no argument and stay as they are.
    const FString text = formatText(ConstString("%0-%1-%5 %9"), String("x%3"), String("y"), String(""), String("z"),
                                    String(""));
    EXPECT_EQ(narrow(text), "xz-y-%5 %9");
}

TEST(TextFunctions, ByteSizesSwitchUnitsAtTheLimits) {
    struct Case {
        int64_t bytes;
        const char* text;
    };
    // A unit holds up to and including 1024 of itself, and one byte more moves to the next. KB are
    // rounded to whole numbers, so 1536 bytes, or 1.5 KB, read "2 KB"; MB and GB have two
    // decimals.
    const Case cases[] = {
        {1024, "1024 Bytes"},          {1025, "1 KB"},         {1536, "2 KB"},
        {1048576, "1024 KB"},          {1048577, "1.00 MB"},   {1073741824, "1024.00 MB"},
        {1073741825, "1.00 GB"},
    };
    for (const Case& c : cases) {
        String out;
        EXPECT_EQ(narrow(formatByteSize(c.bytes, out)), c.text) << c.bytes;
    }
    EXPECT_EQ(toStdStringUtf8(String(u"\u00e9")), "\xC3\xA9");
    EXPECT_TRUE(getEmptyString().isEmpty());
    EXPECT_EQ(&getEmptyString(), &getEmptyString());
}
