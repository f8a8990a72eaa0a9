#pragma once
// Links: the platform's links and aliases (none here) and POSIX symbolic links.

#include <cstdint>

#include "quarvilib/foundation/files/OpenFileRefs.h"

namespace qrQuarviV12_6_0_140::FM {

struct ZTPathType;

/** No path is a link or an alias here: these answer false or 0 and touch nothing. */
bool IsFileSystemLink(const ZTPathType* ref);
int32_t ResolveFileSystemLink(const ZTPathType* link, ZTPathType*& target);
int32_t CreateFileSystemLink(const ZTPathType* target, ZECreateFlags flags, ZTPathType*& link,
                             const char* name);
bool IsMacAlias(const ZTPathType* ref);
int32_t ResolveMacAlias(const ZTPathType* alias, ZTPathType*& target);

/** The path itself (not followed) is a symbolic link. */
bool IsPOSIXSymlink(const ZTPathType* ref);
/** The fully resolved target: -1033 for what is no link, -1034 for a broken one. */
int32_t ResolvePOSIXSymlink(const ZTPathType* link, ZTPathType*& target);
/** Makes `link` point at `target` (which must exist, -1002); an entry already at `link`:
    flags 0 keep it (0), 1 refuse (-1003), 2 replace it. */
int32_t CreatePOSIXSymlink(const ZTPathType* target, ZECreateFlags flags, const ZTPathType* link);

} // namespace qrQuarviV12_6_0_140::FM
