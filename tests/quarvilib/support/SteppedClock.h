#pragma once
// A test clock that moves to any time, backwards too, for the program and the library alike.
#include <atomic>
#include <cstdint>

#include "platform/HostTime.h"

namespace tonaro::testing {

/** Installed for its lifetime; starts at 1000 s. */
class SteppedClock final : public platform::Clock {
public:
    static constexpr double kNanosPerTick = 1e9 / 60.0;

    SteppedClock() { platform::setClockForTesting(this); }
    ~SteppedClock() override { platform::setClockForTesting(nullptr); }
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    uint64_t monotonicNanos() override { return nanos_.load(); }
    uint64_t wallMicros() override { return nanos_.load() / 1000; }

    /** Moves by that many sixtieths of a second (negative: back). */
    void stepTicks(double ticks) { nanos_ = uint64_t(double(nanos_.load()) + ticks * kNanosPerTick); }
    void stepMillis(double ms) { nanos_ = uint64_t(double(nanos_.load()) + ms * 1e6); }

private:
    std::atomic<uint64_t> nanos_{1'000'000'000'000};
};

} // namespace tonaro::testing
