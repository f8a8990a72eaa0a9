/*
 * Turns cumulative CPU counters into a load fraction by subtracting the readings kept from an
 * earlier call. Both branches keep their reading for the next difference, and the timestamp they
 * share moves on only when a reading was obtained.
 */
#include "Model/ViewModels/CpuLoadMeter.h"

#include <algorithm>

namespace tonaro {

CpuLoadMeter::CpuLoadMeter(uint8_t coreCount, Sources sources)
    : coreCount_(std::max<uint8_t>(coreCount, 1)), sources_(std::move(sources)) {}

// The core count of the first call stays; later arguments are ignored.
CpuLoadMeter& CpuLoadMeter::shared(uint8_t coreCount) {
    static CpuLoadMeter meter(coreCount, Sources{});
    return meter;
}

float CpuLoadMeter::load(bool system) {
    const uint64_t now = sources_.nowMs();
    if (now - lastMs_ < kIntervalMs) return lastResult_;
    if (system) {
        const auto ticks = sources_.cpuTicks();
        // The timestamp is left alone here, so the next call tries again at once.
        if (!ticks) return lastResult_;
        if (const auto result = systemLoad(*ticks)) lastResult_ = *result;
        previousTicks_ = *ticks;
    } else {
        const auto times = sources_.processTimes();
        if (!times) return lastResult_;
        const uint64_t used = times->userMs + times->systemMs;
        const uint64_t before = previousTimes_ ? previousTimes_->userMs + previousTimes_->systemMs : 0;
        // 300 ms of CPU time within 1000 ms on 4 cores give 0.075.
        lastResult_ = float(double(used - before) / (double(now - lastMs_) * coreCount_));
        previousTimes_ = times;
    }
    lastMs_ = now;
    return lastResult_;
}

std::optional<float> CpuLoadMeter::systemLoad(const std::vector<platform::CpuTicks>& ticks) const {
    const size_t cores = std::min<size_t>(coreCount_, ticks.size());
    if (cores == 0) return std::nullopt;
    // Without earlier ticks the totals themselves are used, which gives the mean since the
    // counters began.
    const bool hasPrevious = previousTicks_.size() >= cores;
    double sum = 0;
    for (size_t i = 0; i < cores; ++i) {
        const platform::CpuTicks& t = ticks[i];
        uint64_t busy = t.user + t.system + t.nice;
        uint64_t idle = t.idle;
        if (hasPrevious) {
            const platform::CpuTicks& p = previousTicks_[i];
            busy -= p.user + p.system + p.nice;
            idle -= p.idle;
        }
        // A core whose counters did not move adds 0 but still counts in the mean.
        if (busy + idle > 0) sum += double(busy) / double(busy + idle);
    }
    return float(sum / double(cores));
}

} // namespace tonaro
