/*
 * Tracks a thread's end for waiters and releases an unjoined one.
 */
#include "quarvilib/foundation/threads/ThreadState.h"

#include <chrono>

namespace qrQuarviV12_6_0_140::qrThread {

ThreadState::~ThreadState() {
    if (joinable && !joined) pthread_detach(id);
}

void ThreadState::markEnded() {
    std::lock_guard<std::mutex> guard(lock);
    // Changed under the lock, so a waiter cannot miss the notification between testing running and
    // going to sleep.
    running = false;
    ended.notify_all();
}

bool ThreadState::waitEnded(double seconds) {
    std::unique_lock<std::mutex> guard(lock);
    return ended.wait_for(guard, std::chrono::duration<double>(seconds), [this] { return !running; });
}

} // namespace qrQuarviV12_6_0_140::qrThread
