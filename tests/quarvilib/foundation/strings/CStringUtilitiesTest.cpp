#include "quarvilib/foundation/strings/CStringUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace qrQuarviV12_6_0_140;

TEST(ZUSafeStrcpy, CopiesOnlyWithinItsBounds) {
    struct Case {
        const char* source;
        std::size_t size;
        const char* expected;
    };
    const Case cases[] = {
        {"abcdef", 4, "abc"},
        {"ab", 4, "ab"},
        {"abcdef", 1, ""},
        {"abcdef", 0, "untouched"},
        {"abcdef", 256, "untouched"},
        {nullptr, 4, "untouched"},
    };
    for (const Case& c : cases) {
        char destination[300] = "untouched";
        EXPECT_EQ(ZUSafeStrcpy(destination, c.source, c.size), destination);
        EXPECT_STREQ(destination, c.expected) << (c.source ? c.source : "(null)") << " size " << c.size;
    }
    EXPECT_EQ(ZUSafeStrcpy(nullptr, "abc", 4), nullptr);
    char whole[256];
    std::memset(whole, 'x', sizeof whole);
    const std::string longest(300, 'y');
    ZUSafeStrcpy(whole, longest.c_str(), 255);
    EXPECT_EQ(std::strlen(whole), 254u);
    EXPECT_EQ(whole[255], 'x'); // nothing past the size
}

TEST(CompareCaseInsensetive, OrdersUpperCasedTextsThenByLength) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"abc", "ABC", 0}, {"abc", "abd", -1}, {"ABD", "abc", 1}, {"ab", "abc", -1},
        {"abc", "AB", 1},  {"", "", 0},        {"a_", "A^", 1},   {"\xE9", "z", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareCaseInsensetive(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(ZUIsAcceptableCharacters, AcceptsPrintableAsciiOnly) {
    std::string printable;
    for (char c = ' '; c <= '~'; ++c)
        printable += c;
    EXPECT_EQ(ZUIsAcceptableCharacters(printable.c_str()), 0);
    EXPECT_EQ(ZUIsAcceptableCharacters(""), 0);
    EXPECT_EQ(ZUIsAcceptableCharacters(nullptr), 0);
    for (const char* refused : {"tab\there", "del\x7F", "accent\xE9", "line\n"})
        EXPECT_EQ(ZUIsAcceptableCharacters(refused), kUnacceptableCharactersErr) << refused;
}

TEST(StringRemoveNonAlphaNum, KeepsLettersAndDigitsInOrder) {
    char text[] = "a-b c_1!\xE9"
                  "2";
    stringRemoveNonAlphaNum(text);
    EXPECT_STREQ(text, "abc12");
    char empty[] = "";
    stringRemoveNonAlphaNum(empty);
    EXPECT_STREQ(empty, "");
    stringRemoveNonAlphaNum(nullptr);
}
