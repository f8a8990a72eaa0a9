/*
 * Checks the operations that change text in place (trim, remove, replace, case) and the character
 * classes and hash behind such work. Most tables run twice, on an 8-bit string and on the same
 * text widened, because both widths must give the same answer for ASCII. Separate checks after the
 * loops cover characters beyond ASCII, where the widths differ on purpose.
 */
#include "brimvale/base/String.h"

#include <gtest/gtest.h>

#include "tests/brimvale/base/StringTestSupport.h"

using Brimvale::ConstString;
using Brimvale::String;
using brimvaletest::narrow;
using brimvaletest::wide;

namespace {

// Widens through code page 0, which leaves ASCII text the same, so one table row serves for both
// widths.
String make(const char* text, bool asWide) {
    String s(text);
    if (asWide) s.toWideString(0);
    return s;
}

/** The text of `s` as 8-bit, whatever its width (ASCII cases only). */
std::string plain(const String& s) {
    if (!s.isWide()) return narrow(s);
    std::string out;
    for (char16_t c : wide(s))
        out += char(c);
    return out;
}

} // namespace

TEST(StringEditing, TrimByGroupInBothWidths) {
    struct Case {
        const char* text;
        int group;
        bool changed;
        const char* expected;
    };
    // A letter group names what stays, the whitespace group what goes. Trimming stops at the first
    // character that stays: "12ab3c45" by kAlpha loses 12 and 45 but keeps the inner 3. Group 5
    // matches no rule and leaves the text alone with the answer false, as does text with nothing
    // to trim.
    const Case cases[] = {
        {"  ab c  ", ConstString::kWhiteSpace, true, "ab c"}, {"abc", ConstString::kWhiteSpace, false, "abc"},
        {"   ", ConstString::kWhiteSpace, true, ""},          {"12ab3c45", ConstString::kAlpha, true, "ab3c"},
        {"--a1--", ConstString::kAlphaNum, true, "a1"},       {" x ", 5, false, " x "},
        {"\t\nab\r", ConstString::kWhiteSpace, true, "ab"},   {"", ConstString::kWhiteSpace, false, ""},
    };
    for (bool asWide : {false, true}) {
        for (const Case& c : cases) {
            String s = make(c.text, asWide);
            EXPECT_EQ(s.trim(c.group), c.changed) << c.text << " wide " << asWide;
            EXPECT_EQ(plain(s), c.expected) << c.text << " wide " << asWide;
            // A text trimmed down to nothing must also give up its buffer, as the rows with "   "
            // and "" show.
            if (s.length() == 0) {
                EXPECT_EQ(s.ptr(), nullptr);
            }
        }
    }
    // The literal is split because a and b are hex digits and would otherwise be read as part of
    // the escape.
    String macRoman("\x8E"
                    "ab\x8E");
    EXPECT_TRUE(macRoman.trim(ConstString::kAlpha));
    EXPECT_EQ(narrow(macRoman), "ab"); // bytes from 128 up are no letters in 8-bit text
    String unicode(u"\u00e9ab\u00e9 ");
    unicode.trim(ConstString::kAlpha);
    EXPECT_EQ(wide(unicode), u"\u00e9ab\u00e9"); // but are in UTF-16
}

TEST(StringEditing, RemoveCharsByGroupAndSet) {
    struct Case {
        const char* text;
        int group;
        const char* expected;
    };
    // Unlike trim, removal also reaches the middle of the text: "a1b2" by kAlpha becomes "ab". An
    // unknown group such as 9 removes nothing.
    const Case groups[] = {{" a b ", ConstString::kWhiteSpace, "ab"},
                           {"a1b2", ConstString::kAlpha, "ab"},
                           {"a-1 b", ConstString::kAlphaNum, "a1b"},
                           {"a b", 9, "a b"}};
    for (bool asWide : {false, true}) {
        for (const Case& c : groups) {
            String s = make(c.text, asWide);
            s.removeChars(c.group);
            EXPECT_EQ(plain(s), c.expected) << c.text << " wide " << asWide;
        }
        String s = make("a/b:c", asWide);
        EXPECT_TRUE(s.removeChars("/:"));
        EXPECT_EQ(plain(s), "abc");
        String t = make("a/b:c", asWide);
        EXPECT_TRUE(t.removeChars(u"/:"));
        EXPECT_EQ(plain(t), "abc");
    }
    String query("a?b\x8E");
    // For an 8-bit string the set is narrowed first. U+00E9 becomes the byte 0x8E, which therefore
    // goes as well.
    EXPECT_TRUE(query.removeChars(u"\u4e2d\u00e9")); // the set has no 8-bit form of U+4E2D: '?' goes too
    EXPECT_EQ(narrow(query), "ab");
}

TEST(StringEditing, ReplaceCharsFromASet) {
    for (bool asWide : {false, true}) {
        String s = make("a/b\\c", asWide);
        // A replacement of 0 is stored as a space, so it can't end the text early.
        EXPECT_TRUE(s.replaceChars("/\\", 0));
        EXPECT_EQ(plain(s), "a b c");
        String t = make("a/b\\c", asWide);
        EXPECT_TRUE(t.replaceChars(u"/\\", u'_'));
        EXPECT_EQ(plain(t), "a_b_c");
        // False tells that no character of the set was found; by now t holds "a_b_c".
        EXPECT_FALSE(t.replaceChars("xyz", '-'));
        EXPECT_FALSE(t.replaceChars(u"xyz", u'-'));
    }
    String narrowText("a/b");
    EXPECT_FALSE(narrowText.replaceChars(u"/", u'\u4e2d')); // no 8-bit form of the replacement
    EXPECT_EQ(narrow(narrowText), "a/b");
    EXPECT_FALSE(String().replaceChars("a", 'b'));
}

