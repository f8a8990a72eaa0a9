#pragma once
// Semaphores and the per-object monitor lock.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>

#include "platform/LockOrder.h"
#include "platform/LockRank.h"

namespace platform {

/** A counting semaphore. Waits of up to kSpinLimitNs spin and never sleep in the kernel,
    so that the audio thread may try a lock for 100 ns to 1 us. */
class Semaphore final {
public:
    static constexpr int64_t kSpinLimitNs = 50'000;

    /** A negative count is taken as 0. */
    explicit constexpr Semaphore(int initialCount = 0) : count_(initialCount < 0 ? 0 : initialCount) {
#ifdef TONARO_LOCK_ORDER_CHECKED
        // The deadlock detector forgets a lock that lay here before (a mutex on a stack).
        if (!std::is_constant_evaluated()) lockorder::forgotten(this);
#endif
    }
    /** A count-1 semaphore used as a lock of `kind` in the written lock order (platform/LockRank.h):
        its waits, tries and signals are takes and releases to the check. */
    constexpr Semaphore(int initialCount, [[maybe_unused]] LockKind kind) : Semaphore(initialCount) {
#ifdef TONARO_LOCK_RANKS_CHECKED
        kind_ = kind;
#endif
    }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
#ifdef TONARO_LOCK_ORDER_CHECKED
    /** A semaphore held as a lock is forgotten by the deadlock detector with it: a lock made
        later at the same address (on a stack) starts without its orders. */
    ~Semaphore() {
        if (heldAsLock_.load(std::memory_order_relaxed)) lockorder::forgotten(this);
    }
    void noteHeldAsLock() { heldAsLock_.store(true, std::memory_order_relaxed); }
#else
    void noteHeldAsLock() {}
#endif

    /** Blocks until taken. */
    void wait() {
        aboutToTake();
        if (!tryTake()) waitAtMost(-1);
        taken();
    }
    /** Waits at most `timeoutNs` (negative: no limit); answers whether it was taken. Audio
        thread when the timeout is at most kSpinLimitNs. */
    bool wait(int64_t timeoutNs) {
        if (timeoutNs < 0) aboutToTake(); // a wait with a limit hangs nothing
        if (!waitAtMost(timeoutNs)) return false;
        taken();
        return true;
    }
    /** Audio thread. Takes it if free now. */
    bool tryWait() {
        if (!tryTake()) return false;
        taken();
        return true;
    }
    /** Audio thread. Releases one count, waking a waiter. */
    void signal() {
#ifdef TONARO_LOCK_RANKS_CHECKED
        if (kind_ != LockKind::kNone) lockrank::released(this);
#endif
        int32_t c = 0;
        if (!count_.compare_exchange_strong(c, 1, std::memory_order_release, std::memory_order_relaxed))
            signalFrom(c);
    }

private:
    bool tryTake() {
        int32_t c = count_.load(std::memory_order_relaxed);
        while (c > 0)
            if (count_.compare_exchange_weak(c, c - 1, std::memory_order_acquire, std::memory_order_relaxed))
                return true;
        return false;
    }
    bool waitAtMost(int64_t timeoutNs);
    /** signal() when the count was not 0: `c` is its last value seen. */
    void signalFrom(int32_t c);
    bool takeAfterSleeping();
#ifdef TONARO_LOCK_RANKS_CHECKED
    void aboutToTake() const {
        if (kind_ != LockKind::kNone) lockrank::aboutToTake(kind_, this);
    }
    void taken() const {
        if (kind_ != LockKind::kNone) lockrank::taken(kind_, this);
    }
#else
    void aboutToTake() const {}
    void taken() const {}
#endif

    // Free count when > 0; 0 when none is free; -1 when none is free and a waiter may
    // sleep on the futex. signal() touches nothing after its atomic update but the futex
    // word's address, so a waiter may destroy the semaphore as soon as it is taken.
    std::atomic<int32_t> count_;
#ifdef TONARO_LOCK_ORDER_CHECKED
    std::atomic<bool> heldAsLock_{false};
#endif
#ifdef TONARO_LOCK_RANKS_CHECKED
    // After the count: the deadlock annotations name the semaphore by its address, the count's, so
    // that a take annotated as a read lock acquires what the count's release stored.
    LockKind kind_ = LockKind::kNone;
#endif
};

/** Holds a semaphore for a scope (count-1 semaphores used as mutexes), a lock the deadlock
    detector of the ThreadSanitizer build sees (platform/LockOrder.h). */
class SemaphoreGuard final {
public:
    explicit SemaphoreGuard(Semaphore& s) : s_(s) {
        s_.noteHeldAsLock();
        lockorder::aboutToTake(&s_);
        s_.wait();
        lockorder::taken(&s_);
    }
    ~SemaphoreGuard() {
        lockorder::released(&s_);
        s_.signal();
    }
    SemaphoreGuard(const SemaphoreGuard&) = delete;
    SemaphoreGuard& operator=(const SemaphoreGuard&) = delete;

private:
    Semaphore& s_;
};

/** The lock of an object's monitor: recursive, one per owner object; of a kind of the written
    lock order where one is given (platform/LockRank.h). */
class MonitorLock final {
public:
    MonitorLock() = default;
    explicit MonitorLock([[maybe_unused]] LockKind kind) {
#ifdef TONARO_LOCK_RANKS_CHECKED
        kind_ = kind;
#endif
    }
    MonitorLock(const MonitorLock&) = delete;
    MonitorLock& operator=(const MonitorLock&) = delete;

    void lock() {
#ifdef TONARO_LOCK_RANKS_CHECKED
        lockrank::aboutToTake(kind_, this);
#endif
        mutex_.lock();
#ifdef TONARO_LOCK_RANKS_CHECKED
        lockrank::taken(kind_, this);
#endif
    }
    bool try_lock() {
        if (!mutex_.try_lock()) return false;
#ifdef TONARO_LOCK_RANKS_CHECKED
        lockrank::taken(kind_, this);
#endif
        return true;
    }
    void unlock() {
#ifdef TONARO_LOCK_RANKS_CHECKED
        if (kind_ != LockKind::kNone) lockrank::released(this);
#endif
        mutex_.unlock();
    }

private:
    std::recursive_mutex mutex_;
#ifdef TONARO_LOCK_RANKS_CHECKED
    LockKind kind_ = LockKind::kNone;
#endif
};
using MonitorGuard = std::lock_guard<MonitorLock>;

} // namespace platform
