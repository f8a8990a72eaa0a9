#pragma once
// A resource written as a file of its own, for users that need a path (icons, images handed to
// platform interfaces); rewritten only when the resource is newer than the file.

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/ResHandles.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace qrQuarviV12_6_0_140 {
struct ZCResKey;
namespace Utils {
class ZCStConstMemObj;
}
} // namespace qrQuarviV12_6_0_140

namespace qrQuarviV12_6_0_140::RM {

/** The file holds exactly the resource's converted data, with no header. Users test the error
    code: 0 means the cache file is in place. A rewrite goes to a temporary file beside the
    cache file, which is then renamed over it, so a reader sees the old file or the new one,
    never half a file. The file stays on disk when the object goes. */
class ZCStResCacheFile : public ZUValidatable {
public:
    /** At the cache path of the key's theoretical file; a key that resolves nowhere leaves
        the error code of that lookup (-3000) and an empty cache path. */
    ZCStResCacheFile(ZTResContainerType* container, const ZCResKey& key);
    ZCStResCacheFile(ZTResContainerType* container, const FM::ZCStPath& cachePath, const ZCResKey& key);

    bool IsValidSelf() const override { return true; }
    /** Writes the cache file unless it is up to date; the result is also the error code. */
    int CheckAndWriteCacheFile(ZTResContainerType* container, const ZCResKey& key);
    /** The file exists and its last-write time (whole seconds) is later than the resource's. */
    bool DoesCacheFileExistAndUpToDate(ZTResContainerType* container, const ZCResKey& key);
    const FM::ZCStPath& GetCacheFilePath() const { return fCachePath; }

private:
    /** Writes `bytes` beside the cache file and renames it over the cache file. */
    int ReplaceCacheFile(const Utils::ZCStConstMemObj& bytes);

    FM::ZCStPath fCachePath;
};

} // namespace qrQuarviV12_6_0_140::RM
