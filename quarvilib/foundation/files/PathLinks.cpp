/*
 * Tests, resolves and creates POSIX symbolic links through lstat, realpath and symlink, while the
 * other link and alias calls are stubs that ignore their arguments. Two checks work together:
 * IsPOSIXSymlink looks at the entry itself, and DoesFileExist follows links, so a true first
 * answer with a false second one means a dangling link. References made here are handed to the
 * caller or disposed before returning.
 */
#include "quarvilib/foundation/files/PathLinks.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include "quarvilib/foundation/errors/ConvertErrorPOSIX.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/FileSystemObjects.h"
#include "quarvilib/foundation/files/PathRefs.h"
#include "quarvilib/foundation/files/ZTPathType.h"

namespace qrQuarviV12_6_0_140::FM {

bool IsFileSystemLink(const ZTPathType*) {
    return false;
}

int32_t ResolveFileSystemLink(const ZTPathType*, ZTPathType*&) {
    return eNoErr;
}

int32_t CreateFileSystemLink(const ZTPathType*, ZECreateFlags, ZTPathType*&, const char*) {
    return eNoErr;
}

bool IsMacAlias(const ZTPathType*) {
    return false;
}

int32_t ResolveMacAlias(const ZTPathType*, ZTPathType*&) {
    return eNoErr;
}

bool IsPOSIXSymlink(const ZTPathType* ref) {
    struct stat info {};
    return ref && ::lstat(ref->path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

int32_t ResolvePOSIXSymlink(const ZTPathType* link, ZTPathType*& target) {
    target = nullptr;
    if (!link) return eMemNullPointer;
    if (!IsPOSIXSymlink(link)) return eFMIsNoAFileSystemLink;
    // The entry is known to be a link by now, so a failed existence check can only concern what it
    // leads to.
    if (!DoesFileExist(link)) return eFMSymlinkBroken;
    char resolved[PATH_MAX];
    if (!::realpath(link->path.c_str(), resolved)) return eFMSymlinkBroken;
    return CreatePathRefFromString(resolved, target, true);
}

int32_t CreatePOSIXSymlink(const ZTPathType* target, ZECreateFlags flags, const ZTPathType* link) {
    if (!target || !link) return eMemNullPointer;
    if (!DoesFileExist(target)) return eFMFileNotFound;
    // The second test catches a dangling link, which DoesFileExist alone would report as a free
    // path.
    if (DoesFileExist(link) || IsPOSIXSymlink(link)) {
        if (flags == 0) return eNoErr;
        if (flags == 1) return eFMFileAllreadyExists;
        if (const int32_t removed = DeleteFileSystemObject(link); removed != eNoErr) return removed;
    }
    ZTPathType* parent = nullptr;
    // The parent comes from the text alone: "/a/b" joined with ".." becomes "/a".
    if (const int32_t made = CreatePathRef(link, "..", parent); made != eNoErr) return made;
    const int32_t folder = CreateFolder(parent);
    // Disposed before the result is tested, so the failing path does not leak it.
    DisposePathRef(parent);
    if (folder != eNoErr) return folder;
    if (::symlink(target->path.c_str(), link->path.c_str()) != 0) return ConvertErrorPOSIX(errno);
    return folder;
}

} // namespace qrQuarviV12_6_0_140::FM
