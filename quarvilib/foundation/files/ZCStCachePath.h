#pragma once
// The place where a derived copy of a file is kept: its whole path mirrored below the cache root.

#include "quarvilib/foundation/files/ZCStPath.h"

namespace qrQuarviV12_6_0_140::FM {

/** A path whose reference is the cache location of another path (the cache root, the app's
    Library folder, followed by that path's whole text). */
class ZCStCachePath : public ZCStPath {
public:
    /** -1012 when the source has no usable reference; a failed mapping keeps the source's
        reference with the failure's code. */
    explicit ZCStCachePath(const ZCStPath& source);
    /** A plain copy (no second mapping). */
    ZCStCachePath(const ZCStCachePath& other) = default;
};

/** Sets `out` to a new reference to the cache location of `source`, releasing what `out`
    held (the source's reference, when it held that); -1012 for an invalid source. */
int32_t CreatePathRefToCacheFile(const ZTPathType* source, ZTPathType*& out);

} // namespace qrQuarviV12_6_0_140::FM
