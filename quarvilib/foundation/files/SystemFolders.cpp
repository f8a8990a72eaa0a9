/*
 * Gives names to folder domains and system folders by table lookup, and creates the path reference
 * for a system folder. Creation ignores both arguments and passes the platform's library folder to
 * CreatePathRefFromString, whose result code it returns.
 */
#include "quarvilib/foundation/files/SystemFolders.h"

#include <iterator>

#include "platform/Paths.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/PathRefs.h"

namespace qrQuarviV12_6_0_140::FM {
namespace {

// Indexed by enumerator value, so the order must match ZEFoldersDomain.
constexpr const char* kDomainNames[] = {"eSystemDomain", "eLocalDomain", "eUserDomain", "eUserLocalDomain"};

// Must follow the order of ZESystemFolders; an enumerator added in only one place shifts or loses
// names.
constexpr const char* kFolderNames[] = {
    "eSystemFolder",
    "eDesktopFolder",
    "ePreferencesFolder",
    "eQuarviPreferencesFolder",
    "eTemporaryFolder",
    "eTrashFolder",
    "eCurrentFolder",
    "eRootFolder",
    "eLibrariesFolder",
    "eAudioComponentsFolder",
    "eCacheFolder",
    "eQuarviCacheFolder",
    "eAppDataFolder",
    "eQuarviAppDataFolder",
    "eSharedUserDataFolder",
    "eQuarviSharedUserDataFolder",
    "eQuarviScanViewFolder",
    "eQuarviPreferencesFolder2",
    "eQuarviSwivexConfigFolder",
    "eQuarviUserLogsFolder",
    "eQuarviBoostSharedMemoryDir",
    "eAutoLaunchOnStartUpFolder",
    "eKMX3PluginsFolder",
};

template <std::size_t N>
const char* nameAt(const char* const (&names)[N], int32_t value, const char* unknown) {
    // The sign is tested before the cast, and N comes from the table itself: with four domain
    // names, 3 is the last valid value and 4 gives `unknown`.
    return value >= 0 && std::size_t(value) < N ? names[value] : unknown;
}

} // namespace

const char* ZEFoldersDomainName(ZEFoldersDomain domain) {
    return nameAt(kDomainNames, domain, "Unknown Folder Domain");
}

const char* ZESystemFoldersName(ZESystemFolders folder) {
    return nameAt(kFolderNames, folder, "Unknown System Folder");
}

int32_t CreateSystemFolderPathRef(ZEFoldersDomain, ZESystemFolders, ZTPathType*& out) {
    try {
        return CreatePathRefFromString(platform::libraryFolder().c_str(), out, true);
    } catch (...) {
        // libraryFolder can throw before CreatePathRefFromString has cleared `out`, so it is
        // cleared here too.
        out = nullptr;
        return eGenericErr;
    }
}

} // namespace qrQuarviV12_6_0_140::FM
