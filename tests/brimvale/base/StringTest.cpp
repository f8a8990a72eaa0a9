/*
 * Covers how a String holds its text: in one buffer, either 8-bit or UTF-16, converted in place
 * when the other width is read. ConstString is a view that neither owns nor converts. The tests go
 * from construction and buffer ownership through editing to code page conversion, with attention
 * to text taken from the string's own buffer. Code page 0 stands behind the implicit conversions,
 * so the byte 0x8E and U+00E9 match throughout.
 */
#include "brimvale/base/String.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "tests/brimvale/base/StringTestSupport.h"

using Brimvale::ConstString;
using Brimvale::String;
using brimvaletest::narrow;
using brimvaletest::wide;

TEST(String, EmptyStringsHoldNoBuffer) {
    String none;
    EXPECT_TRUE(none.isWide());
    EXPECT_EQ(none.ptr(), nullptr);
    // With true as the last argument the text ends at its zero or at the count, whichever comes
    // first; with false exactly the count is taken. That is how "ab\0cd" keeps five characters
    // across the zero inside.
    String empty8("", -1, true);
    EXPECT_FALSE(empty8.isWide());
    EXPECT_EQ(empty8.ptr(), nullptr);
    // The cast selects the 8-bit constructor, so null gives an empty 8-bit string, not the wide
    // default.
    String nothing(static_cast<const char*>(nullptr));
    EXPECT_FALSE(nothing.isWide());
    EXPECT_EQ(String("abc", -1, false).length(), 0); // exact count, negative: nothing
    EXPECT_EQ(narrow(String("ab\0cd", 5, false)).size(), 5u);
    EXPECT_EQ(narrow(String("abcdef", 3, true)), "abc");
}

TEST(String, AccessorsNeverAnswerNull) {
    String empty;
    String text8("abc");
    ConstString view16(u"abc");
    ConstString null8(static_cast<const char*>(nullptr));
    const ConstString* all[] = {&empty, &view16, &null8};
    for (const ConstString* s : all) {
        ASSERT_NE(s->text8(), nullptr);
        ASSERT_NE(s->text16(), nullptr);
        ASSERT_NE(s->text(), nullptr);
    }
    EXPECT_STREQ(view16.text8(), ""); // a view never converts
    EXPECT_TRUE(view16.isWide());
    EXPECT_EQ(null8.getChar8(0), 0);
    // An index below 0 or at the length reads as 0 instead of reaching outside the text.
    EXPECT_EQ(text8.getChar8(-1), 0);
    EXPECT_EQ(text8.getChar8(3), 0);
}

TEST(String, ReadingTheOtherWidthConvertsInPlace) {
    String s(u"abc");
    EXPECT_STREQ(s.text8(), "abc");
    EXPECT_FALSE(s.isWide());
    EXPECT_EQ(s.length(), 3);
    // getChar16 converts the whole string, not just the character asked for. A text8() pointer
    // taken earlier must not be used after it.
    EXPECT_EQ(s.getChar16(1), u'b');
    EXPECT_TRUE(s.isWide());
    EXPECT_EQ(wide(s), u"abc");
}

TEST(String, ViewsOfPartsEndWhereTheirLengthSays) {
    ConstString hello("hello");
    // A view of a part points into the other text and has no zero at its end. Copying and
    // comparing must go by its length, or (1, 2) would give "ello" instead of "el". A length of -1
    // runs to the end.
    EXPECT_EQ(narrow(String(ConstString(hello, 1, -1))), "ello");
    EXPECT_EQ(narrow(String(ConstString(hello, 1, 2))), "el");
    EXPECT_EQ(ConstString(hello, 1, 2).compare(ConstString("el")), 0);
}

TEST(String, AssignmentTakesTheSourceWidth) {
    String s("abc");
    const String& self = s;
    s = self;
    EXPECT_EQ(narrow(s), "abc");
    s.assign(s.text8(), 1); // the own buffer: nothing happens
    EXPECT_EQ(narrow(s), "abc");
    // The source lies inside the buffer being replaced, so its text has to be secured before that
    // buffer is changed or freed.
    s.assign(ConstString(s, 1, -1)); // a part of the own text
    EXPECT_EQ(narrow(s), "bc");
    s.assign(ConstString(u""));
    EXPECT_TRUE(s.isWide());
    s.assign(u'x', 3);
    EXPECT_EQ(wide(s), u"xxx");
    String copy(s);
    // The string moved from ends up like a new one, empty and wide.
    String moved(std::move(copy));
    EXPECT_EQ(wide(moved), u"xxx");
    EXPECT_EQ(copy.length(), 0);
    EXPECT_TRUE(copy.isWide());
}

