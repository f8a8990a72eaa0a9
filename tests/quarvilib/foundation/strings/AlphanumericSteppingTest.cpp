#include "quarvilib/foundation/strings/AlphanumericStepping.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>

using namespace qrQuarviV12_6_0_140;

TEST(AlphanumericStepping, CharactersStepThroughLettersAndDigits) {
    struct Case {
        char (*step)(char);
        char from;
        char to;
    };
    const Case cases[] = {
        {NextAlphanumeric, '9', 'A'},    {NextAlphanumeric, 'Z', 'a'}, {NextAlphanumeric, 'z', '0'},
        {NextAlphanumeric, 'a', 'b'},    {NextAlphanumeric, ' ', '0'}, {NextAlphanumeric, '\x7F', '0'},
        {NextAlphanumeric, '\xE9', '0'}, {PrevAlphanumeric, '0', 'z'}, {PrevAlphanumeric, 'A', '9'},
        {PrevAlphanumeric, 'a', 'Z'},    {PrevAlphanumeric, 'b', 'a'}, {PrevAlphanumeric, '@', '?'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.step(c.from), c.to) << c.from;
}

TEST(AlphanumericStepping, CodesStepOneOrAllCharacters) {
    struct Case {
        const char* code;
        int index; // -1: all four
        int count;
        const char* expected;
    };
    const Case cases[] = {
        {"aaaa", 0, 1, "baaa"},  {"zzzz", 3, 1, "zzz0"},  {"0000", -1, -1, "zzzz"}, {"abcd", 5, 1, "abcd"},
        {"abcd", -1, 0, "abcd"}, {"abcd", 1, 62, "abcd"}, {"abcd", 1, -62, "abcd"}, {"aaaa", -1, 63, "bbbb"},
        {"a a ", 1, 1, "a0a "},  {"9zZ0", -1, 1, "A0a1"},
    };
    for (const Case& c : cases) {
        const ZCFourCC code(c.code);
        const ZCFourCC stepped = c.index < 0 ? OffsetOSTypeAlphanumerically(code, c.count)
                                             : OffsetOSTypeAlphanumerically(code, c.index, c.count);
        EXPECT_STREQ(stepped.GetString().c_str(), c.expected) << c.code << " " << c.index << " " << c.count;
    }
    // Any count costs a bounded number of steps and lands on a letter or digit.
    for (int count : {INT_MAX, INT_MIN}) {
        const ZCFourCC stepped = OffsetOSTypeAlphanumerically(ZCFourCC("a a "), count);
        for (char c : std::string(stepped.GetString().c_str()))
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
    }
}
