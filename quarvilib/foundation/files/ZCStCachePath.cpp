/*
 * Maps a path to its place in the cache by appending the whole path text to the cache folder. The
 * constructor copies the source first, then has the free function build the new reference beside
 * it and swaps it in only on success.
 */
#include "quarvilib/foundation/files/ZCStCachePath.h"

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/FileErrors.h"

namespace qrQuarviV12_6_0_140::FM {

ZCStCachePath::ZCStCachePath(const ZCStPath& source) : ZCStPath(source) {
    if (!IsValidSelf()) {
        SetErrorCode(eFMIllegalPathRef);
        return;
    }
    if (GetErrorCode() != eNoErr) return;
    ZTPathType* mapped = nullptr;
    const int32_t result = CreatePathRefToCacheFile(GetPathRef(), mapped);
    if (result == eNoErr)
        TakeOver(mapped);
    else {
        DisposePathRef(mapped);
        SetErrorCode(result);
    }
}

int32_t CreatePathRefToCacheFile(const ZTPathType* source, ZTPathType*& out) {
    if (!IsValid(source)) return eFMIllegalPathRef;
    return CatchFileErrors([&]() -> int32_t {
        // The text is taken before `out` is released, since both may be the same reference.
        ZTPathText text;
        GetPathAsPosixString(source, text);
        ZTPathType* root = nullptr;
        if (const int32_t made = CreateSystemFolderPathRef(eUserDomain, eQuarviCacheFolder, root);
            made != eNoErr)
            return made;
        ZTPathType* mapped = nullptr;
        const int32_t joined = CreatePathRef(root, text.c_str(), mapped);
        // The root is needed only for the join, so it goes before the result is checked and
        // neither outcome leaks it.
        DisposePathRef(root);
        if (joined != eNoErr) return joined;
        DisposePathRef(out); // the source's reference when it held that, and never lost
        out = mapped;
        return eNoErr;
    });
}

} // namespace qrQuarviV12_6_0_140::FM
