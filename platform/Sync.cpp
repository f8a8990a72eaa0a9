#include "platform/Sync.h"

#include <climits>
#include <ctime>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/MainThreadBlocking.h"

namespace platform {
namespace {

// The real monotonic clock: spin deadlines must not follow a test clock.
int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

inline void cpuPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Sleeps while *word == expected, at most `timeoutNs` (negative: no limit).
void futexWait(std::atomic<int32_t>* word, int32_t expected, int64_t timeoutNs) {
    timespec ts{};
    timespec* tsp = nullptr;
    if (timeoutNs >= 0) {
        ts.tv_sec = time_t(timeoutNs / 1'000'000'000);
        ts.tv_nsec = long(timeoutNs % 1'000'000'000);
        tsp = &ts;
    }
    syscall(SYS_futex, reinterpret_cast<int32_t*>(word), FUTEX_WAIT_PRIVATE, expected, tsp, nullptr, 0);
}

void futexWakeOne(std::atomic<int32_t>* word) {
    syscall(SYS_futex, reinterpret_cast<int32_t*>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

} // namespace

static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t) && std::atomic<int32_t>::is_always_lock_free);

void Semaphore::signalFrom(int32_t c) {
    while (!count_.compare_exchange_weak(c, c < 0 ? 1 : c + 1, std::memory_order_release,
                                         std::memory_order_relaxed)) {
    }
    if (c < 0) futexWakeOne(&count_);
}

// A waiter that slept takes a count; other sleepers may remain, so the last count leaves
// the "waiters" mark and a remaining count passes the wake-up on.
bool Semaphore::takeAfterSleeping() {
    int32_t c = count_.load(std::memory_order_relaxed);
    while (c > 0) {
        const int32_t next = c == 1 ? -1 : c - 1;
        if (count_.compare_exchange_weak(c, next, std::memory_order_acquire, std::memory_order_relaxed)) {
            if (next > 0) futexWakeOne(&count_);
            return true;
        }
    }
    return false;
}

bool Semaphore::waitAtMost(int64_t timeoutNs) {
    if (tryTake()) return true;
    if (timeoutNs == 0) return false;
    const int64_t start = nowNs();
    const bool forever = timeoutNs < 0;
    const int64_t deadline = forever ? INT64_MAX : start + timeoutNs;

    // Spin phase: the whole wait when it is short, otherwise a brief try before sleeping.
    constexpr int64_t kSpinBeforeSleepNs = 2'000;
    const int64_t spinEnd = start + (!forever && timeoutNs <= kSpinLimitNs ? timeoutNs : kSpinBeforeSleepNs);
    for (;;) {
        for (int i = 0; i < 16; ++i)
            cpuPause();
        if (tryTake()) return true;
        const int64_t now = nowNs();
        if (now >= deadline) return false;
        if (now >= spinEnd) break;
    }

    const MainThreadBlocking blocking("a semaphore");
    bool slept = false;
    for (;;) {
        if (slept ? takeAfterSleeping() : tryTake()) return true;
        int32_t c = count_.load(std::memory_order_relaxed);
        if (c > 0) continue;
        if (c == 0 && !count_.compare_exchange_strong(c, -1, std::memory_order_relaxed)) continue;
        int64_t remaining = -1;
        if (!forever) {
            remaining = deadline - nowNs();
            if (remaining <= 0) return slept ? takeAfterSleeping() : tryTake();
        }
        futexWait(&count_, -1, remaining);
        slept = true;
    }
}

} // namespace platform
