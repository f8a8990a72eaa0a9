#pragma once
// Rectangle helpers of markers and the graphs they move over.

#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140::MarkerGeometry {

/** Left and top inclusive, right and bottom exclusive. */
inline bool Contains(const ZURect<short>& r, ZCPoint2D<short> p) {
    return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

/** Moved by (dx, dy) in 16-bit arithmetic. */
inline ZURect<short> Shifted(const ZURect<short>& r, short dx, short dy) {
    return {short(r.top + dy), short(r.left + dx), short(r.bottom + dy), short(r.right + dx)};
}

} // namespace qrQuarviV12_6_0_140::MarkerGeometry
