/*
 * Starts, joins, stops and identifies threads through a ThreadState shared by the handles and the
 * thread itself. StartThread passes that state in a heap record to ThreadWrapper, which keeps it
 * in a thread-local, runs the function and marks the state ended on the way out. RequestStop only
 * sets a flag that the running function has to poll; KillThread builds on it, then on the end
 * mark, and cancels last. Joining goes through the state's joinLock, so several handles can ask
 * for the same result.
 */
#include "quarvilib/foundation/threads/ThreadFunctions.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <memory>
#include <new>

#include <pthread.h>
#include <sched.h>

#include "platform/HostTime.h"
#include "platform/Thread.h"
#include "quarvilib/foundation/threads/ThreadState.h"

namespace qrQuarviV12_6_0_140::qrThread {

namespace {

constexpr double kCooperativeStopSeconds = 1.0;

/** Holds the calling thread's state and marks it ended when the thread exits. */
struct CurrentThread {
    std::shared_ptr<ThreadState> state;
    ~CurrentThread() {
        if (state) state->markEnded();
    }
};
// Empty on a thread that StartThread did not start, until GetCurrentThreadRef fills it. It keeps
// the state alive while the thread runs, even when every handle is gone.
thread_local CurrentThread tCurrent;

/** What travels to the new thread; freed by the thread before it runs the function. */
struct StartRecord {
    ThreadFunction function;
    void* argument;
    std::shared_ptr<ThreadState> state;
    /** Set when the thread had to start without its real-time policy. */
    double raiseFraction;
};

/** Marks the thread ended also when it is cancelled (the cancel unwinds through this frame). */
struct EndMark {
    ThreadState& state;
    ~EndMark() { state.markEnded(); }
};

void* ThreadWrapper(void* raw) {
    auto* record = static_cast<StartRecord*>(raw);
    // Everything is taken out of the record before it is deleted, because a cancelled function
    // would never come back to free it.
    const ThreadFunction function = record->function;
    void* const argument = record->argument;
    const double raiseFraction = record->raiseFraction;
    tCurrent.state = std::move(record->state);
    delete record;
    if (raiseFraction > 0) platform::setCurrentThreadPriority(raiseFraction);
    // The referenced state outlives this frame, since tCurrent holds it until the thread's own
    // exit. Its destructor then marks the end a second time, which changes nothing.
    EndMark endMark{*tCurrent.state};
    // The int travels inside the pointer-sized exit value; JoinThread converts it back the same
    // way.
    return reinterpret_cast<void*>(intptr_t(function(argument)));
}

/** Creates the thread; answers the pthread result. */
int createThread(pthread_t& id, const ThreadSchedule* schedule, StartRecord* record) {
    if (!schedule) return pthread_create(&id, nullptr, ThreadWrapper, record);
    pthread_attr_t attributes;
    int result = pthread_attr_init(&attributes);
    if (result != 0) return result;
    sched_param parameter{};
    parameter.sched_priority = schedule->priority;
    // Without this the new thread would inherit its creator's scheduling, and the policy and
    // priority set below would be ignored.
    result = pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    if (result == 0) result = pthread_attr_setschedpolicy(&attributes, schedule->policy);
    if (result == 0) result = pthread_attr_setschedparam(&attributes, &parameter);
    // On success the new thread owns the record; on any failure it stays with the caller.
    if (result == 0) result = pthread_create(&id, &attributes, ThreadWrapper, record);
    pthread_attr_destroy(&attributes);
    return result;
}

} // namespace

ThreadHandle StartThread(ThreadFunction function, void* argument, ThreadPriority priority) {
    std::shared_ptr<ThreadState> state;
    StartRecord* record = nullptr;
    try {
        state = std::make_shared<ThreadState>();
        record = new StartRecord{function, argument, state, 0.0};
    } catch (const std::bad_alloc&) {
        return {};
    }
    const ThreadSchedule schedule = MapThreadPriority(priority);
    const bool defaultAttributes = priority == eThreadPriorityDefault;
    pthread_t id{};
    int result = createThread(id, defaultAttributes ? nullptr : &schedule, record);
    // A refused real-time policy started no thread, so the record is still ours and can be reused.
    // The fraction has to be stored before the second attempt, because the thread may read it at
    // once.
    if (result == EPERM && schedule.policy != SCHED_OTHER) {
        record->raiseFraction = schedule.fraction;
        result = createThread(id, nullptr, record);
    }
    if (result != 0) {
        delete record;
        return {};
    }
    state->id = id;
    // Set only after a successful start: a state dropped on a failure path above must not detach a
    // thread that does not exist.
    state->joinable = true;
    return ThreadHandle(std::move(state));
}

bool JoinThread(const ThreadHandle& handle, int* result, unsigned /*timeout*/) {
    ThreadState* state = handle.state().get();
    if (!state) return false;
    // The lock is held across the whole join, as joining one pthread twice is undefined. A second
    // caller waits here, then finds joined set and takes the stored result.
    std::lock_guard<std::mutex> joining(state->joinLock);
    if (!state->joined) {
        void* exitValue = nullptr;
        if (pthread_join(state->id, &exitValue) != 0) return false;
        state->joined = true;
        state->hasResult = exitValue != PTHREAD_CANCELED;
        state->result = int(reinterpret_cast<intptr_t>(exitValue));
    }
    // For a cancelled thread the caller's variable keeps its old value, though the answer is still
    // true.
    if (result && state->hasResult) *result = state->result;
    return true;
}

bool ThreadHandle::OSDependent::JoinThread(const ThreadHandle& handle, int* result, unsigned timeout) {
    return qrThread::JoinThread(handle, result, timeout);
}

void RequestStop(const ThreadHandle& handle) {
    if (ThreadState* state = handle.state().get()) state->stopRequested = true;
}

bool IsStopRequested() {
    // Relaxed order is enough because the flag stands alone and publishes no other data. A thread
    // without a state answers false.
    return tCurrent.state && tCurrent.state->stopRequested.load(std::memory_order_relaxed);
}

bool KillThread(const ThreadHandle& handle) {
    ThreadState* state = handle.state().get();
    if (!state) return false;
    RequestStop(handle);
    // The end mark comes shortly before the real exit, so this join waits only for the rest of the
    // thread's shutdown.
    if (state->waitEnded(kCooperativeStopSeconds)) return JoinThread(handle);
    // True means that the request was accepted, not that the thread is gone. It is not joined
    // here; a later JoinThread or the state's destructor releases it.
    return pthread_cancel(state->id) == 0;
}

void SetMyThreadPriority(ThreadPriority priority) {
    const ThreadSchedule schedule = MapThreadPriority(priority);
    sched_param parameter{};
    parameter.sched_priority = schedule.priority;
    // A failure matters only for a real-time policy, where the platform call raises the thread by
    // the fraction instead.
    if (pthread_setschedparam(pthread_self(), schedule.policy, &parameter) != 0 &&
        schedule.policy != SCHED_OTHER)
        platform::setCurrentThreadPriority(schedule.fraction);
}

ZCThreadRef GetCurrentThreadRef() {
    if (!tCurrent.state) {
        // joinable stays false, so the destructor never detaches a thread that belongs to someone
        // else. Later calls on this thread share the same state.
        tCurrent.state = std::make_shared<ThreadState>();
        tCurrent.state->id = pthread_self();
    }
    return ZCThreadRef(pthread_self(), tCurrent.state);
}

bool IsThreadExists(const ZCThreadRef& thread) {
    return thread.isRunning();
}

void sleep(long long microseconds) {
    if (microseconds < 1) return;
    timespec remaining{time_t(microseconds / 1'000'000), long(microseconds % 1'000'000) * 1000};
    // nanosleep writes the time left back into remaining, so a signal interrupts the sleep without
    // restarting it from the full length.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

void sleep_milliseconds(long long milliseconds) {
    sleep(milliseconds * 1000);
}

void yield() {
    sched_yield();
}

int64_t now() {
    return platform::unixSeconds();
}

} // namespace qrQuarviV12_6_0_140::qrThread
