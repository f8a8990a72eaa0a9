/*
 * Pins the rule for the software rasteriser's thread count and how it reaches LP_NUM_THREADS, the
 * variable Mesa's llvmpipe reads. A count already set is kept, and an absent one is filled in from
 * the number of cores.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/GLContext.h"
#include "platform/SystemInfo.h"

using platform::GLContext;

namespace {

TEST(GLContextThreads, RasteriserThreadsAreHalfTheCoresFromOneToEight) {
    const struct {
        unsigned cores, threads;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {15, 7}, {16, 8}, {17, 8}, {64, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(GLContext::rasteriserThreadsFor(c.cores), c.threads) << c.cores << " cores";
}

TEST(GLContextThreads, TheUsersCountIsKeptAndAMissingOneIsChosen) {
    const char* before = std::getenv("LP_NUM_THREADS");
    // The value is copied because the setenv and unsetenv calls below may invalidate the pointer
    // that getenv returned.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("LP_NUM_THREADS", "3", 1);
    GLContext::chooseRasteriserThreads();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "3");
    unsetenv("LP_NUM_THREADS");
    GLContext::chooseRasteriserThreads();
    const char* chosen = std::getenv("LP_NUM_THREADS");
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(std::string(chosen),
              std::to_string(GLContext::rasteriserThreadsFor(platform::SystemInfo::cpuCount())));
    if (saved)
        setenv("LP_NUM_THREADS", saved->c_str(), 1);
    else
        unsetenv("LP_NUM_THREADS");
}

} // namespace
