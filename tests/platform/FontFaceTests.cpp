#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "tests/support/Shell.h"

namespace platform {
namespace {

// Run by FontFaces below in a child process whose allocator hands a freed block out again at
// once, as the system's allocator does: each character is measured in a face opened for it
// alone, which the last measurement's face, just released, may have left its address to.
TEST(DISABLED_FontFacesReopened, MeasureAsTheirFilesDo) {
    const char* const names[] = {"Helvetica", "Geneva"};
    std::vector<std::vector<double>> expected;
    for (const char* name : names) {
        auto font = Font::named(name, 12);
        ASSERT_TRUE(font);
        expected.emplace_back();
        for (char c = '!'; c <= '~'; ++c)
            expected.back().push_back(font->widthOfLine(std::string(1, c)));
    }
    for (size_t face = 0; face < 2; ++face)
        for (char c = '!'; c <= '~'; ++c)
            EXPECT_EQ(Font::named(names[face], 12)->widthOfLine(std::string(1, c)),
                      expected[face][size_t(c - '!')])
                << names[face] << " '" << c << "'";
}

TEST(FontFaces, AFaceReopenedAtAFreedFacesAddressMeasuresAsItsOwnFile) {
    char self[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + ":quarantine_size_mb=0";
    int status = -1;
    const std::string output = tonaro::testing::runCommand(
        "ASAN_OPTIONS=" + tonaro::testing::shellQuoted(options) + " " + tonaro::testing::shellQuoted(self) +
            " --gtest_also_run_disabled_tests --gtest_filter='DISABLED_FontFacesReopened.*' 2>&1",
        &status);
    EXPECT_EQ(status, 0) << output;
}

} // namespace
} // namespace platform
