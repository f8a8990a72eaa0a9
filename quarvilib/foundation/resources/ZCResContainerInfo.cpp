/*
 * Works out where a resource container lives, starting either from a loaded library or from a
 * path. The constructors run FromLibrary or FromPath inside CatchErrorCodes, so a step that fails
 * through ThrowOnError ends up as a code in fErrorCode instead of leaving the constructor. Until
 * then the object carries the invalid-container code given to its base class. Paths and type are
 * filled step by step, so a failed object may hold some of them.
 */
#include "quarvilib/foundation/resources/ZCResContainerInfo.h"

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/files/BundlePaths.h"
#include "quarvilib/foundation/resources/ResContainerPaths.h"
#include "quarvilib/foundation/utils/BundleRefs.h"

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr int32_t kNotABundle = -2008;

/** A failure whose code is 0 counts as -1. */
int32_t nonZeroFailure(int32_t code) {
    return code == eNoErr ? eGenericErr : code;
}

} // namespace

ZCResContainerInfo::ZCResContainerInfo() : ZUValidatable(eRMInvalidResContainer) {}

ZCResContainerInfo::ZCResContainerInfo(ZTNativeDLLRefType* library, uint32_t flags)
    : ZUValidatable(eRMInvalidResContainer), fFlags(flags), fNativeLibrary(library) {
    fErrorCode = CatchErrorCodes([&] { return FromLibrary(); });
}

ZCResContainerInfo::ZCResContainerInfo(const FM::ZCStPath& path, uint32_t flags, int32_t mode)
    : ZUValidatable(eRMInvalidResContainer), fInputPath(path), fFlags(flags), fMode(mode) {
    fErrorCode = CatchErrorCodes([&] { return FromPath(path); });
    if (fErrorCode != eNoErr) fErrorCode = nonZeroFailure(fErrorCode);
}

int32_t ZCResContainerInfo::FromLibrary() {
    FM::ZCStPath libraryPath;
    ThrowOnError(Utils::GetPathToOpenDLL(fNativeLibrary, libraryPath));
    fInputPath = libraryPath;
    // With the native flag the bundle steps are skipped, so fContainerPath and
    // fResourcesFolderPath stay empty.
    if ((fFlags & kResContainerNativeFlag) != 0) {
        fContainerType = eNativeContainer;
        return eNoErr;
    }
    fContainerPath = libraryPath;
    if (!FM::IsBundlePath(libraryPath)) return kNotABundle;
    ThrowOnError(GetResourcesFolderPathFromBundlePath(libraryPath, fResourcesFolderPath));
    fContainerType = eBundleContainer;
    return eNoErr;
}

int32_t ZCResContainerInfo::FromPath(const FM::ZCStPath& path) {
    // The extension test comes before the flag test, so a path that is no bundle path fails even
    // with the native flag set.
    if (!FM::IsBundlePath(path)) return eRMInvalidNativeResContainer;
    if ((fFlags & kResContainerNativeFlag) != 0) return eNoErr;
    fContainerPath = path;
    ThrowOnError(GetResourcesFolderPathFromBundlePath(path, fResourcesFolderPath));
    fContainerType = eBundleContainer;
    return eNoErr;
}

ZCFixedString<31> ZCResContainerInfo::TypeOfContainerToText(uint32_t type) {
    switch (type) {
    case eUnknownType:
        return "eUnknownType";
    case eBundleContainer:
        return "eBundleContainer";
    case eNativeContainer:
        return "uninitialized container type";
    default:
        return "unknown container type";
    }
}

} // namespace qrQuarviV12_6_0_140
