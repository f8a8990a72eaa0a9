/*
 * Turns a bundle path into a table of callable plug-in functions, all or nothing for the required
 * ones. LoadPlugin drives the steps: it loads the bundle, resolves the names in the map, checks
 * the required slots and only then assigns the pointers. ReusePluginLoader wraps it to keep one
 * loader per path. ExtractLibPath is separate: it derives a library path from a container's record
 * and passes it through CheckedLibraryPath, which refuses everything until SetFrameworksFolder has
 * named a folder.
 */
#include "hostrel/host/ZCPluginLoader.h"

#include <cstdio>
#include <iostream>
#include <mutex>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/utils/CQuarviInfo.h"
#include "quarvilib/scan/TraceScan.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kInfoXMLType = "InfoXML";
constexpr int16_t kInfoXMLID = 1000;

// Guards gFrameworksFolder; GetFrameworksFolder returns a copy made under it, so callers go on
// without holding the lock.
std::mutex gFrameworksLock;
std::filesystem::path gFrameworksFolder;

} // namespace

int32_t GetSymbolNames(const Utils::ZCBundle& bundle, ZCQuarviAPIFuncPtrs::NameMap& names) {
    // Writes each address straight into the map through the reference; the result is 0 even when a
    // name was not found, so LoadPlugin checks the entries itself.
    for (auto& [name, address] : names)
        address = reinterpret_cast<ZTPluginFunction>(bundle.GetFunctionPointerForName(name.c_str()));
    return 0;
}

ZCPluginLoader::ZCPluginLoader() : fLoadMode(globalLoadMode) {
    fTable.InitFuncPtrsAndMap();
}

ZCPluginLoader::~ZCPluginLoader() = default;

int32_t ZCPluginLoader::LoadPlugin(const FM::ZCStPath& bundle) {
    // Binding reads the names that construction and unloading put into the map.
    if (fBundle.GetNativeDLLRef() != nullptr || fTable.GetNameMap().empty()) UnloadPlugin();
    fPluginPath = bundle;
    fMissing.clear();
    fBundle.SetUseCaching((fLoadMode & 2) != 0);
    fBundle.SetReleaseAfterUser((fLoadMode & 1) != 0);
    fLoadStatus = LoadBundle(bundle, fBundle);
    if (fLoadStatus != 0 || !fBundle.IsValidSelf()) return fLoadStatus;
    GetSymbolNames(fBundle, fTable.GetNameMap());
    // A library that lacks a required function would crash at its first call: refuse it whole.
    for (std::size_t slot = 0; slot < ZCQuarviAPIFuncPtrs::kRequiredSlotCount; ++slot) {
        const char* name = ZCQuarviAPIFuncPtrs::SlotName(slot);
        if (fTable.GetNameMap()[ZCFixedString<127>(name)] != nullptr) continue;
        fMissing = name;
        std::printf("Plug-in library %s lacks the function %s\n", bundle.c_str(), name);
        // The code is set after Unload, in the same order as in LoadBundle, so that it is recorded
        // last and BundleNeedsReload sees the failure.
        fBundle.Unload();
        fBundle.SetErrorCode(eFuncPointerNotFound);
        fLoadStatus = eFuncPointerNotFound;
        return fLoadStatus;
    }
    fLoadStatus = 0;
    fTable.AssignFuncPtrsFromMap();
    return fLoadStatus;
}

int32_t ZCPluginLoader::UnloadPlugin(bool) {
    fBundle.Unload();
    // Puts the names back for the next LoadPlugin. fPluginPath is kept, so ReusePluginLoader still
    // matches an unloaded loader by its path and returns kNotLoaded.
    fTable.InitFuncPtrsAndMap();
    fLoadStatus = kNotLoaded;
    return 0;
}

ZTNativeDLLRefType* ZCPluginLoader::GetNativeDLLRef() const {
    return fBundle.IsLoaded() ? fBundle.GetNativeDLLRef() : nullptr;
}

