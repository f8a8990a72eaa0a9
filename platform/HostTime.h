#pragma once
// The host clock: monotonic nanoseconds, with a timebase and a clock tests can replace.

#include <cstdint>

namespace platform {

struct Timebase {
    uint32_t numer;
    uint32_t denom;
};

/** Audio thread. Monotonic host time in nanoseconds (timebase 1/1). */
uint64_t hostTime();
/** Ratio from host ticks to nanoseconds: {1, 1}. */
Timebase hostTimebase();
/** Monotonic seconds since an arbitrary origin (the same clock as hostTime). */
double monotonicSeconds();
/** Wall clock. */
uint64_t wallClockMicros();
uint64_t wallClockMillis();
int64_t unixSeconds();

/** A replaceable source of time for tests. */
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t monotonicNanos() = 0;
    virtual uint64_t wallMicros() = 0;
};

/** A clock that moves only when told. */
class ManualClock final : public Clock {
public:
    explicit ManualClock(uint64_t startNanos = 1'000'000'000, uint64_t wallStartMicros = 0)
        : nanos_(startNanos), wall_(wallStartMicros) {}
    uint64_t monotonicNanos() override { return nanos_; }
    uint64_t wallMicros() override { return wall_; }
    void advanceNanos(uint64_t ns) {
        nanos_ += ns;
        wall_ += ns / 1000;
    }

private:
    uint64_t nanos_;
    uint64_t wall_;
};

/** Replaces both clocks; nullptr restores the system clock. Returns once no thread reads
    the clock replaced, which may then be freed. */
void setClockForTesting(Clock* clock);
/** True while a clock set by setClockForTesting replaces the system clock. */
bool clockForTestingInstalled();

} // namespace platform
