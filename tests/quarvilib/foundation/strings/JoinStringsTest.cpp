#include "quarvilib/foundation/strings/JoinStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "tests/support/AllocationCounter.h"

using namespace qrQuarviV12_6_0_140;

TEST(JoinStrings, SeparatorsBetweenNeighboursAndLinesOfAGivenLength) {
    using Texts = std::vector<ZCFixedString<31>>;
    struct Case {
        Texts texts;
        const char* separator;
        int perLine; // 0: JoinStrings
        const char* expected;
    };
    const Case cases[] = {
        {{}, ", ", 0, "kept:"},
        {{"a", "b", "c"}, ", ", 0, "kept:a, b, c"},
        {{"a", "b", "c"}, nullptr, 0, "kept:abc"},
        {{"a"}, ", ", 0, "kept:a"},
        {{}, ", ", 2, "kept:"},
        {{"a", "b", "c"}, ", ", 2, "kept:a, b\nc"},
        {{"a", "b", "c", "d"}, ", ", 2, "kept:a, b\nc, d"},
        {{"a", "b", "c"}, ", ", 3, "kept:a, b, c"},
        {{"a", "b", "c"}, ", ", 1, "kept:a\nb\nc"},
        {{"a", "b"}, ", ", 1, "kept:a\nb"},
        {{"a", "b", "c", "d", "e"}, "-", 2, "kept:a-b\nc-d\ne"},
    };
    for (const Case& c : cases) {
        std::string out = "kept:";
        const int code = c.perLine == 0 ? JoinStrings(c.texts, c.separator, out)
                                        : JoinStringsWithLineBreaks(c.texts, c.separator, out, c.perLine);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(out, c.expected) << c.perLine;
    }
}

TEST(JoinStrings, ExhaustedMemoryLeavesTheOutputAsItWas) {
    if (!tonaro::testing::kAllocationsCanBeRefused) GTEST_SKIP() << tonaro::testing::kAllocationsCannotBeRefused;
    const std::vector<ZCFixedString<31>> texts(200, "a fairly long name");
    std::string out = "kept";
    const tonaro::testing::FailingLargeAllocations failing(256);
    EXPECT_EQ(JoinStrings(texts, ", ", out), eMemNewFailed);
    EXPECT_EQ(out, "kept");
}
