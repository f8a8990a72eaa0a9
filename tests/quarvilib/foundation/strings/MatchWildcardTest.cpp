#include "quarvilib/foundation/strings/MatchWildcard.h"

#include <gtest/gtest.h>

using namespace qrQuarviV12_6_0_140;

TEST(MatchWildcard, QuestionMarksStarsAndPrefixes) {
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"abc", "abc", true},     {"abc", "a", true},       {"a", "abc", true},    {"abc", "x*", false},
        {"abc", "a*c", true},     {"abc", "a?c", true},     {"abc", "a?d", false}, {"abc", "*", true},
        {"abc", "a*", true},      {"ab", "a*c", true},      {"abxc", "a*c", true}, {"abxd", "a*c", false},
        {"abcde", "a*ce", false}, {"abcde", "a*cde", true}, {"", "abc", true},     {"abc", "", true},
        {nullptr, "a", true},     {"a", nullptr, true},     {"xbc", "abc", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.text, c.pattern), c.matches)
            << (c.text ? c.text : "(null)") << " with " << (c.pattern ? c.pattern : "(null)");
}
