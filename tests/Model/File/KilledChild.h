#pragma once
// A child process for the kill tests: this test program run again on one disabled test,
// which works in a loop and reports each completed step, until the parent kills it.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/LoadScale.h"

extern char** environ;

namespace tonaro::testing {

/** TONARO_KILL_COUNT, or `fallback` when it is not set to a positive number. */
inline int killCountOr(int fallback) {
    const char* count = std::getenv("TONARO_KILL_COUNT");
    return count && std::atoi(count) > 0 ? std::atoi(count) : fallback;
}

class KilledChild {
public:
    /** The descriptor on which the child reports its steps. */
    static constexpr int kReportFd = 3;

    /** Runs the test `testName` with `variable`=`value` in the environment. */
    KilledChild(const std::string& testName, const std::string& variable, const std::string& value) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        readFd_ = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string setting = variable + "=" + value;
        std::vector<std::string> env{setting};
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=" + testName;
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
        if (posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
    }
    ~KilledChild() {
        kill();
        if (readFd_ >= 0) ::close(readFd_);
    }
    KilledChild(const KilledChild&) = delete;
    KilledChild& operator=(const KilledChild&) = delete;

    /** In the child: one step is complete. Ends the child when the parent is gone. */
    static void report() {
        const char byte = 1;
        if (::write(kReportFd, &byte, 1) != 1) std::_Exit(0);
    }
    /** Waits for the next completed step, `timeoutMs` of an idle machine stretched by the load;
        false when the child ended or took longer. */
    bool waitForStep(int timeoutMs) {
        const auto deadline = deadlineIn(timeoutMs / 1000.0);
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd poll{readFd_, POLLIN, 0};
            const int ready = ::poll(&poll, 1, int(std::max<int64_t>(0, left.count())));
            if (ready < 0 && errno == EINTR) continue;
            char byte;
            return ready == 1 && ::read(readFd_, &byte, 1) == 1;
        }
    }
    /** Waits until the child ends by itself; its exit status, -1 when it was killed. */
    int wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
};

/** Starts `kills` children of `testName` with `variable`=`value`, lets each finish one step,
    kills it at a random moment of its next and checks `brokenFile` after each kill (the
    first file that is not whole, empty when all are); the first broken state fails. */
inline void killAtRandomMoments(const std::string& testName, const std::string& variable, const std::string& value,
                                int kills, int stepTimeoutMs, const std::function<std::string()>& brokenFile) {
    std::mt19937 random(std::random_device{}());
    for (int k = 0; k < kills; ++k) {
        KilledChild child(testName, variable, value);
        ASSERT_TRUE(child.waitForStep(stepTimeoutMs)) << value << ": the child did no step, kill " << k;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(child.waitForStep(stepTimeoutMs)) << value << ": kill " << k;
        const auto period = std::chrono::steady_clock::now() - start;
        std::this_thread::sleep_for(std::uniform_int_distribution<int64_t>(0, period.count())(random) *
                                    std::chrono::steady_clock::duration(1));
        child.kill();
        ASSERT_EQ(brokenFile(), "") << value << ": after kill " << k;
    }
}

} // namespace tonaro::testing
