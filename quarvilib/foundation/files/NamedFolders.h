#pragma once
// The maker's standard folders, found by indicator name.

#include <cstdint>

namespace qrQuarviV12_6_0_140::FM {

class ZCStPath;

/** The folder of `indicator` inside the Library folder ("MainPluginFolder" is "Quarvi
    Plugins"), into `folder`: 0 when it exists, -1002 when not (the path is still set); -7
    and `folder` unchanged for an indicator outside the table. Nothing is created. */
int32_t GetPathFromIndicator(const char* indicator, ZCStPath& folder);
/** The six indicators of the table and "V12PluginFolder" (which names no folder). */
bool IsValidIndicator(const char* indicator);

} // namespace qrQuarviV12_6_0_140::FM
