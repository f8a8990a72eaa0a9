// The tests' own homes: none is left in the temp folder, however the process that made it ended.

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tonaro::testing {
namespace {

/** Makes a home in a forked child that ends at once, with no destructor run; answers its path. */
std::filesystem::path homeOfAnEndedProcess() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        auto* home = new TempHome(); // never destroyed, as in a process ended by _Exit or a signal
        const std::string path = home->path().string();
        [[maybe_unused]] const ssize_t written = write(pipeEnds[1], path.data(), path.size());
        std::_Exit(0);
    }
    close(pipeEnds[1]);
    std::string path;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        path.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return path;
}

TEST(TempHome, AHomeLeftByAnEndedProcessIsRemovedByTheNextOneMadeAndALiveOnesStays) {
    TempHome mine;
    const std::filesystem::path left = homeOfAnEndedProcess();
    ASSERT_FALSE(left.empty());
    ASSERT_TRUE(std::filesystem::is_directory(left)) << "the ended process made its home";
    {
        TempHome next;
        EXPECT_FALSE(std::filesystem::exists(left)) << left << " was left behind";
        EXPECT_TRUE(std::filesystem::is_directory(mine.path())) << "the home of a live process stays";
    }
    EXPECT_TRUE(std::filesystem::is_directory(mine.path()));
}

} // namespace
} // namespace tonaro::testing
