#include "platform/HostTime.h"

#include <atomic>
#include <ctime>

namespace platform {
namespace {

std::atomic<Clock*> gClock{nullptr};

uint64_t readClock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return uint64_t(ts.tv_sec) * 1'000'000'000ull + uint64_t(ts.tv_nsec);
}

uint64_t systemWallMicros() {
    return readClock(CLOCK_REALTIME) / 1000;
}

} // namespace

uint64_t hostTime() {
    if (Clock* clock = gClock.load(std::memory_order_acquire)) return clock->monotonicNanos();
    return readClock(CLOCK_MONOTONIC);
}

Timebase hostTimebase() {
    return {1, 1};
}

double monotonicSeconds() {
    return double(hostTime()) * 1e-9;
}

uint64_t wallClockMicros() {
    if (Clock* clock = gClock.load(std::memory_order_acquire)) return clock->wallMicros();
    return systemWallMicros();
}

uint64_t wallClockMillis() {
    return wallClockMicros() / 1000;
}

int64_t unixSeconds() {
    return int64_t(wallClockMicros() / 1'000'000);
}

void setClockForTesting(Clock* clock) {
    gClock.store(clock, std::memory_order_release);
}

bool clockForTestingInstalled() {
    return gClock.load(std::memory_order_acquire) != nullptr;
}

} // namespace platform
