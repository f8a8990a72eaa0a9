#include "platform/HostTime.h"

#include <atomic>
#include <ctime>
#include <optional>
#include <thread>

namespace platform {
namespace {

std::atomic<Clock*> gClock{nullptr};
std::atomic<int> gClockReaders{0}; // threads inside a test clock's read

/** Reads the test clock, if one is set, counted so that replacing it waits for the read. */
template <typename Read>
std::optional<uint64_t> readTestClock(Read read) {
    if (!gClock.load(std::memory_order_acquire)) return std::nullopt;
    gClockReaders.fetch_add(1);
    std::optional<uint64_t> value;
    if (Clock* clock = gClock.load()) value = read(*clock);
    gClockReaders.fetch_sub(1);
    return value;
}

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
    if (auto nanos = readTestClock([](Clock& clock) { return clock.monotonicNanos(); })) return *nanos;
    return readClock(CLOCK_MONOTONIC);
}

Timebase hostTimebase() {
    return {1, 1};
}

double monotonicSeconds() {
    return double(hostTime()) * 1e-9;
}

uint64_t wallClockMicros() {
    if (auto micros = readTestClock([](Clock& clock) { return clock.wallMicros(); })) return *micros;
    return systemWallMicros();
}

uint64_t wallClockMillis() {
    return wallClockMicros() / 1000;
}

int64_t unixSeconds() {
    return int64_t(wallClockMicros() / 1'000'000);
}

void setClockForTesting(Clock* clock) {
    // The clock replaced may be freed on return: a thread still reading it is waited for.
    gClock.store(clock);
    while (gClockReaders.load() != 0)
        std::this_thread::yield();
}

bool clockForTestingInstalled() {
    return gClock.load(std::memory_order_acquire) != nullptr;
}

} // namespace platform
