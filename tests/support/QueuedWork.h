#pragma once
// Waiting until the work that earlier code queued has run: the audio thread's hand-overs, the
// global queues' tasks (notices posted with postAsync and postLater among them), the runs that
// coalesced notices wait a display frame for, and the main queue's.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/CoalescedTask.h"
#include "platform/Dispatch.h"
#include "platform/RunLoop.h"
#include "tests/support/LoadScale.h"

namespace tonaro::testing {

/** Test thread. Until `deadline`, serves the main loop (on the main thread) until `ready` holds,
    no global queue has a task queued or running and the main loop has nothing due; answers
    whether that came. */
template <typename Ready>
bool settleQueues(const Ready& ready, std::chrono::steady_clock::time_point deadline) {
    const bool onMain = platform::isMainThread();
    for (;;) {
        // Idle first, drained after: the main-queue work a global task queued is drained then.
        const bool idle = ready() && platform::globalQueuesIdleForTesting();
        const int ran = onMain ? platform::MainLoop::drain() : 0;
        if (idle && ran == 0) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (ran == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

/** Test thread. Returns true once the work queued before the call has run, false when that took
    longer than `seconds` (stretched by the load). A global task may wait for the main thread, so
    the main loop is served meanwhile. The runs delayed a display frame are waited for through a
    marker delayed as long, which the one timer thread hands over after them; work delayed longer
    and serial queues are not waited for. */
inline bool deliverQueuedWork(double seconds = 10) {
    const auto deadline = deadlineIn(seconds);
    platform::handOverRealtimeTasks();
    // The coalesced runs are scheduled from global tasks; the marker goes after them.
    if (!settleQueues([] { return true; }, deadline)) return false;
    auto passed = std::make_shared<std::atomic<bool>>(false);
    platform::DispatchQueue::global().after(platform::CoalescedTask::kDisplayFrame, [passed] { *passed = true; });
    return settleQueues([&] { return passed->load(); }, deadline);
}

/** Test thread. Lets `seconds` pass, as a finger held still: on the main thread the main loop is
    served meanwhile, so work a hold timer hands to it runs when it is due. */
inline void holdFor(std::chrono::duration<double> seconds) {
    if (platform::isMainThread())
        platform::MainLoop::runUntil([] { return false; }, seconds);
    else
        std::this_thread::sleep_for(seconds);
}

/** Test thread. Runs `task` as the app routes a touch: in its place on `queue`, which hands it to
    the main thread and waits for it. The main loop is served meanwhile when the caller is the main
    thread. */
inline void routeOnMain(platform::DispatchQueue& queue, const std::function<void()>& task) {
    std::atomic<bool> ran{false};
    queue.async([&] {
        platform::runOnMainWithoutDeadlocking(task);
        ran = true;
    });
    if (!platform::isMainThread()) {
        queue.sync([] {});
        return;
    }
    while (!platform::MainLoop::runUntil([&] { return ran.load(); }, platform::Seconds(1))) {
    }
}

} // namespace tonaro::testing
