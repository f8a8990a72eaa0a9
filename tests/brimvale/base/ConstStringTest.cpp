/*
 * Exercises comparing, searching and counting on string views, in 8-bit and UTF-16 text and in
 * mixtures of both. Most cases are tables whose rows name the width of each operand, and a helper
 * builds the strings accordingly. Across the searches -1 stands for not found, and a length or end
 * of -1 means no limit. The last case checks that this work needs no heap memory.
 */
#include "brimvale/base/ConstString.h"

#include <gtest/gtest.h>
#include <string>

#include "brimvale/base/String.h"
#include "tests/support/AllocationCounter.h"

using Brimvale::ConstString;
using Brimvale::String;

namespace {

// Reduces a result to -1, 0 or 1, so the table fixes only the direction: 7 gives 1 - 0 = 1 and -7
// gives 0 - 1 = -1.
int sign(int v) {
    return (v > 0) - (v < 0);
}

/** A string of `text` (ASCII or Mac Roman bytes) in the asked width. */
String make(const char* text, bool asWide) {
    // Both widths start from the same bytes, so a wide operand differs from its narrow twin in
    // storage and not in text.
    String s(text);
    if (asWide) s.toWideString(0);
    return s;
}

} // namespace

TEST(ConstString, CompareInEitherWidthAndMode) {
    struct Case {
        const char* a;
        bool aWide;
        const char* b;
        bool bWide;
        int n;
        int mode;
        int expected;
    };
    // n limits how many characters are compared and mode 1 ignores case. With n 0 nothing is
    // compared, so "abc" equals "xyz"; with n 2, "ABx" equals "abY" in mode 1 because the third
    // letters are not reached. When one text is the start of the other, the shorter sorts first.
    const Case cases[] = {
        {"abc", false, "xyz", true, 0, 0, 0},
        {"abc", false, "", false, -1, 0, 1},
        {"", true, "abc", false, -1, 0, -1},
        {"", false, "", true, -1, 0, 0},
        {"abc", true, "abd", false, -1, 0, -1},
        {"abd", false, "abc", true, -1, 0, 1},
        {"ABC", false, "abc", false, -1, 1, 0},
        {"ABC", true, "abc", true, -1, 1, 0},
        {"ABC", true, "abc", false, -1, 1, 0},
        {"ABC", true, "abc", true, -1, 0, -1},
        {"abc", false, "abd", false, 2, 0, 0},
        {"abc", true, "abd", true, 2, 0, 0},
        {"ab", false, "abc", false, -1, 0, -1},
        {"abc", true, "ab", true, -1, 0, 1},
        {"ABx", true, "abY", true, 2, 1, 0},
        {"\x83", false, "\x8E", false, -1, 1, -1},        // 8-bit folds ASCII only
        {"\x83t\x83", true, "\x8Et\x8E", true, -1, 1, 0}, // UTF-16 folds all
    };
    for (const Case& c : cases) {
        const String a = make(c.a, c.aWide), b = make(c.b, c.bWide);
        EXPECT_EQ(sign(a.compare(b, c.n, c.mode)), c.expected) << c.a << " " << c.b << " n " << c.n;
        EXPECT_EQ(a.isWide(), c.aWide); // operands are never changed
        EXPECT_EQ(b.isWide(), c.bWide);
    }
}

TEST(ConstString, CompareAtStartsAtTheIndex) {
    ConstString text("xabc");
    EXPECT_EQ(text.compareAt(1, ConstString("abc")), 0);
    EXPECT_EQ(text.compareAt(1, ConstString(u"ABC"), -1, 1), 0);
    // Index 4 is the length of "xabc", so nothing is left to compare and the empty rest sorts
    // before "abc".
    EXPECT_EQ(text.compareAt(4, ConstString("abc")), -1);
    EXPECT_LT(text.compareAt(1, ConstString("abd"), 3, 0), 0);
}

TEST(ConstString, EndsWith) {
    struct Case {
        const char* text;
        const char* end;
        bool endWide;
        bool ignoreCase;
        bool expected;
    };
    // The ending may have the other width. An ending longer than the text, such as "abc" on "bc",
    // is a plain false, and "ab" shows that a match at the front does not count.
    const Case cases[] = {
        {"abc", "bc", false, false, true},  {"abc", "bc", true, false, true},
        {"abc", "", false, false, false},   {"", "", false, false, true},
        {"abc", "BC", false, true, true},   {"abc", "BC", true, false, false},
        {"bc", "abc", false, false, false}, {"abc", "ab", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConstString(c.text).endsWith(make(c.end, c.endWide), c.ignoreCase), c.expected)
            << c.text << " " << c.end;
    }
    // A view made from a null pointer behaves as an empty text.
    EXPECT_TRUE(ConstString(static_cast<const char*>(nullptr)).endsWith(ConstString("")));
}

TEST(ConstString, FindNextText) {
    struct Case {
        const char* text;
        bool textWide;
        const char* what;
        int start;
        int end;
        int n;
        bool ignoreCase;
        int expected;
    };
    // A negative start counts as 0, so "CB" from -5 is found at 2. n shortens the searched text:
    // "cbx" with n 2 looks for "cb". The end position is the last index at which a match may
    // begin, so "b" from 2 with end 2 misses the one at 3.
    const Case cases[] = {
        {"abcb", false, "b", 0, -1, -1, false, 1},  {"abcb", true, "b", 2, -1, -1, false, 3},
        {"abcb", false, "b", 2, 2, -1, false, -1},  {"abcb", false, "cbx", 0, -1, -1, false, -1},
        {"abcb", false, "cbx", 0, -1, 2, false, 2}, {"abcb", false, "", 0, -1, -1, false, -1},
        {"abcb", true, "CB", -5, -1, -1, true, 2},  {"abcb", false, "CB", 0, -1, -1, true, 2},
        {"abcb", false, "bc", 0, 1, -1, false, 1}, // a match may run past the end position
    };
    for (const Case& c : cases) {
        EXPECT_EQ(make(c.text, c.textWide).findNext(c.start, ConstString(c.what), c.n, c.ignoreCase, c.end),
                  c.expected)
            << c.text << " " << c.what << " from " << c.start;
    }
}

