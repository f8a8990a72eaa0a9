#pragma once
// A bound on a test whose fault is a thread that waits forever: the process ends with a
// message rather than hanging until ctest's timeout.

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/LoadScale.h"

namespace tonaro::testing {

/** Ends the process with exit code 1 and `what` on stderr unless finished() (or the
    destructor) comes within `seconds`, stretched by the load. */
class Watchdog {
public:
    Watchdog(double seconds, std::string what)
        : what_(std::move(what)), thread_([this, deadline = deadlineIn(seconds)] {
              std::unique_lock hold(lock_);
              if (changed_.wait_until(hold, deadline, [this] { return finished_; })) return;
              std::fprintf(stderr, "%s\n", what_.c_str());
              std::fflush(stderr);
              _exit(1);
          }) {}
    ~Watchdog() {
        finished();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void finished() {
        std::lock_guard guard(lock_);
        finished_ = true;
        changed_.notify_all();
    }

private:
    const std::string what_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool finished_ = false; // guarded by lock_
    std::thread thread_;
};

} // namespace tonaro::testing
