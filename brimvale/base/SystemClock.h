#pragma once
// The monotonic clocks of time stamps and processing-time measurements.

#include <cstdint>

namespace Brimvale {

/** Audio thread. The host's monotonic tick counter. */
uint64_t systemTicks();
/** ticks x 1e-9 x numerator / denominator of the host's tick-to-nanosecond ratio (read once). */
double ticksToSeconds(uint64_t ticks);
/** ticksToSeconds (systemTicks). */
double systemTimeSeconds();

} // namespace Brimvale
