#pragma once
// What the framework knows of one thread: its id, whether it still runs, whether it was asked to
// stop, and for a thread it started, whether it was joined.

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace qrQuarviV12_6_0_140::qrThread {

struct ThreadState {
    ThreadState() = default;
    ThreadState(const ThreadState&) = delete;
    ThreadState& operator=(const ThreadState&) = delete;
    /** A thread started by the framework and never joined is detached, so that it is freed. */
    ~ThreadState();

    /** Marks the thread ended and wakes those waiting for it. */
    void markEnded();
    /** Waits until the thread ended or `seconds` passed; true when it ended. */
    bool waitEnded(double seconds);

    pthread_t id{};
    std::atomic<bool> running{true};
    std::atomic<bool> stopRequested{false};
    /** The framework started the thread joinable. */
    bool joinable = false;

    /** Guards running for the waits on ended. */
    std::mutex lock;
    std::condition_variable ended;

    /** Held through a join, so that a thread is joined once. */
    std::mutex joinLock;
    /** Guarded by joinLock. */
    bool joined = false;
    /** Guarded by joinLock: the thread's exit value, once joined and not cancelled. */
    bool hasResult = false;
    int result = 0;
};

} // namespace qrQuarviV12_6_0_140::qrThread