TEST(String, TakeAndPassHandOverTheBuffer) {
    String s;
    // The buffer must come from malloc because ownership passes to the string. It includes the
    // closing zero, so length 2 needs 3 bytes.
    char* buffer = static_cast<char*>(std::malloc(3));
    std::memcpy(buffer, "xy", 3);
    s.take(buffer, false);
    EXPECT_EQ(narrow(s), "xy");
    // Hands back the same buffer without copying, and the caller has to free it. The string is
    // left empty but remains 8-bit.
    void* passed = s.pass();
    EXPECT_EQ(passed, buffer);
    EXPECT_EQ(s.length(), 0);
    EXPECT_FALSE(s.isWide());
    std::free(passed);
}

TEST(String, SetCharPadsWithSpacesAndZeroCuts) {
    struct Case {
        const char* text;
        int index;
        char c;
        bool result;
        const char* expected;
    };
    // An index past the end pads with spaces: 5 in "ab" adds three and then x. Writing 0 sets the
    // length to the index, so 1 cuts "abc" to "a" and 4 pads "ab" to four characters. A negative
    // index is refused.
    const Case cases[] = {
        {"ab", 5, 'x', true, "ab   x"}, {"abc", 1, 0, true, "a"},     {"abc", 3, 0, true, "abc"},
        {"ab", 4, 0, true, "ab  "},     {"abc", 0, 'z', true, "zbc"}, {"abc", -1, 'z', false, "abc"},
    };
    for (const Case& c : cases) {
        String s(c.text);
        EXPECT_EQ(s.setChar8(c.index, c.c), c.result) << c.text << " " << c.index;
        EXPECT_EQ(narrow(s), c.expected) << c.text << " " << c.index;
    }
    String w(u"ab");
    EXPECT_TRUE(w.setChar8(3, '\x8E')); // Mac Roman e-acute goes in as U+00E9
    EXPECT_EQ(wide(w), u"ab \u00e9");
    String n("ab");
    EXPECT_FALSE(n.setChar16(5, u'\u4e2d')); // no 8-bit form: refused, nothing padded
    EXPECT_EQ(narrow(n), "ab");
    EXPECT_TRUE(n.setChar16(1, u'\u00e9'));
    EXPECT_EQ(narrow(n), "a\x8E");
}

TEST(String, TestChar8ComparesInEitherWidth) {
    String s(u"a\u00e9");
    EXPECT_TRUE(s.testChar8(1, '\x8E'));
    EXPECT_FALSE(s.testChar8(0, 'b'));
    // The position just behind the text counts as holding 0, so a test for the end succeeds there.
    EXPECT_TRUE(s.testChar8(2, 0));
    EXPECT_FALSE(s.testChar8(2, 'a'));
}

TEST(String, PositionalEditing) {
    String s("abc");
    s.replace(1, 0, u"xy");
    EXPECT_EQ(narrow(s), "abc"); // replacing 0 characters inserts nothing
    // A UTF-16 replacement turns the 8-bit string wide; the call above, which changed nothing,
    // left its width alone.
    s.replace(1, 1, u"xy");
    EXPECT_EQ(wide(s), u"axyc");
    // A count of -1 removes everything from the index on, and the last argument limits how much of
    // the new text is used.
    s.replace(1, -1, u"Q", 1);
    EXPECT_EQ(wide(s), u"aQ");
    s.insertAt(1, u"123", 2);
    EXPECT_EQ(wide(s), u"a12Q");
    // Index 9 lies beyond the four characters, so the insertion is dropped; unlike setChar8,
    // nothing is padded.
    s.insertAt(9, u"zz");
    EXPECT_EQ(wide(s), u"a12Q");
    // Growing the string may move its buffer, so the two characters must stay readable until they
    // are inserted.
    s.insertAt(0, s.text16(), 2); // text from the own buffer
    EXPECT_EQ(wide(s), u"a1a12Q");

    String r("abc");
    // Removing from the end position changes nothing. Further down, a count of 100 is cut to what
    // is there, and a string emptied that way gives up its buffer.
    r.remove(3);
    EXPECT_EQ(narrow(r), "abc");
    r.remove(1, 1);
    EXPECT_EQ(narrow(r), "ac");
    r.remove(1, -1);
    EXPECT_EQ(narrow(r), "a");
    r.remove(0, 100);
    EXPECT_EQ(r.length(), 0);
    EXPECT_EQ(r.ptr(), nullptr);
}

