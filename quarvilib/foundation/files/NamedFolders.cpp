/*
 * Maps indicator names to folders below the preferences folder through a fixed table. Both public
 * functions cut the indicator to 63 characters and share folderOf, so they agree on the table's
 * names.
 */
#include "quarvilib/foundation/files/NamedFolders.h"

#include <cstring>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140::FM {
namespace {

struct NamedFolder {
    const char* indicator;
    const char* folder;
};

constexpr NamedFolder kNamedFolders[] = {
    {"MainInstallationFolder", "Quarvi"},      {"MainPluginFolder", "Quarvi Plugins"},
    {"V9PluginFolder", "Quarvi Plugins V9"},   {"ZPAPIShellsFolder", "Quarvi Plugins ZPAPI"},
    {"V10PluginFolder", "Quarvi Plugins V10"}, {"V11PluginFolder", "Quarvi Plugins V11"},
};
// Accepted by IsValidIndicator, but GetPathFromIndicator answers eSomeThingNotInitailzed for it
// because it has no table row.
constexpr const char* kValidWithoutFolder = "V12PluginFolder";

using ZTIndicator = ZCFixedString<63>;

// Compares exactly, including case: "V9PluginFolder" finds "Quarvi Plugins V9", while
// "v9pluginfolder" gives null.
const NamedFolder* folderOf(const ZTIndicator& indicator) {
    for (const NamedFolder& named : kNamedFolders)
        if (std::strcmp(named.indicator, indicator.c_str()) == 0) return &named;
    return nullptr;
}

} // namespace

int32_t GetPathFromIndicator(const char* indicator, ZCStPath& folder) {
    const NamedFolder* named = folderOf(ZTIndicator(indicator));
    if (!named) return eSomeThingNotInitailzed;
    const ZCStPath path(eUserDomain, eQuarviPreferencesFolder, named->folder);
    // Checked before the assignment, so an unusable path leaves the caller's `folder` alone; an
    // unusable path without an error code still answers a failure.
    if (!path.IsUsable()) return path.GetErrorCode() != eNoErr ? path.GetErrorCode() : eGenericErr;
    folder = path;
    return folder.IsExist() ? eNoErr : eFMFileNotFound;
}

bool IsValidIndicator(const char* indicator) {
    const ZTIndicator cut(indicator);
    return folderOf(cut) || std::strcmp(cut.c_str(), kValidWithoutFolder) == 0;
}

} // namespace qrQuarviV12_6_0_140::FM