int32_t ZCPluginLoader::LoadBundle(const FM::ZCStPath&, Utils::ZCBundle& bundle) {
    // Reads fPluginPath and not the parameter, so LoadPlugin has to store the path first.
    const int32_t result = bundle.Load(fPluginPath);
    if (result != 0) {
        bundle.Unload();
        bundle.SetErrorCode(result);
    }
    return result;
}

bool ZCPluginLoader::BundleNeedsReload(const Utils::ZCBundle& bundle) {
    return !bundle.IsValidSelf() || bundle.GetErrorCode() != 0;
}

int32_t ZCPluginLoader::ReusePluginLoader(const FM::ZCStPath& bundle, ZCPluginLoader*& loader) {
    const bool tracing = GetTraceScanLevel() > 1;
    if (loader != nullptr && std::string(loader->GetPluginPath().c_str()) != bundle.c_str()) {
        loader->UnloadPlugin();
        delete loader;
        loader = nullptr;
        if (tracing) std::cout << "\tRemoved previous Plugin loader" << std::endl;
    }
    // A loader whose load failed is kept too: asking again for the same path returns the old
    // status without a second attempt.
    if (loader != nullptr) {
        if (tracing) std::cout << "\tPlugin loader already exists for: " << bundle.GetLeaf().c_str() << std::endl;
        return loader->GetLoadStatus();
    }
    loader = new ZCPluginLoader();
    const int32_t status = loader->LoadPlugin(bundle);
    if (tracing)
        std::cout << "\tCreated Plugin loader for: " << bundle.GetLeaf().c_str() << "; err: " << status << std::endl;
    return status;
}

void ZCPluginLoader::SetFrameworksFolder(const std::filesystem::path& folder) {
    const std::lock_guard lock(gFrameworksLock);
    gFrameworksFolder = folder;
}

std::filesystem::path ZCPluginLoader::GetFrameworksFolder() {
    const std::lock_guard lock(gFrameworksLock);
    return gFrameworksFolder;
}

std::filesystem::path ZCPluginLoader::CheckedLibraryPath(const std::filesystem::path& path) {
    const std::filesystem::path folder = GetFrameworksFolder();
    if (folder.empty() || path.empty()) return {};
    std::error_code error;
    const std::filesystem::path canonicalFolder = std::filesystem::weakly_canonical(folder, error);
    if (error) return {};
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (error) return {};
    // Compares whole path components, after links and ".." are resolved. With the folder /a/Lib,
    // /a/Lib/x passes, while /a/Libs/x differs at "Libs" and /a/Lib itself has nothing left after
    // the folder; both give an empty path.
    const auto [folderEnd, pathAt] =
        std::mismatch(canonicalFolder.begin(), canonicalFolder.end(), canonical.begin(), canonical.end());
    if (folderEnd != canonicalFolder.end() || pathAt == canonical.end()) return {};
    return canonical;
}

int32_t ZCPluginLoader::ExtractLibPath(ZTResContainerType* container, FM::ZCStPath& libraryPath) {
    ZTResContainerType* handle = container;
    CQuarviInfo info(handle);
    const int32_t read = info.ReadFromResource(ZCFixedString<31>(kInfoXMLType), kInfoXMLID);
    if (read != 0 || !info.IsValidSelf()) return read;
    FM::ZCStPath containerPath;
    RM::GetContainerPath(container, containerPath);
    std::filesystem::path path(containerPath.c_str());
    // The container's own name uses up the first "..": /a/b/c.rsrc with level 2 and the name L
    // gives /a/b/c.rsrc/../../L, which becomes /a/L.
    for (uint32_t level = 0; level < info.fDynamicPluginLibRelativeLevel; ++level) path /= "..";
    path /= info.fDynamicPluginLibName.c_str();
    const std::filesystem::path checked = CheckedLibraryPath(path);
    if (checked.empty()) return eFMIllegalPathRef;
    libraryPath = FM::ZCStPath(checked.c_str());
    return read;
}

} // namespace qrQuarviV12_6_0_140
