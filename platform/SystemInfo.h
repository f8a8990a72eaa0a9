#pragma once
// Facts about the machine and this process: machine name, CPU count, CPU times and memory.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/** Tick counters of one CPU since boot. */
struct CpuTicks {
    uint64_t user = 0;
    uint64_t system = 0;
    uint64_t idle = 0;
    uint64_t nice = 0;
};

/** CPU time this process used, in milliseconds. */
struct ProcessCpuTimes {
    uint64_t userMs = 0;
    uint64_t systemMs = 0;
};

class SystemInfo final {
public:
    /** The `machine` field of the system name ("x86_64"). */
    static std::string machineName();
    /** Number of CPUs online; at least 1. */
    static uint32_t cpuCount();
    /** One entry per CPU from /proc/stat; nullopt when it cannot be read. */
    static std::optional<std::vector<CpuTicks>> perCpuTicks();
    /** nullopt when the query fails. */
    static std::optional<ProcessCpuTimes> processCpuTimes();
    /** Wall-clock time in whole milliseconds since the epoch. */
    static uint64_t wallClockMs();
    static uint32_t processId();
    /** The process's virtual size in bytes (/proc/self/statm); nullopt when it cannot be read. */
    static std::optional<uint64_t> processVirtualBytes();
    /** The machine's physical memory in bytes; 0 when unknown. */
    static uint64_t physicalMemoryBytes();
};

} // namespace platform
