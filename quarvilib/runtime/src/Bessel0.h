#pragma once
// The zeroth-order modified Bessel function, for window kernels. Any thread: a pure function.

namespace qrQuarviV12_6_0_140 {

/** The modified Bessel function of the first kind and order 0 (polynomial approximations,
    relative error below 2e-7). */
double Bessel0(double x);

} // namespace qrQuarviV12_6_0_140
