#pragma once
// The framework's thread priorities and the scheduling they map to.

namespace qrQuarviV12_6_0_140::qrThread {

/** An integer priority; the framework distinguishes 2 (the default), 3 and 4 (real time). */
enum ThreadPriority : int {
    eThreadPriorityDefault = 2,
    eThreadPriorityHigh = 3,
    eThreadPriorityRealTime = 4,
};

/** A scheduling policy with its priority. */
struct ThreadSchedule {
    int policy;
    int priority;
    /** The priority as a fraction of the policy's maximum (0 for the time-sharing policy). */
    double fraction;
};

/** 3: first-in-first-out at (M × 200 + 500) / 1000, 4: the same at (M × 800 + 500) / 1000, where M
    is the policy's maximum priority; any other value: the time-sharing policy at 0. */
ThreadSchedule MapThreadPriority(ThreadPriority priority);

} // namespace qrQuarviV12_6_0_140::qrThread
