#pragma once
// Opens a plug-in library at run time and binds the plug-in C API into its function table.
// Main thread, at a unit's start; the bound table is only read afterwards, from any thread.
#include <cstdint>
#include <filesystem>

#include "hostrel/host/HostrelExport.h"
#include "hostrel/host/ZCQuarviAPIFuncPtrs.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/utils/ZCBundle.h"

namespace qrQuarviV12_6_0_140 {

struct ZTResContainerType;
struct ZTNativeDLLRefType;

/** One per instance proxy. A library is never closed while the process runs, so all loaders of
    one path share its image, each with its own table. */
class HOSTREL_API ZCPluginLoader {
public:
    static constexpr int32_t kNotLoaded = -2005;
    /** Bit 0: close the library on unload; bit 1: load through the shared library cache. */
    static inline uint32_t globalLoadMode = 0;

    ZCPluginLoader();
    virtual ~ZCPluginLoader();
    ZCPluginLoader(const ZCPluginLoader&) = delete;
    ZCPluginLoader& operator=(const ZCPluginLoader&) = delete;

    /** Loads Name.framework/Name and binds the table: 0; -1012 without the executable, -2002 when
        it cannot be opened, -2003 when one of the 106 required functions is missing (its name is
        printed; nothing is bound), -2006 when forming the path throws. A loaded loader is unloaded
        first. */
    int32_t LoadPlugin(const FM::ZCStPath& bundle);
    int32_t UnloadPlugin(bool unused = false);
    bool IsLoaded() const { return fLoadStatus == 0; }
    int32_t GetLoadStatus() const { return fLoadStatus; }
    const FM::ZCStPath& GetPluginPath() const { return fPluginPath; }
    ZTNativeDLLRefType* GetNativeDLLRef() const;
    const ZCQuarviAPIFuncPtrs& GetFunctionTable() const { return fTable; }
    /** The name of the required function the last failed load missed; empty otherwise. */
    const ZCFixedString<127>& GetMissingFunction() const { return fMissing; }

    int32_t LoadBundle(const FM::ZCStPath& unused, Utils::ZCBundle& bundle);
    static bool BundleNeedsReload(const Utils::ZCBundle& bundle);

    /** Keeps one loader per bundle path in `loader`: reuses it for the same path, replaces it for
        another; the loader's load status. */
    static int32_t ReusePluginLoader(const FM::ZCStPath& bundle, ZCPluginLoader*& loader);

    /** The folder plug-in libraries are installed in; library paths from resources must lie in it. */
    static void SetFrameworksFolder(const std::filesystem::path& folder);
    static std::filesystem::path GetFrameworksFolder();
    /** The library named by the container's info record ("InfoXML" 1000): the container's path, ".."
        per relative level, the library name, made canonical. -1012 (path left as it was) when
        that path leaves the frameworks folder; else the reading status. */
    static int32_t ExtractLibPath(ZTResContainerType* container, FM::ZCStPath& libraryPath);
    /** The canonical form of `path` when it lies in the frameworks folder; empty otherwise. */
    static std::filesystem::path CheckedLibraryPath(const std::filesystem::path& path);
    static int32_t LoadAndCachePluginQuarvilib(ZTResContainerType*) { return 0; }

private:
    ZCQuarviAPIFuncPtrs fTable;
    uint32_t fLoadMode;
    FM::ZCStPath fPluginPath;
    int32_t fLoadStatus = kNotLoaded;
    Utils::ZCBundle fBundle;
    ZCFixedString<127> fMissing;
};

/** Looks every name of the map up in the bundle's library; 0. */
HOSTREL_API int32_t GetSymbolNames(const Utils::ZCBundle& bundle, ZCQuarviAPIFuncPtrs::NameMap& names);

} // namespace qrQuarviV12_6_0_140
