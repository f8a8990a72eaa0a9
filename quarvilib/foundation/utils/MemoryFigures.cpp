#include "quarvilib/foundation/utils/MemoryFigures.h"

#include <algorithm>

#include "platform/SystemInfo.h"

namespace qrQuarviV12_6_0_140::Utils {

int GetVirtualMemoryRawData(uint64_t& total, uint64_t& available, uint64_t& used) {
    const auto virtualBytes = platform::SystemInfo::processVirtualBytes();
    const uint64_t physicalBytes = platform::SystemInfo::physicalMemoryBytes();
    if (!virtualBytes || physicalBytes == 0) return -1;
    used = *virtualBytes;
    total = physicalBytes;
    available = total > used ? total - used : 0;
    return 0;
}

int GetPhysicalMemoryRawData(uint64_t&, uint64_t&, uint64_t&) {
    return -1;
}

int GetNormalizedMemoryUsagePercent(double& percent, bool) {
    uint64_t total = 0, available = 0, used = 0;
    percent = 0;
    if (GetVirtualMemoryRawData(total, available, used) != 0 || total == 0) return 0;
    percent = 100.0 - std::min(100.0 * double(available) / double(total), 100.0);
    return 0;
}

void ReportProcessMemory(std::ostream&) {}

} // namespace qrQuarviV12_6_0_140::Utils
