#pragma once
// Geometry and colour types that the point and colour arrays need beyond the GUI's own. They
// stand in for the GUI's three-dimensional point and three-channel colour until those exist.

#include <cstdint>

namespace qrQuarviV12_6_0_140::qrGS {

/** A colour of three 8-bit channels. */
struct ZCRGBColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

/** A point in space: h across, v down, z depth. */
template <typename T> struct ZCPoint3D {
    T h{};
    T v{};
    T z{};
};

} // namespace qrQuarviV12_6_0_140::qrGS
