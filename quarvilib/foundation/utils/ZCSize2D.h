#pragma once

namespace qrQuarviV12_6_0_140 {

/** A width and a height (used over unsigned short, unsigned int, int and double). */
template <typename T> struct ZCSize2D {
    T width{};
    T height{};
};

} // namespace qrQuarviV12_6_0_140
