#include "quarvilib/foundation/strings/NameShortening.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/strings/CharacterTests.h"

using namespace qrQuarviV12_6_0_140;

TEST(NameShortening, EachStepAndTheWholeShortening) {
    using Step = std::function<void(std::size_t, std::string&)>;
    struct Case {
        const char* step;
        Step shorten;
        std::size_t maximum;
        const char* name;
        const char* expected;
    };
    const Step shortName = FormatShortName;
    const Step spaces = RemoveSpaces;
    const Step vowels = RemoveVowels;
    const Step middle = RemoveCharactersFromMiddle;
    const Step fixedName = [](std::size_t m, std::string& n) { EXPECT_EQ(FormatFixedName(m, n), 0); };
    const Step longName = [](std::size_t m, std::string& n) { EXPECT_EQ(FormatLongName(m, n), 0); };
    const Case cases[] = {
        {"short", shortName, 6, "Microphone Channel", "MicChn"},
        {"short", shortName, 7, "Microphone Channel", "Mic Chn"},
        {"short", shortName, 10, "Short", "Short"},
        {"short", shortName, 5, "Output Level", "OtLvl"}, // a leading vowel stays
        {"short", shortName, 3, "Big Drive", "Brv"},
        {"short", shortName, 0, "abc", ""},
        {"spaces", spaces, 2, "a  b", "ab"},
        {"spaces", spaces, 5, "a b c d", "abc d"},
        {"spaces", spaces, 1, "a- \t\r\nb", "ab"},
        {"spaces", spaces, 9, "a b", "a b"},
        {"vowels", vowels, 3, "abcde", "bcd"},
        {"vowels", vowels, 4, "aeiou", "aeio"},
        {"middle", middle, 5, "abcdefgh", "abfgh"},
        {"middle", middle, 4, "abcdefgh", "abgh"},
        {"middle", middle, 9, "abcdefgh", "abcdefgh"},
        {"fixed", fixedName, 8, "Gain", "Gain    "},
        {"fixed", fixedName, 6, "Microphone Channel", "MicChn"},
        {"long", longName, 6, "abc", "abc   "},
        {"long", longName, 2, "abc", "abc"},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        c.shorten(c.maximum, name);
        EXPECT_EQ(name, c.expected) << c.step << " " << c.maximum << " " << c.name;
    }
}

TEST(NameShortening, CommonPhrasesAreReplacedOnceEach) {
    std::string name = "Group Channel Thresh";
    EXPECT_EQ(ReplaceCommonPhrases(name), 11u);
    EXPECT_EQ(name, "Grp Chn Thr");
    name = "Stomp Stomp SideChain Frequency";
    ReplaceCommonPhrases(name);
    EXPECT_EQ(name, "Stmp Stomp SC Frq");
}

TEST(NameShortening, MiddleDotsKeepBothEnds) {
    struct Case {
        std::size_t maximum;
        const char* text;
        std::size_t minimum;
        int code;
        const char* expected;
    };
    const Case cases[] = {
        {8, "abcdefghijkl", 4, 0, "abc..jkl"}, {7, "abcdefghijkl", 4, 0, "ab..jkl"},
        {20, "short", 4, 0, "short"},          {3, "abcdefghijkl", 4, eValueWrongSize, "abcdefghijkl"},
        {1, "abc", 0, eValueWrongSize, "abc"}, {2, "abc", 2, 0, ".."},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(StrShortenWithMdlDots(c.maximum, text, c.minimum), c.code) << c.maximum << " " << c.text;
        EXPECT_EQ(text, c.expected);
    }
}

TEST(NameShortening, CharacterClasses) {
    for (char c : std::string("AEIOUaeiou"))
        EXPECT_TRUE(isVowel(c)) << c;
    for (char c : std::string("yYbz1 "))
        EXPECT_FALSE(isVowel(c)) << c;
    for (char c : std::string("\t\n\r "))
        EXPECT_TRUE(isSpace(c) && isRemovable(c));
    EXPECT_TRUE(isHypen('-') && isRemovable('-') && !isSpace('-'));
    EXPECT_FALSE(isRemovable('_'));
    EXPECT_TRUE(isCapital('A') && isCapital('Z') && !isCapital('a') && !isCapital('@'));
    EXPECT_TRUE(isNumber('0') && isNumber('9') && !isNumber('a') && !isNumber('/'));
}
