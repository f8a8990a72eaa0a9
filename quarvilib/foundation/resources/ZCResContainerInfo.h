#pragma once
// Where a resource container lives: its paths, kind and library.

#include <cstdint>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZTNativeDLLRefType.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace qrQuarviV12_6_0_140 {

enum ETypeOfContainer : uint32_t { eUnknownType = 0, eBundleContainer = 1, eNativeContainer = 2 };

/** Valid when its error code is 0 (-3005 until a constructor found the container). */
class ZCResContainerInfo : public ZUValidatable {
public:
    ZCResContainerInfo();
    /** From a loaded library: its bundle, or with the native flag the library file itself. */
    ZCResContainerInfo(ZTNativeDLLRefType* library, uint32_t flags);
    /** From a bundle path; -3006 for a path without a bundle extension. */
    ZCResContainerInfo(const FM::ZCStPath& path, uint32_t flags, int32_t mode);
    ZCResContainerInfo(const ZCResContainerInfo& other) = default;

    /** "eUnknownType", "eBundleContainer", "uninitialized container type" (2), else
        "unknown container type". */
    static ZCFixedString<31> TypeOfContainerToText(uint32_t type);

    FM::ZCStPath fInputPath;
    uint32_t fFlags = 0;
    /** Stored and copied, read by nothing. */
    int32_t fMode = 0;
    FM::ZCStPath fResourcesFolderPath;
    FM::ZCStPath fContainerPath;
    uint32_t fContainerType = eUnknownType;
    ZTNativeDLLRefType* fNativeLibrary = nullptr;

private:
    int32_t FromLibrary();
    int32_t FromPath(const FM::ZCStPath& path);
};

} // namespace qrQuarviV12_6_0_140
