/*
 * Evaluates one polynomial for small arguments and a scaled exponential for large ones, both in
 * nested form.
 */
#include "quarvilib/runtime/src/Bessel0.h"

#include <cmath>

namespace qrQuarviV12_6_0_140 {

double Bessel0(double x) {
    // The function is even, so the sign of x can be dropped.
    const double ax = std::fabs(x);
    if (ax < 3.75) {
        const double t = (x / 3.75) * (x / 3.75);
        return 1.0 + t * (3.5156229 + t * (3.0899424 + t * (1.2067492 + t * (0.2659732 + t * (0.0360768 +
                                                                                          t * 0.0045813)))));
    }
    // Here ax is at least 3.75, so t stays at or below 1 and the division by zero at x = 0 cannot
    // arise.
    const double t = 3.75 / ax;
    const double series =
        0.39894228 +
        t * (0.01328592 +
             t * (0.00225319 +
                  t * (-0.00157565 +
                       t * (0.00916281 + t * (-0.02057706 + t * (0.02635537 + t * (-0.01647633 + t * 0.00392377)))))));
    return series * std::exp(ax) / std::sqrt(ax);
}

} // namespace qrQuarviV12_6_0_140
