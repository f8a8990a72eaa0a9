#include "quarvilib/foundation/resources/ResContainerPaths.h"

#include <initializer_list>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/BundlePaths.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/utils/BundleRefs.h"

namespace qrQuarviV12_6_0_140 {
namespace {

bool hasExtension(const FM::ZCStPath& path, std::initializer_list<const char*> extensions) {
    const auto extension = path.GetExtension();
    for (const char* candidate : extensions)
        if (FM::IsSameExtension(extension.c_str(), candidate)) return true;
    return false;
}

bool isFileWith(const FM::ZCStPath& path, std::initializer_list<const char*> extensions) {
    return path.IsFile() && hasExtension(path, extensions);
}

} // namespace

bool IsiOSApp(const FM::ZCStPath& path) {
    return path.IsFolder() && hasExtension(path, {"app"});
}

bool IsNativeContainer(const FM::ZCStPath& path) {
    return IsiOSApp(path);
}

bool IsRSRC(const FM::ZCStPath& path) {
    return isFileWith(path, {"rsrc"});
}

bool IsResDLL(const FM::ZCStPath& path) {
    return isFileWith(path, {"dll", "exe", "kmx3", "dpm", "aaxplugin"});
}

bool IsResLinuxSharedLibrary(const FM::ZCStPath& path) {
    return isFileWith(path, {"so"});
}

int32_t GetResourcesFolderPathFromBundlePath(const FM::ZCStPath& bundle, FM::ZCStPath& folder) {
    folder = FM::ZCStPath(bundle, IsiOSApp(bundle) ? "AppContents/TheResources" : "TheResources");
    return folder.GetErrorCode();
}

int32_t GetActualPathFromInputPath(const FM::ZCStPath& path, uint32_t flags, FM::ZCStPath& folder) {
    if ((flags & kResContainerNativeFlag) == 0 && FM::IsExistingBundle(path))
        return GetResourcesFolderPathFromBundlePath(path, folder);
    return eNoErr;
}

int32_t GetActualPathFromNativeDLLRef(ZTNativeDLLRefType* library, uint32_t flags, FM::ZCStPath& folder) {
    FM::ZCStPath libraryPath;
    const int32_t result = Utils::GetPathToOpenDLL(library, libraryPath);
    if (result == eNoErr) GetActualPathFromInputPath(libraryPath, flags, folder);
    return result;
}

int32_t GetBundlePathFromNativeDLLRef(ZTNativeDLLRefType* library, FM::ZCStPath& bundle) {
    Utils::GetPathToOpenDLL(library, bundle);
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140
