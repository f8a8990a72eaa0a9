#pragma once
// Bundles as the loader and the file system see them: the bundle of a path or of a function,
// the folders of open libraries and bundles, version texts.

#include <cstdint>

#include "quarvilib/foundation/utils/ZTNativeDLLRefType.h"

namespace qrQuarviV12_6_0_140 {
class ZCFixedStringBase;
namespace FM {
class ZCStPath;
}
} // namespace qrQuarviV12_6_0_140

namespace qrQuarviV12_6_0_140::Utils {

/** An existing folder with a bundle extension and an Info.plist. */
bool IsBundle(const FM::ZCStPath& path);
/** A bundle reference (one retain) of an existing folder; -4003 when none can be made, the
    reference left alone. */
int32_t CreateBundleFromPath(const FM::ZCStPath& path, ZTNativeDLLRefType*& reference);
/** The bundle around the loaded image that holds `function`: the image file, then up to 129
    folders above it. A retained bundle reference, or null with -2004 (no image, no bundle)
    or -1002 (the image's file is gone). */
int32_t GetNativeDLLRefOfFunction(const void* function, ZTNativeDLLRefType*& reference);
/** Drops one retain of a bundle reference; the last one frees it. Loader handles are ignored. */
void ReduceDLLRetainCount(ZTNativeDLLRefType* reference);
/** The retains of a bundle reference; 0 for anything else. */
int32_t GetDLLRetainCount(ZTNativeDLLRefType* reference);
/** True for a live bundle reference (not a loader handle). */
bool IsBundleReference(const ZTNativeDLLRefType* reference);

/** The app's bundle folder; always 0. */
int32_t GetPathToCurrentApplication(FM::ZCStPath& path);
/** A bundle reference's folder: the path's error code, -1 for anything but a bundle reference. */
int32_t GetPathToOpenAppex(ZTNativeDLLRefType* reference, FM::ZCStPath& path);
/** For a loader handle the folder that holds its library file; for a bundle reference its
    folder. The path's error code; -1 when neither can be had. */
int32_t GetPathToOpenDLL(ZTNativeDLLRefType* reference, FM::ZCStPath& path);
/** The bundle's "CFBundleShortVersionString" (`shortVersion`) or "CFBundleGetInfoString",
    else its "CFBundleVersion"; without any the text is left unchanged. 0, or -1 when the path
    is no bundle folder. */
int32_t GetVersionString(const FM::ZCStPath& bundle, ZCFixedStringBase& text, bool shortVersion);
/** Not kept on this platform: all three 0; always 0. */
int32_t GetVersionNumbers(const void* container, uint8_t& major, uint8_t& minor, uint8_t& bugFix);

} // namespace qrQuarviV12_6_0_140::Utils
