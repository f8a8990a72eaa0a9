#pragma once
// Rectangles of the plug-in GUI as stream rectangles.

#include <cstdint>

#include "quarvilib/controls/gs/GraphicStreamRecords.h"
#include "quarvilib/gui/ZURect.h"

namespace qrQuarviV12_6_0_140::qrGS {

/** x = left, y = top; the width and height of a short rectangle are computed in 16 bits and
    sign-extended (a width beyond 32767 wraps). */
inline SGSRect ToStreamRect(const ZURect<short>& r) {
    return {r.left, r.top, std::int16_t(r.right - r.left), std::int16_t(r.bottom - r.top)};
}

inline SGSRect ToStreamRect(const ZURect<int>& r) {
    return {r.left, r.top, std::int32_t(std::uint32_t(r.right) - std::uint32_t(r.left)),
            std::int32_t(std::uint32_t(r.bottom) - std::uint32_t(r.top))};
}

} // namespace qrQuarviV12_6_0_140::qrGS
