/*
 * Turns a relative wait into the absolute time a timed condition wait needs.
 */
#include "quarvilib/foundation/threads/ConditionDeadline.h"

namespace qrQuarviV12_6_0_140::qrThread {

timespec ConditionDeadline(const timespec& now, long long microseconds) {
    constexpr long long kNanosPerSecond = 1'000'000'000;
    if (microseconds < 0) microseconds = 0;
    // With tv_nsec 900,000,000 and 1,200,000 microseconds, nanos is 1,100,000,000: two seconds are
    // added and 100,000,000 nanoseconds remain.
    const long long nanos = (microseconds % 1'000'000) * 1000 + now.tv_nsec;
    timespec deadline{};
    deadline.tv_sec = now.tv_sec + time_t(microseconds / 1'000'000 + nanos / kNanosPerSecond);
    deadline.tv_nsec = long(nanos % kNanosPerSecond);
    return deadline;
}

} // namespace qrQuarviV12_6_0_140::qrThread
