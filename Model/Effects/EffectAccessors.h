#pragma once
// Calls of an effect's typed setters with a float, shared by the parameter index table and
// the project file's parameter blocks.

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace tonaro::effect_accessors {

/** The value as the setter's argument type: booleans are "not 0", integers are clamped into
    their range (a non-finite value gives 0). */
template <typename A> A as(float v) {
    using T = std::decay_t<A>;
    if constexpr (std::is_same_v<T, bool>) {
        return v != 0.0f;
    } else if constexpr (std::is_integral_v<T>) {
        const float lo = float(std::numeric_limits<T>::lowest()), hi = float(std::numeric_limits<T>::max());
        return T(std::clamp(std::isfinite(v) ? v : 0.0f, lo, hi));
    } else {
        return T(v);
    }
}

template <typename Obj, typename Base, typename A> void callSet(Obj& o, void (Base::*set)(A), float v) {
    (o.*set)(as<A>(v));
}

/** A setter that takes a band or parameter number first. */
template <typename Obj, typename Base, typename A> void callSet(Obj& o, void (Base::*set)(int, A), int arg, float v) {
    (o.*set)(arg, as<A>(v));
}

} // namespace tonaro::effect_accessors
