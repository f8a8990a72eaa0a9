#pragma once
// One digital filter section and the complex and analog records the filter routines share.
// Any thread: plain records.

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

/** A complex number, real part then imaginary part. */
template <typename T> struct TQuarviComplex {
    T re{};
    T im{};
};

/** One analog section in descending powers of s: (s², s, 1), or (s, 1, 0) for a first-order one. */
template <typename T> struct SDomainSOS {
    T c[3]{};
};

/** H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) with its EQ-curve bookkeeping.
    Designers write the coefficients (and, where noted, the design angle) and leave the rest. */
struct BIQUAD {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    /** Per curve point, this section's current share of the EQ curve; null outside a curve. */
    int16_t* contributions = nullptr;
    /** 0 when the section's curve share must be recomputed; the curve routines set it to 1. */
    int16_t curveValid = 0;
    /** Halvings applied to b0..b2; the magnitude routines multiply the numerator by 2^shift. */
    int16_t shift = 0;
    /** The section's frequency in radians per sample. */
    double designAngle = 0.0;
    /** The section's frequency on the curve axis, 0 to 1000 (the frequency parameter's state). */
    int32_t axisPosition = 0;
};

} // namespace qrQuarviV12_6_0_140
