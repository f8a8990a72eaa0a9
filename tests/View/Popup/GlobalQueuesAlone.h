#pragma once
// A wait for the global queues that leaves the main loop unserved: what their tasks hand to
// the main thread is still queued after it.

#include <chrono>
#include <thread>

#include "platform/Dispatch.h"
#include "tests/support/LoadScale.h"

namespace tonaro::test {

/** Test thread, on the main thread. Returns true once no global queue has a task queued or
    running, false after ten seconds (stretched by the load); the main loop is not served. */
inline bool globalQueuesRanAlone() {
    const auto deadline = testing::deadlineIn(10);
    while (!platform::globalQueuesIdleForTesting()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace tonaro::test