TEST(StringEditing, ReplaceSubstrings) {
    struct Case {
        const char* text;
        const char16_t* what;
        const char16_t* with;
        bool all;
        int mode;
        int count;
        const char* expected;
    };
    // The search goes on behind the inserted text, so replacing ab by abab in "xabx" counts 1 and
    // ends. Mode 1 ignores case, which is why "aAa" loses three characters. An empty search text
    // matches nothing.
    const Case cases[] = {
        {"xabx", u"ab", u"abab", true, 0, 1, "xababx"}, {"aaa", u"a", u"b", true, 0, 3, "bbb"},
        {"aaa", u"a", u"b", false, 0, 1, "baa"},        {"aAa", u"a", u"", true, 1, 3, ""},
        {"abc", u"x", u"y", true, 0, 0, "abc"},         {"abc", u"", u"y", true, 0, 0, "abc"},
        {"a.b.c", u".", u"::", true, 0, 2, "a::b::c"},
    };
    for (bool asWide : {false, true}) {
        for (const Case& c : cases) {
            String s = make(c.text, asWide);
            EXPECT_EQ(s.replace(c.what, c.with, c.all, c.mode), c.count) << c.text;
            EXPECT_EQ(plain(s), c.expected) << c.text;
        }
    }
    String s("abc");
    // A null on either side counts 0, so a null replacement is not taken as an empty one, which
    // would delete the match.
    EXPECT_EQ(s.replace(nullptr, u"x"), 0);
    EXPECT_EQ(s.replace(u"b", nullptr), 0);
}

TEST(StringEditing, CaseOfWholeTexts) {
    // U+10400 takes two UTF-16 units and must be mapped as a pair: D801 DC00 becomes D801 DC28. A
    // lone half such as 0xD801 has no case and comes back as it is.
    String w(u"\u00c9t\u00c9 \U00010400x");
    w.toLower();
    EXPECT_EQ(wide(w), u"\u00e9t\u00e9 \U00010428x");
    w.toUpper();
    EXPECT_EQ(wide(w), u"\u00c9T\u00c9 \U00010400X");
    String sharp(u"\u00df");
    sharp.toUpper();
    EXPECT_EQ(wide(sharp), u"\u00df"); // no one-unit upper case: the length never changes
    String n("Ab\x83z");
    n.toUpper();
    EXPECT_EQ(narrow(n), "AB\x83Z");
    n.toLower();
    EXPECT_EQ(narrow(n), "ab\x83z"); // only ASCII letters in 8-bit text
    EXPECT_EQ(ConstString::toUpper(u'\u00e9'), u'\u00c9');
    EXPECT_EQ(ConstString::toLower(u'A'), u'a');
    EXPECT_EQ(ConstString::toLower(char16_t(0xD801)), char16_t(0xD801));
}

TEST(StringEditing, CharacterClasses) {
    struct Case {
        char16_t c;
        bool space, alpha, alphaNum, digit;
    };
    // The flags stand in the order space, alpha, alphaNum, digit. isCharSpace is narrower than
    // trimming by kWhiteSpace: tab (9) and line feed (10) are no spaces here, though trim removes
    // both.
    const Case cases[] = {
        {9, false, false, false, false},
        {10, false, false, false, false},
        {32, true, false, false, false},
        {160, true, false, false, false},
        {8194, true, false, false, false},
        {8203, true, false, false, false},
        {12288, true, false, false, false},
        {u'a', false, true, true, false},
        {u'7', false, false, true, true},
        {0x660, false, true, true, false}, // Arabic-Indic digit: no decimal digit, a letter to the C library
        {u'\u00e9', false, true, true, false},
        {u'_', false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConstString::isCharSpace(c.c), c.space) << int(c.c);
        EXPECT_EQ(ConstString::isCharAlpha(c.c), c.alpha) << int(c.c);
        EXPECT_EQ(ConstString::isCharAlphaNum(c.c), c.alphaNum) << int(c.c);
        EXPECT_EQ(ConstString::isCharDigit(c.c), c.digit) << int(c.c);
    }
    EXPECT_TRUE(ConstString("abc").isAsciiString());
    EXPECT_TRUE(ConstString("").isAsciiString());
    EXPECT_FALSE(ConstString("a\x8E").isAsciiString());
    EXPECT_FALSE(ConstString(u"a\u00e9").isAsciiString());
}

TEST(StringEditing, Hash) {
    // The value matches 97 * 64 + 98 = 6306 for "ab". A second argument of 0 means no reduction,
    // while 100 leaves the remainder 6.
    EXPECT_EQ(ConstString::hash("ab", 0), 6306u);
    EXPECT_EQ(ConstString::hash("ab", 100), 6u);
    EXPECT_EQ(ConstString::hash("\xFF", 0), 0xFFFFFFFFu); // bytes count as signed values
    EXPECT_EQ(ConstString::hash(u"ab", 0), 6306u);
    EXPECT_EQ(ConstString::hash(u"\xFF", 0), 255u); // units as unsigned values
    EXPECT_EQ(ConstString::hash(static_cast<const char*>(nullptr), 7), 0u);
    EXPECT_EQ(ConstString::hash("", 7), 0u);
    EXPECT_LT(ConstString::hash("a long name of some class", 50), 50u);
}
