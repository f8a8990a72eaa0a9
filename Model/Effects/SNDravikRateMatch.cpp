/*
 * Moves filter coefficients to another frame length by turning them into poles, raising the poles
 * to the power of the ratio and turning them back.
 */
#include "Model/Effects/SNDravikRateMatch.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace tonaro {

float dravikOnePoleAt(float c, float ratio) {
    if (ratio == 1.0f) return c;
    return float(1.0 - std::pow(1.0 - double(c), double(ratio)));
}

namespace {

std::complex<double> movedPole(std::complex<double> z, double ratio) {
    return std::abs(z) == 0.0 ? z : std::pow(z, ratio);
}

} // namespace

SNDravikTwoPole dravikTwoPoleAt(SNDravikTwoPole design, float ratio) {
    if (ratio == 1.0f) return design;
    // z^2 - trace z + det = 0
    const double det = 1.0 - double(design.d);
    const double trace = 2.0 - double(design.d) - double(design.g);
    const std::complex<double> root = std::sqrt(std::complex<double>(trace * trace - 4.0 * det, 0.0));
    // d 0.75 and g 0.25 have a double pole at 0.5; ratio 0.5 moves it to 0.707, giving d 0.5 and g
    // 0.086.
    const std::complex<double> z1 = movedPole(0.5 * (trace + root), ratio);
    const std::complex<double> z2 = movedPole(0.5 * (trace - root), ratio);
    const double d = 1.0 - (z1 * z2).real();
    const double g = ((1.0 - z1) * (1.0 - z2)).real();
    return {float(d), float(g)};
}

SNDravikStateVariable dravikStateVariableAt(SNDravikStateVariable design, float ratio) {
    if (ratio == 1.0f) return design;
    const SNDravikTwoPole moved = dravikTwoPoleAt({design.f * design.q, design.f * design.f}, ratio);
    // Rounding may leave g just below 0, which sqrt must not see; when f is 0 the design's q is
    // kept, as d / f has no value.
    const float f = std::sqrt(std::max(moved.g, 0.0f));
    return {f, f > 0.0f ? moved.d / f : design.q};
}

} // namespace tonaro
