#pragma once
// Conversions between the stream's structures and the plug-in GUI's geometry and colour types.

#include <cstdint>

#include "quarvilib/controls/gs/GSGeometryTypes.h"
#include "quarvilib/controls/gs/GraphicStreamRecords.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"
#include "quarvilib/foundation/utils/ZCSize2D.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140::qrGS {

/** x = left, y = top; the width and height of a short rectangle are computed in 16 bits and
    sign-extended (a width beyond 32767 wraps). */
inline SGSRect ZTRectsToSGSRect(const ZURect<short>& r) {
    return {r.left, r.top, std::int16_t(r.right - r.left), std::int16_t(r.bottom - r.top)};
}
inline SGSRect ToStreamRect(const ZURect<short>& r) { return ZTRectsToSGSRect(r); }
inline SGSRect ToStreamRect(const ZURect<int>& r) {
    return {r.left, r.top, std::int32_t(std::uint32_t(r.right) - std::uint32_t(r.left)),
            std::int32_t(std::uint32_t(r.bottom) - std::uint32_t(r.top))};
}
/** top = y, left = x, bottom = y + h, right = x + w, each cut to 16 bits. */
inline ZURect<short> SGSRectToZTRects(const SGSRect& r) {
    return {std::int16_t(r.y), std::int16_t(r.x), std::int16_t(std::uint32_t(r.y) + std::uint32_t(r.h)),
            std::int16_t(std::uint32_t(r.x) + std::uint32_t(r.w))};
}

inline ZCSize2D<short> SGSSizeToZCSize2Ds(const SGSSize& s) { return {std::int16_t(s.w), std::int16_t(s.h)}; }
inline SGSSize ZCSize2DsToSGSSize(const ZCSize2D<short>& s) { return {s.width, s.height}; }
inline ZCPoint2D<short> SGSLocationToZTPoint2s(const SGSLocation& l) { return {std::int16_t(l.x), std::int16_t(l.y)}; }
inline SGSLocation ZTPoint2sToSGSLocation(const ZCPoint2D<short>& p) { return {p.h, p.v}; }

inline ZCRGBColor SGSRGBAColorToZCRGBColor(const SGSRGBAColor& c) { return {c.red, c.green, c.blue}; }
inline SGSRGBAColor ZCRGBColorToSGSRGBAColor(const ZCRGBColor& c) { return {c.red, c.green, c.blue, 255}; }
inline ZCRGBAColor SGSRGBAColorToZCRGBAColor(const SGSRGBAColor& c) { return {c.red, c.green, c.blue, c.alpha}; }
inline SGSRGBAColor ZCRGBAColorToSGSRGBAColor(const ZCRGBAColor& c) { return {c.red, c.green, c.blue, c.alpha}; }

} // namespace qrQuarviV12_6_0_140::qrGS
