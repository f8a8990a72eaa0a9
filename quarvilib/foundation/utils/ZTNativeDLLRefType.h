#pragma once
// The opaque reference to a loaded library or bundle.

namespace qrQuarviV12_6_0_140 {

/** Never defined: used through a pointer. Two kinds travel under it: a loader handle (from
    LoadDLL) and a bundle reference (from CreateBundleFromPath and GetNativeDLLRefOfFunction);
    each function says which it takes. */
struct ZTNativeDLLRefType;

} // namespace qrQuarviV12_6_0_140