TEST(ConstString, FindCharactersAcrossWidths) {
    // The searched character is converted to the text's own width first: byte 0x8E is U+00E9 in
    // Mac Roman, and the line below goes the opposite way.
    EXPECT_EQ(ConstString(u"caf\u00e9").findNext(0, '\x8E'), 3); // Mac Roman e-acute in UTF-16
    EXPECT_EQ(ConstString("caf\x8E").findNext(0, u'\u00e9'), 3);
    EXPECT_EQ(ConstString("a?b").findNext(0, u'\u4e2d'), -1); // no 8-bit form: not the loss byte
    EXPECT_EQ(ConstString("abc").findNext(0, '\0'), -1);
    EXPECT_EQ(ConstString(u"aBc").findNext(0, 'b', true), 1);
    // The search starts at 1, which passes over the capital at 0; ignoring case then finds the
    // small letter at 2.
    EXPECT_EQ(ConstString(u"\u00c9t\u00e9").findNext(1, u'\u00c9', true), 2);
    // The 'b' is at index 1, past the end position 0, so it is not reported.
    EXPECT_EQ(ConstString("abcb").findNext(0, 'b', false, 0), -1);

    struct Case {
        const char* text;
        bool wide;
        int start;
        int expected;
    };
    // Start -1 and a start beyond the text both mean the last character. From 2 in "a/b/c" the
    // search runs back to the slash at 1 and does not see the one at 3.
    const Case slashes[] = {{"a/b/c", false, -1, 3}, {"a/b/c", true, -1, 3}, {"a/b/c", false, 2, 1},
                            {"a/b/c", false, 99, 3}, {"", false, -1, -1},    {"abc", true, -1, -1}};
    for (const Case& c : slashes) {
        const String s = make(c.text, c.wide);
        EXPECT_EQ(s.findPrev(c.start, '/'), c.expected) << c.text << " " << c.start;
        EXPECT_EQ(s.findPrev(c.start, u'/'), c.expected) << c.text << " " << c.start;
    }
}

TEST(ConstString, FindPrevText) {
    EXPECT_EQ(ConstString("ab/xb/").findPrev(-1, ConstString("b/")), 4);
    // The start limits where a match may begin: "b/" occurs at 1 and 4, and from 3 only the one at
    // 1 is reachable.
    EXPECT_EQ(ConstString(u"ab/xb/").findPrev(3, ConstString("b/")), 1);
    EXPECT_EQ(ConstString("ab/xb/").findPrev(-1, ConstString("B/"), -1, true), 4);
    EXPECT_EQ(ConstString("ab/xb/").findPrev(-1, ConstString("")), -1);
    EXPECT_EQ(ConstString("").findPrev(-1, ConstString("b")), -1);
}

TEST(ConstString, CountOccurrences) {
    EXPECT_EQ(ConstString("a/b/c").countOccurrences('/'), 2);
    // Counting from index 2 leaves only the slash at 3.
    EXPECT_EQ(ConstString("a/b/c").countOccurrences('/', 2), 1);
    EXPECT_EQ(ConstString(u"a/b/c").countOccurrences('/'), 2);
    EXPECT_EQ(ConstString(u"aAa").countOccurrences('a', 0, true), 3);
    // The null character cannot be searched for. The answer is -1 and not 0, so a caller must not
    // add up results unchecked.
    EXPECT_EQ(ConstString(u"abc").countOccurrences('\0'), -1);
}

TEST(ConstString, FirstDifference) {
    struct Case {
        const char* a;
        const char* b;
        bool bWide;
        bool ignoreCase;
        int expected;
    };
    // When one text is the start of the other, the difference lies at the shorter length: "abc"
    // against "abcd" gives 3. Equal texts give -1.
    const Case cases[] = {
        {"abc", "abd", false, false, 2}, {"abc", "abcd", true, false, 3}, {"abc", "abc", false, false, -1},
        {"Abc", "abc", false, true, -1}, {"Abc", "abc", true, true, -1},  {"", "x", false, false, 0},
        {"", "", false, false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConstString(c.a).firstDifference(make(c.b, c.bWide), c.ignoreCase), c.expected)
            << c.a << " " << c.b;
    }
}

TEST(ConstString, ViewsAndSameWidthWorkAllocateNothing) {
    const char* names[] = {"alpha", "beta", "gamma"};
    // Declared right before the measured work, with the names already in place, so that setup does
    // not enter the count.
    tonaro::testing::ThreadAllocationCount count;
    uint32_t sum = 0;
    for (const char* name : names) {
        ConstString view(name);
        // Results can be negative; converting them to unsigned makes the sum wrap in a defined
        // way. The check of the sum at the end gives every call a used result.
        sum += uint32_t(view.compare(ConstString("beta"), 1));
        sum += uint32_t(view.findNext(0, ConstString("ta")));
        sum += ConstString::hash(name, 50);
    }
    EXPECT_EQ(count.total(), 0u);
    EXPECT_NE(sum, 0u);
}
