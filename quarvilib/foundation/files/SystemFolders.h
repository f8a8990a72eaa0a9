#pragma once
// Folder domains and system folders. On this platform every pair names the app's Library folder.

#include <cstdint>

namespace qrQuarviV12_6_0_140::FM {

struct ZTPathType;

enum ZEFoldersDomain : int32_t { eSystemDomain, eLocalDomain, eUserDomain, eUserLocalDomain };

enum ZESystemFolders : int32_t {
    eSystemFolder,
    eDesktopFolder,
    ePreferencesFolder,
    eQuarviPreferencesFolder,
    eTemporaryFolder,
    eTrashFolder,
    eCurrentFolder,
    eRootFolder,
    eLibrariesFolder,
    eAudioComponentsFolder,
    eCacheFolder,
    eQuarviCacheFolder,
    eAppDataFolder,
    eQuarviAppDataFolder,
    eSharedUserDataFolder,
    eQuarviSharedUserDataFolder,
    eQuarviScanViewFolder,
    eQuarviPreferencesFolder2,
    eQuarviSwivexConfigFolder,
    eQuarviUserLogsFolder,
    eQuarviBoostSharedMemoryDir,
    eAutoLaunchOnStartUpFolder,
    eKMX3PluginsFolder
};

/** The enumerator's name; "Unknown Folder Domain" outside the table. */
const char* ZEFoldersDomainName(ZEFoldersDomain domain);
/** The enumerator's name; "Unknown System Folder" outside the table. */
const char* ZESystemFoldersName(ZESystemFolders folder);
/** A new reference to the system folder: the app's Library folder, whatever the pair; 0. */
int32_t CreateSystemFolderPathRef(ZEFoldersDomain domain, ZESystemFolders folder, ZTPathType*& out);

} // namespace qrQuarviV12_6_0_140::FM
