/*
 * Keeps the process-wide trace level that scanning code compares against, and builds the short
 * text that names a component in trace lines.
 */
#include "quarvilib/scan/TraceScan.h"

#include "quarvilib/scan/QuarviComponentInfo.h"
#include "quarvilib/scan/ScanMessages.h"

namespace qrQuarviV12_6_0_140 {

namespace {
uint32_t gTraceScanLevel = 0;
}

uint32_t GetTraceScanLevel() {
    return gTraceScanLevel;
}

void SetTraceScanLevel(uint32_t level) {
    // Reported before the assignment, while the old level is still at hand.
    if (level != gTraceScanLevel) ZSC::EmitMessage("Setting TraceScanLevel from %u to %u\n", gTraceScanLevel, level);
    gTraceScanLevel = level;
}

void CreateDescriptForTraceScan(const QuarviComponentInfo& info, ZCFixedStringBase& out) {
    out.clear();
    out << info.componentType.GetString() << "/" << info.componentSubType.GetString() << ", "
        << info.pluginFilePath.GetLeaf();
}

} // namespace qrQuarviV12_6_0_140
