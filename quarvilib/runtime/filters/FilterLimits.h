#pragma once
// The limits every designer keeps its arguments in, so that a section is always finite and
// stable: frequencies inside (0, Nyquist), widths above 0.
// Any thread: constants and pure functions.

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>

#include "quarvilib/runtime/filters/BIQUAD.h"

namespace qrQuarviV12_6_0_140::filters {

using Complex = std::complex<double>;

inline constexpr double kPi = std::numbers::pi;

/** The highest frequency as a fraction of the sample rate. */
inline constexpr double kMaxFrequencyRatio = 0.49999999;
/** The lowest: a section at 0 Hz would put its poles on the unit circle. */
inline constexpr double kMinFrequencyRatio = 1e-6;
/** The narrowest Q or width; zero or negative widths become this. */
inline constexpr double kMinWidth = 1e-3;
/** The largest tangent argument of the width designs: π/2 - π/1000. */
inline constexpr double kMaxWidthAngle = 1.5676547341413052;
/** The gain the constant-width designs are made at before they are mapped to the wanted gain. */
inline constexpr double kConstantWidthGain = 10.0;
/** arctan 0.5: the tangent argument of width 1 in the all-pass designs. */
inline constexpr double kArcTanHalf = 0.46364760900080615;
/** Shift counts are taken modulo 32, so no more halvings than that. */
inline constexpr int16_t kMaxHalvings = 31;

/** f / fs limited to [kMinFrequencyRatio, kMaxFrequencyRatio]; a rate of 0 or less, or a value
    that is not a number, gives the lowest ratio. */
inline double ClampedRatio(double frequency, double sampleRate) {
    const double ratio = sampleRate > 0.0 ? frequency / sampleRate : 0.0;
    if (!(ratio > kMinFrequencyRatio)) return kMinFrequencyRatio;
    return ratio < kMaxFrequencyRatio ? ratio : kMaxFrequencyRatio;
}

/** A width or Q that is at least kMinWidth (not a number gives kMinWidth too). */
inline double ClampedWidth(double width) {
    return width > kMinWidth ? width : kMinWidth;
}

inline Complex ToComplex(const TQuarviComplex<double>& z) {
    return {z.re, z.im};
}

inline double GainFromDb(double dB) {
    return std::pow(10.0, dB * 0.05);
}

/** b0 = 1 and all other coefficients 0; the other fields stay. */
inline void SetUnity(BIQUAD& section) {
    section.b0 = 1.0;
    section.b1 = section.b2 = section.a1 = section.a2 = 0.0;
}

/** Stores the angle as the design angle; with 0 dB makes the unity section and answers false. */
inline bool StoreAngleUnlessFlat(double angle, double gainDb, BIQUAD& section) {
    section.designAngle = angle;
    if (gainDb != 0.0) return true;
    SetUnity(section);
    return false;
}

/** t = tan(min(0.4636/width, π/2 - π/1000)) turned into c = (1 - t)/(1 + t). */
inline double WidthAllpassCoefficient(double width) {
    double angle = kArcTanHalf / ClampedWidth(width);
    if (angle > kMaxWidthAngle) angle = kMaxWidthAngle;
    const double t = std::tan(angle);
    return (1.0 - t) / (1.0 + t);
}

} // namespace qrQuarviV12_6_0_140::filters
