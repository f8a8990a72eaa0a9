#pragma once
// Rounding of the scene graph's pixel arithmetic.

#include <cmath>

namespace tonaro {

/** The value in single precision, rounded to the nearest whole number, ties to even. */
inline float pwRound(double value) {
    return std::nearbyint(float(value));
}

} // namespace tonaro
