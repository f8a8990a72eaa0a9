#pragma once
// Small helpers that all views use.

#include <functional>

namespace tonaro {

/** Runs the task at once on the main thread, otherwise synchronously on the main queue
    (the caller waits). */
void runOnMainQueueWithoutDeadlocking(const std::function<void()>& task);

} // namespace tonaro
