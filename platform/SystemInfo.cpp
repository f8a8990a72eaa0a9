/*
 * Asks the kernel afresh on each call, through libc or text files under /proc. Nothing is cached
 * or shared between the functions, so they need no order of calls. Where a failure is checked, it
 * comes back as nullopt, an empty string, 0 or, for the CPU count, 1.
 */
#include "platform/SystemInfo.h"

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace platform {

std::string SystemInfo::machineName() {
    utsname name{};
    if (uname(&name) != 0) return {};
    return name.machine;
}

uint32_t SystemInfo::cpuCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? uint32_t(count) : 1;
}

std::optional<std::vector<CpuTicks>> SystemInfo::perCpuTicks() {
    std::ifstream stat("/proc/stat");
    if (!stat) return std::nullopt;
    std::vector<CpuTicks> cpus;
    std::string line;
    while (std::getline(stat, line)) {
        // "cpuN user nice system idle ..."; the summary line "cpu " is skipped.
        if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] == ' ') continue;
        std::istringstream fields(line);
        std::string label;
        CpuTicks ticks;
        // The kernel puts nice before system, unlike CpuTicks: "cpu0 100 5 30 900" gives user 100,
        // nice 5, system 30 and idle 900.
        fields >> label >> ticks.user >> ticks.nice >> ticks.system >> ticks.idle;
        // One short row discards the whole result rather than leaving a CPU out.
        if (!fields) return std::nullopt;
        cpus.push_back(ticks);
    }
    if (cpus.empty()) return std::nullopt;
    return cpus;
}

std::optional<ProcessCpuTimes> SystemInfo::processCpuTimes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return std::nullopt;
    // Fractions of a millisecond are cut off: 2 s and 345678 us give 2345.
    auto ms = [](const timeval& t) { return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_usec) / 1000; };
    return ProcessCpuTimes{ms(usage.ru_utime), ms(usage.ru_stime)};
}

uint64_t SystemInfo::wallClockMs() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_usec) / 1000;
}

uint32_t SystemInfo::processId() {
    return uint32_t(getpid());
}

std::optional<uint64_t> SystemInfo::processVirtualBytes() {
    // The first field of statm is the virtual size in pages.
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    if (!(statm >> pages)) return std::nullopt;
    return pages * uint64_t(sysconf(_SC_PAGESIZE));
}

uint64_t SystemInfo::physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 on failure, which must not reach the unsigned product.
    return pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
}

} // namespace platform
