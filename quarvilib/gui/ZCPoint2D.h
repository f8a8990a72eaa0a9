#pragma once

namespace qrQuarviV12_6_0_140 {

/** A point: h across, v down (used over unsigned short, short, int, float and double). */
template <typename T> struct ZCPoint2D {
    T h{};
    T v{};
};

} // namespace qrQuarviV12_6_0_140
