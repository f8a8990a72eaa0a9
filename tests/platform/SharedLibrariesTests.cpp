/*
 * Checks that a group of shared libraries opens as a whole or not at all, and that the codec
 * libraries enter the process only when their function table is asked for. The process's own
 * memory map is the evidence for the latter.
 */
#include "platform/SharedLibraries.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "platform/FfmpegLibrary.h"
#include "tests/support/FreshProcess.h"

namespace {

// Matches part of a line, so a name without its version suffix is enough.
bool mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(library) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(SharedLibraries, OpenTogetherOrNotAtAllAndFindFunctionsByName) {
    const platform::SharedLibraries libraries{"libz.so.1", "libm.so.6"};
    ASSERT_TRUE(libraries.loaded());
    double (*cosine)(double) = nullptr;
    ASSERT_TRUE(libraries.find(cosine, "cos")); // in the second library
    EXPECT_EQ(cosine(0.0), 1.0);
    // Starts non-null, so the null below shows that a failed find() clears the pointer.
    void (*missing)() = &std::abort;
    EXPECT_FALSE(libraries.find(missing, "no_such_function"));
    EXPECT_EQ(missing, nullptr);

    // The maths library could open alone; cos is still refused because its partner is missing.
    const platform::SharedLibraries partly{"libm.so.6", "libno-such-library.so.1"};
    EXPECT_FALSE(partly.loaded());
    EXPECT_FALSE(partly.find(cosine, "cos"));
}

// In a fresh process: an earlier case of the program may have opened an audio file.
TEST(SharedLibraries, TheCodecLibrariesAreMappedOnlyOnceAskedFor) {
    tonaro::testing::inAFreshProcess([] {
        EXPECT_FALSE(mapped("libavformat")) << "mapped before an audio file was opened";
        const platform::FfmpegFunctions* functions = platform::ffmpegFunctions();
        ASSERT_NE(functions, nullptr);
        EXPECT_NE(functions->avformat_open_input, nullptr);
        EXPECT_NE(functions->swr_convert, nullptr);
        EXPECT_TRUE(mapped("libavformat"));
        // A second call hands out the same table.
        EXPECT_EQ(platform::ffmpegFunctions(), functions);
    });
}
