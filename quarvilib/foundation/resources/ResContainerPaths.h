#pragma once
// Container kinds by path, and the resources folder of a bundle or library.

#include <cstdint>

#include "quarvilib/foundation/utils/ZTNativeDLLRefType.h"

namespace qrQuarviV12_6_0_140 {

namespace FM {
class ZCStPath;
}

/** The flag: use the library's own file instead of its bundle. */
constexpr uint32_t kResContainerNativeFlag = 2;

// Kind tests; extensions compare without regard to case.
/** An existing folder with extension "app". */
bool IsiOSApp(const FM::ZCStPath& path);
bool IsNativeContainer(const FM::ZCStPath& path);
/** An existing file with extension "rsrc". */
bool IsRSRC(const FM::ZCStPath& path);
/** An existing file with extension "dll", "exe", "kmx3", "dpm" or "aaxplugin". */
bool IsResDLL(const FM::ZCStPath& path);
/** An existing file with extension "so". */
bool IsResLinuxSharedLibrary(const FM::ZCStPath& path);

/** The bundle + "AppContents/TheResources" for an app, else + "TheResources"; the out path's
    error code. */
int32_t GetResourcesFolderPathFromBundlePath(const FM::ZCStPath& bundle, FM::ZCStPath& folder);
/** The resources folder of an existing bundle unless `flags` has the native flag; otherwise 0
    with the out path untouched. */
int32_t GetActualPathFromInputPath(const FM::ZCStPath& path, uint32_t flags, FM::ZCStPath& folder);
/** The library's folder, then GetActualPathFromInputPath; the library lookup's result. */
int32_t GetActualPathFromNativeDLLRef(ZTNativeDLLRefType* library, uint32_t flags, FM::ZCStPath& folder);
/** The library's folder; always 0. */
int32_t GetBundlePathFromNativeDLLRef(ZTNativeDLLRefType* library, FM::ZCStPath& bundle);

} // namespace qrQuarviV12_6_0_140
