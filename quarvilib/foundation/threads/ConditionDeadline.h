#pragma once
// The deadline of a timed wait.

#include <ctime>

namespace qrQuarviV12_6_0_140::qrThread {

/** `now` plus `microseconds` (0 or more), nanoseconds carried into seconds at one second. */
timespec ConditionDeadline(const timespec& now, long long microseconds);

} // namespace qrQuarviV12_6_0_140::qrThread
