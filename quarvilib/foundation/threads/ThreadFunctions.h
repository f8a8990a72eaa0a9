#pragma once
// Starting, joining and stopping threads, thread identity, sleeping and the wall-clock second.

#include <cstdint>

#include "quarvilib/foundation/threads/ThreadHandle.h"
#include "quarvilib/foundation/threads/ThreadPriority.h"
#include "quarvilib/foundation/threads/ZCThreadRef.h"

namespace qrQuarviV12_6_0_140::qrThread {

using ThreadFunction = int (*)(void* argument);

/** Starts a joinable thread running `function(argument)`; its int result is the thread's exit
    value. Priority 2 keeps the default attributes; other priorities set the mapped schedule, and
    where a real-time policy is not permitted the thread starts with the default policy and
    raises itself as far as it may. A null handle when the thread cannot be created. */
ThreadHandle StartThread(ThreadFunction function, void* argument, ThreadPriority priority);

/** Waits, without a time limit (`timeout` is not used), until the thread ended; stores its result
    in `result` when given (not for a thread that was cancelled). A thread joined before answers
    again with its result. False for a null handle or a failed join. */
bool JoinThread(const ThreadHandle& handle, int* result = nullptr, unsigned timeout = ~0u);

/** Asks the thread to stop; its function sees it through IsStopRequested. */
void RequestStop(const ThreadHandle& handle);
/** True when the calling thread was asked to stop. */
bool IsStopRequested();

/** A last resort, never used by the framework: asks the thread to stop, waits up to a second for
    it to end and joins it; only a thread that goes on running is cancelled. True when the thread
    ended or the cancel request succeeded. */
bool KillThread(const ThreadHandle& handle);

/** Nothing to do on this platform. */
inline void Close(const ThreadHandle&) {}
inline void SetThreadName(const ThreadHandle&, const char*) {}

/** Applies the mapped schedule to the calling thread (priority 2 included: the time-sharing
    policy); where a real-time policy is not permitted, raises the thread as far as it may. */
void SetMyThreadPriority(ThreadPriority priority);

/** The calling thread. The first call on a thread the framework did not start allocates its
    small record. */
ZCThreadRef GetCurrentThreadRef();
/** True while the thread runs; false once it ended or was joined, and for a default reference. */
bool IsThreadExists(const ZCThreadRef& thread);

/** Sleeps; a value below 1 returns at once. */
void sleep(long long microseconds);
void sleep_milliseconds(long long milliseconds);
void yield();
/** Wall-clock seconds since 1970. */
int64_t now();

} // namespace qrQuarviV12_6_0_140::qrThread
