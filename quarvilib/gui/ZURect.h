#pragma once

namespace qrQuarviV12_6_0_140 {

/** A rectangle by its four edges (used over short, int and double). */
template <typename T> struct ZURect {
    T top{};
    T left{};
    T bottom{};
    T right{};
};

} // namespace qrQuarviV12_6_0_140
