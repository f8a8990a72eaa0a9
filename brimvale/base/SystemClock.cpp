/*
 * Reads the host's tick counter and scales ticks to seconds with a ratio fetched on first use and
 * cached in two atomics.
 */
#include "brimvale/base/SystemClock.h"

#include <atomic>

#include "platform/HostTime.h"

namespace Brimvale {

namespace {

// Zero marks the ratio as not yet read; ticksToSeconds fetches both halves while either one is
// zero.
std::atomic<uint32_t> gNumerator{0};
std::atomic<uint32_t> gDenominator{0};

} // namespace

uint64_t systemTicks() {
    return platform::hostTime();
}

double ticksToSeconds(uint64_t ticks) {
    if (gNumerator.load() == 0 || gDenominator.load() == 0) {
        const platform::Timebase timebase = platform::hostTimebase();
        gNumerator.store(timebase.numer);
        gDenominator.store(timebase.denom);
    }
    return double(ticks) * 1e-9 * double(gNumerator.load()) / double(gDenominator.load());
}

double systemTimeSeconds() {
    return ticksToSeconds(systemTicks());
}

} // namespace Brimvale
