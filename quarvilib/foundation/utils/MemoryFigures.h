#pragma once
// The process's memory use against the machine's memory.

#include <cstdint>
#include <iosfwd>

namespace qrQuarviV12_6_0_140::Utils {

/** used: the process's virtual size; total: the machine's physical memory; available: total less
    used, 0 when the process's virtual size exceeds the physical memory. Answers 0, or -1 with the
    outputs unchanged when the figures cannot be read. */
int GetVirtualMemoryRawData(uint64_t& total, uint64_t& available, uint64_t& used);
/** Not available on this platform: -1, the outputs unchanged. */
int GetPhysicalMemoryRawData(uint64_t& total, uint64_t& available, uint64_t& used);
/** 100 - min(100 × available / total, 100) from GetVirtualMemoryRawData; 0 when the figures
    cannot be had. The flag is not used. Answers 0. */
int GetNormalizedMemoryUsagePercent(double& percent, bool physical);
/** Writes nothing on this platform. */
void ReportProcessMemory(std::ostream& out);

} // namespace qrQuarviV12_6_0_140::Utils
