#pragma once

namespace qrQuarviV12_6_0_140 {

/** A point: h across (x), v down (y) (used over unsigned short, short, int, float and double). */
template <typename T> struct ZCPoint2D {
    T h{};
    T v{};

    bool operator==(const ZCPoint2D&) const = default;
};

} // namespace qrQuarviV12_6_0_140
