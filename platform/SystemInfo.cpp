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
        fields >> label >> ticks.user >> ticks.nice >> ticks.system >> ticks.idle;
        if (!fields) return std::nullopt;
        cpus.push_back(ticks);
    }
    if (cpus.empty()) return std::nullopt;
    return cpus;
}

std::optional<ProcessCpuTimes> SystemInfo::processCpuTimes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return std::nullopt;
    auto ms = [](const timeval& t) { return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_usec) / 1000; };
    return ProcessCpuTimes{ms(usage.ru_utime), ms(usage.ru_stime)};
}

uint64_t SystemInfo::wallClockMs() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_usec) / 1000;
}

} // namespace platform
