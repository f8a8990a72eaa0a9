#pragma once

#include <algorithm>

namespace qrQuarviV12_6_0_140 {

/** A rectangle by its four edges (used over short, int and double); empty unless left < right
    and top < bottom. */
template <typename T> struct ZURect {
    T top{};
    T left{};
    T bottom{};
    T right{};

    bool operator==(const ZURect&) const = default;

    bool IsEmpty() const { return !(left < right && top < bottom); }
    bool IsAllZero() const { return top == T{} && left == T{} && bottom == T{} && right == T{}; }
    T Width() const { return T(right - left); }
    T Height() const { return T(bottom - top); }

    /** Multiplies the four edges by the factor, truncating toward zero. */
    void Scale(double factor) {
        top = T(double(top) * factor);
        left = T(double(left) * factor);
        bottom = T(double(bottom) * factor);
        right = T(double(right) * factor);
    }

    /** True, with the overlap in `out`, when the two rectangles overlap. */
    bool GetIntersection(const ZURect& other, ZURect& out) const {
        const ZURect overlap{std::max(top, other.top), std::max(left, other.left), std::min(bottom, other.bottom),
                             std::min(right, other.right)};
        if (overlap.IsEmpty()) return false;
        out = overlap;
        return true;
    }
};

} // namespace qrQuarviV12_6_0_140
