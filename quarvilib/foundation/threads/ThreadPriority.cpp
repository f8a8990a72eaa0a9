/*
 * Maps the framework's priorities to a scheduling policy, scaling the real-time ones to the
 * system's maximum.
 */
#include "quarvilib/foundation/threads/ThreadPriority.h"

#include <sched.h>

namespace qrQuarviV12_6_0_140::qrThread {

namespace {

int maximumRealTimePriority() {
    static const int maximum = sched_get_priority_max(SCHED_FIFO);
    return maximum;
}

ThreadSchedule realTimeSchedule(int permille) {
    const int maximum = maximumRealTimePriority();
    // Adding 500 rounds to the nearest step: with a maximum of 99, 200 gives 20 (from 19.8) and
    // 800 gives 79 (from 79.2).
    const int priority = (maximum * permille + 500) / 1000;
    return {SCHED_FIFO, priority, maximum > 0 ? double(priority) / maximum : 0.0};
}

} // namespace

ThreadSchedule MapThreadPriority(ThreadPriority priority) {
    switch (priority) {
    case eThreadPriorityHigh:
        return realTimeSchedule(200);
    case eThreadPriorityRealTime:
        return realTimeSchedule(800);
    default:
        return {SCHED_OTHER, 0, 0.0};
    }
}

} // namespace qrQuarviV12_6_0_140::qrThread