TEST(String, AppendKeepsOrTakesWidths) {
    EXPECT_EQ(wide(String("abc").append(u"d")), u"abcd");       // UTF-16 makes it UTF-16
    EXPECT_EQ(narrow(String().append("d")), "d");               // an empty string takes the width
    EXPECT_EQ(wide(String(u"ab").append("\x8E")), u"ab\u00e9"); // 8-bit widened from code page 0
    EXPECT_EQ(narrow(String("ab").append("cdef", 2)), "abcd");
    EXPECT_EQ(narrow(String("ab").append(ConstString("xyz", 2))), "abxy");
    String self("ab");
    // The source is the target, so both its length and its text must be taken before the string
    // grows.
    self.append(self);
    EXPECT_EQ(narrow(self), "abab");
}

TEST(String, CopyOutAndExtract) {
    char16_t out[8];
    String s("abc");
    // Ten characters are asked for but two remain after index 1. The answer leaves out the closing
    // zero, so the caller needs room for one unit more.
    EXPECT_EQ(s.copyTo16(out, 1, 10), 2);
    EXPECT_EQ(std::u16string(out), u"bc");
    EXPECT_FALSE(s.isWide()); // copied from a temporary
    out[0] = u'x';
    // Starting at the end copies nothing but still writes the zero, which replaces the x put
    // there.
    EXPECT_EQ(s.copyTo16(out, 3), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(s.copyTo16(nullptr), 0);
    char out8[8];
    EXPECT_EQ(String(u"abc").copyTo8(out8, 0, 2), 2);
    EXPECT_STREQ(out8, "ab");

    String part;
    EXPECT_TRUE(s.extract(part, 1));
    EXPECT_EQ(narrow(part), "bc");
    EXPECT_FALSE(s.extract(part, 3));
    EXPECT_FALSE(String().extract(part, 0));
    // The target may be the source itself; the part must be taken before the old text goes.
    EXPECT_TRUE(s.extract(s, 1, 1));
    EXPECT_EQ(narrow(s), "b");
}

TEST(String, ConversionsInPlace) {
    String s("\x8E"); // Mac Roman e-acute
    // toMultiByte recodes even an 8-bit string, reading it as code page 0: 0x8E is U+00E9, which
    // is C3 A9 in UTF-8. makeMultiByte further down converts wide strings and leaves 8-bit ones as
    // they are.
    EXPECT_TRUE(s.toMultiByte(65001));
    EXPECT_EQ(narrow(s), "\xC3\xA9");
    String keep("\x8E");
    EXPECT_TRUE(keep.toMultiByte(0));
    EXPECT_EQ(narrow(keep), "\x8E");
    String other(u"caf\u00e9");
    EXPECT_TRUE(other.toMultiByte(1251)); // unknown pages convert as ASCII
    EXPECT_EQ(narrow(other), "caf?");
    String emptyWide;
    EXPECT_TRUE(emptyWide.toMultiByte(65001));
    EXPECT_FALSE(emptyWide.isWide());
    String already(u"x");
    EXPECT_TRUE(already.makeMultiByte(65001));
    EXPECT_EQ(narrow(already), "x");
    String eight("\x8E");
    EXPECT_TRUE(eight.makeMultiByte(65001)); // an 8-bit string is never transcoded here
    EXPECT_EQ(narrow(eight), "\x8E");
}

TEST(String, FromUTF8RefusesMalformedText) {
    String s;
    EXPECT_TRUE(s.fromUTF8("caf\xC3\xA9 \xE4\xB8\xAD"));
    EXPECT_EQ(wide(s), u"caf\u00e9 \u4e2d");
    // C3 opens a two-byte character that never comes. The call answers false, and the string then
    // holds the raw bytes as 8-bit text in place of its earlier content.
    EXPECT_FALSE(s.fromUTF8("bad \xC3"));
    EXPECT_EQ(narrow(s), "bad \xC3");
    EXPECT_EQ(wide(String("\xE4\xB8\xAD\xE4\xB8\xAD", 65001, -1, true)), u"\u4e2d\u4e2d");
    EXPECT_TRUE(String("abc", 65001, -1, false).isWide());
}

TEST(String, EveryCodePageWidensWithItsLossUnit) {
    struct Case {
        int codePage;
        const char* bytes;
        std::u16string expected;
    };
    // A byte without a meaning in the page becomes a space, and the call still answers true. In
    // page 932 one or two bytes make a character: 82 A0 and 92 86 are pairs, while B1 stands alone
    // as U+FF71.
    const Case cases[] = {
        {0, "\x8E\xDB\xF0\xA0", u"\u00e9\u20ac\uf8ff\u2020"},
        {2, "\x8E", u"\u00e9"},
        {932, "\x82\xA0\x92\x86\xB1\\~", u"\u3042\u4e2d\uff71\\~"},
        {932, "a\x82", u"a "}, // a lead byte without its trail byte
        {932, "\xFF", u" "},
        {1252, "\x80\xE9\x81", u"\u20ac\u00e9 "}, // 0x81 is not in the page
        {10029, "\x8E\xFC\x80", u"\u00e9\u0141\u00c4"},
        {20127, "A\xE9", u"A "},
        {1251, "A\xE9", u"A "}, // other pages read as ASCII
        {65001, "\xC3\xA9", u"\u00e9"},
    };
    for (const Case& c : cases) {
        String s(c.bytes);
        EXPECT_TRUE(s.toWideString(c.codePage)) << c.codePage;
        EXPECT_EQ(wide(s), c.expected) << c.codePage;
    }
}

TEST(String, EveryCodePageNarrowsWithItsLossByte) {
    struct Case {
        int codePage;
        std::u16string text;
        std::string expected;
    };
    // The loss mark is '?' in this direction, not a space. The same character can survive in one
    // page and be lost in another: the euro sign is DB in page 0 but '?' in 10029. U+1F600 is two
    // units in the text and must be joined into one four-byte sequence.
    const Case cases[] = {
        {0, u"\u00e9\u20ac\uf8ff\u4e2d", "\x8E\xDB\xF0?"},
        {2, u"\u00e9", "\x8E"},
        {932, u"\u3042\u4e2d\\\u0e01", "\x82\xA0\x92\x86\\?"},
        {1252, u"\u20ac\u4e2d", "\x80?"},
        {10029, u"\u0141\u00e9\u20ac", "\xFC\x8E?"},
        {20127, u"A\u00e9", "A?"},
        {1251, u"A\u00e9", "A?"},
        {65001, u"\u00e9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80"},
        {65001, std::u16string(u"a") + char16_t(0xD800) + u"b", "a?b"}, // a lone surrogate
    };
    for (const Case& c : cases) {
        String s(c.text.c_str());
        EXPECT_TRUE(s.toMultiByte(c.codePage)) << c.codePage;
        EXPECT_EQ(narrow(s), c.expected) << c.codePage;
    }
}

TEST(String, ConversionPrimitivesMeasureAndKeepToTheirCapacity) {
    // Without a target the call measures: six bytes make two units, plus one for the zero.
    EXPECT_EQ(String::multiByteToWide(nullptr, "\xE4\xB8\xAD\xE4\xB8\xAD", 0, 65001), 3);
    char16_t wideOut[5] = {u'#', u'#', u'#', u'#', u'#'};
    // The capacity leaves out the zero, so a target needs capacity + 1 units. Three units and the
    // zero give 4, and the fifth element stands guard.
    EXPECT_EQ(String::multiByteToWide(wideOut, "abcdef", 3, 0), 4);
    EXPECT_EQ(std::u16string(wideOut), u"abc");
    EXPECT_EQ(wideOut[4], u'#'); // nothing written beyond capacity + 1
    EXPECT_EQ(String::multiByteToWide(wideOut, "", 3, 0), 0);
    EXPECT_EQ(wideOut[0], 0);

    // The measure may exceed the need: "ab" takes two bytes and a zero, yet the answer is 6.
    EXPECT_EQ(String::wideToMultiByte(nullptr, u"ab", 0, 65001), 6);
    char narrowOut[5] = {'#', '#', '#', '#', '#'};
    // Each character needs two bytes. The second would end at 4, beyond the capacity of 3, so it
    // is dropped whole, and two bytes plus the zero give 3.
    EXPECT_EQ(String::wideToMultiByte(narrowOut, u"\u00e9\u00e9", 3, 65001), 3); // never half a character
    EXPECT_STREQ(narrowOut, "\xC3\xA9");
    EXPECT_EQ(narrowOut[4], '#');
    EXPECT_EQ(String::wideToMultiByte(narrowOut, nullptr, 3, 0), 0);
}
