/*
 * Turns the time spent in recent audio calls into a load figure: record() fills a ring and divides
 * elapsed time by audio length, using a tick length looked up once.
 */
#include "sonvar/core/BlockTiming.h"

#include "platform/HostTime.h"

namespace Sonvar {

double BlockTiming::secondsPerTick() {
    static const double perTick = [] {
        const platform::Timebase base = platform::hostTimebase();
        const double denom = base.denom == 0 ? 1.0 : double(base.denom);
        // Numer over denom is nanoseconds per tick: 125 / 3 gives about 41.67 ns.
        return 1e-9 * double(base.numer) / denom;
    }();
    return perTick;
}

float BlockTiming::record(int64_t durationTicks, int32_t samples, double sampleRate) {
    durations_[index_] = durationTicks;
    samples_[index_] = samples;
    index_ = index_ == kCalls - 1 ? 0 : index_ + 1;

    int64_t totalSamples = 0;
    float totalTicks = 0.0f;
    for (int32_t slot = 0; slot < kCalls; ++slot) {
        totalSamples += samples_[slot];
        totalTicks += float(durations_[slot]);
    }
    // Slots start at zero, so early calls count only what is stored.
    if (totalSamples != 0) {
        // The summed durations are taken in single precision and cut back to whole ticks.
        const auto ticks = int64_t(totalTicks);
        load_ = float(double(ticks) * secondsPerTick() * sampleRate / double(totalSamples));
    }
    return load_;
}

} // namespace Sonvar
