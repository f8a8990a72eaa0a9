#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/SystemInfo.h"

namespace tonaro {

/** Measures the CPU load of the whole system or of this process from the differences of
    the CPU counters between two calls, and answers the previous result for calls less than
    500 ms apart. Not locked: one caller. */
class CpuLoadMeter final {
public:
    /** Where the clock and the counters come from; the system's by default. */
    struct Sources {
        std::function<uint64_t()> nowMs = platform::SystemInfo::wallClockMs;
        std::function<std::optional<std::vector<platform::CpuTicks>>()> cpuTicks =
            platform::SystemInfo::perCpuTicks;
        std::function<std::optional<platform::ProcessCpuTimes>()> processTimes =
            platform::SystemInfo::processCpuTimes;
    };

    static constexpr uint64_t kIntervalMs = 500;

    CpuLoadMeter(uint8_t coreCount, Sources sources);
    /** The meter of the process (the system's counters). */
    static CpuLoadMeter& shared(uint8_t coreCount);

    /** 0..1: true for the mean load of the cores, false for this process. */
    float load(bool system);

private:
    std::optional<float> systemLoad(const std::vector<platform::CpuTicks>& ticks) const;

    uint8_t coreCount_;
    Sources sources_;
    float lastResult_ = 0;
    uint64_t lastMs_ = 0;
    std::vector<platform::CpuTicks> previousTicks_;
    std::optional<platform::ProcessCpuTimes> previousTimes_;
};

} // namespace tonaro
