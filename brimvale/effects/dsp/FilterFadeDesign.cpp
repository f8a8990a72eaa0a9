// The biquad design of FilterFade: cookbook sections, shaped shelves and a parametric peak with a
// prescribed gain at the Nyquist frequency.

#include <algorithm>
#include <cmath>
#include <limits>

#include "brimvale/effects/dsp/FilterFade.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Designs stop at 0.45 of the sample rate, 21600 Hz at 48000 Hz. This keeps w0 below pi, so the
// sine does not turn negative and tan(w / 2) stays finite.
constexpr double kMaxFrequencyFraction = 0.5 * 0.9; // of the sample rate
constexpr double kHalfLn2 = 0.34657359027997264;
constexpr double kUnityGainDb = 2.220446049250313e-16;
constexpr double kFlatShelfDb = 0.01;
constexpr double kIdentityTolerance = 1e-10;
constexpr double kZeroDenominatorGuard = 1e10;
// The low- and high-pass width runs 0.5 .. 10 along a fourth-power curve.
constexpr double kWidthRemapScale = 9.5;
// The reciprocal of kWidthRemapScale: change both together, or width 10 no longer maps to 10.
constexpr double kWidthRemapStep = 0.10526315789;
constexpr double kMinWidth = 0.5;

struct Raw {
    double b0, b1, b2, a0, a1, a2;
};

double remappedWidth(double width) {
    const double t = (width - kMinWidth) * kWidthRemapStep;
    return kWidthRemapScale * t * t * t * t + kMinWidth;
}

Raw cookbook(int32_t type, double c, double s, double alpha) {
    const double a0 = 1.0 + alpha, a1 = -2.0 * c, a2 = 1.0 - alpha;
    switch (type) {
    case FilterFade::kLowPass:
        return {(1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, a0, a1, a2};
    case FilterFade::kHighPass:
        return {(1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, a0, a1, a2};
    case FilterFade::kBandPassWidthGain:
        // Peaks at s / (2 * alpha), which equals the width when alpha comes from a Q; the
        // kBandPass form peaks at 1.
        return {s / 2.0, 0.0, -s / 2.0, a0, a1, a2};
    case FilterFade::kBandPass:
        return {alpha, 0.0, -alpha, a0, a1, a2};
    case FilterFade::kNotch:
        return {1.0, -2.0 * c, 1.0, a0, a1, a2};
    // Everything below kParametricPeak is sent here, so a negative type also ends up as an
    // all-pass.
    default:
        return {1.0 - alpha, -2.0 * c, 1.0 + alpha, a0, a1, a2}; // all-pass
    }
}

/** The transition multipliers of the shelf numerator and denominator. */
void shelfShape(int32_t type, double width, double gainDb, double& m1, double& m2) {
    m1 = m2 = 1.0;
    if (std::fabs(gainDb) < kFlatShelfDb) return;
    // At 24 dB s2 is 1, at 6 dB 0.5. Width 4.5 at 24 dB gives u = 1 - 0.12 * 4 = 0.52; width 10
    // would give -0.14 and is held at 0.1, so the multipliers stay positive.
    const double s2 = std::sqrt(std::fabs(gainDb) / 24.0);
    const double u = std::max(1.0 - 0.12 * (width - 0.5) * s2, 0.1);
    const double v = std::max(1.0 - 0.1 * (width - 0.5) * s2, 0.1);
    double f = 1.0, g = 1.0;
    const int32_t shape = (type - FilterFade::kLowShelf) % 3; // 0 plain, 1 shaped, 2 shaped both
    if (shape == 0) {
        f = width > 0.5 ? u : 1.0;
    } else if (shape == 1) {
        g = width >= 0.5 ? u : 1.0;
    } else {
        f = width > 0.5 ? u : 1.0;
        g = width >= 0.5 ? v : 1.0;
    }
    // A cut swaps the multipliers. As a also becomes 1 / a, its numerator and denominator trade
    // places up to a common factor, so before rounding -6 dB undoes +6 dB exactly.
    m1 = gainDb > 0.0 ? f : g;
    m2 = gainDb > 0.0 ? g : f;
}

Raw shelf(int32_t type, double width, double gainDb, double a, double c, double s) {
    double m1 = 1.0, m2 = 1.0;
    shelfShape(type, width, gainDb, m1, m2);
    // m * s stands where the bell has alpha, so the width reaches a shelf only through the
    // multipliers and the octave flag has no effect on it.
    const double beta1 = 2.0 * std::sqrt(a) * m1 * s;
    const double beta2 = 2.0 * std::sqrt(a) * m2 * s;
    if (type <= FilterFade::kLowShelfShapedBoth)
        return {a * ((a + 1) - (a - 1) * c + beta1), 2 * a * ((a - 1) - (a + 1) * c),
                a * ((a + 1) - (a - 1) * c - beta1), (a + 1) + (a - 1) * c + beta2,
                -2 * ((a - 1) + (a + 1) * c),        (a + 1) + (a - 1) * c - beta2};
    // The low shelf with the sign of c flipped and b1 and a1 negated, which mirrors the response
    // from low to high frequencies.
    return {a * ((a + 1) + (a - 1) * c + beta1), -2 * a * ((a - 1) + (a + 1) * c),
            a * ((a + 1) + (a - 1) * c - beta1), (a + 1) - (a - 1) * c + beta2,
            2 * ((a - 1) - (a + 1) * c),         (a + 1) - (a - 1) * c - beta2};
}

/** The parametric peak with reference gain 1; false for the identity. */
bool parametricPeak(const BiquadSection& section, double f, double width, double gainDb,
                    BiquadCoefficients& out) {
    constexpr double kShortTwoPi = 6.28318530717;
    constexpr double kFloatPi = 3.1415927410125732;
    const float gf = std::pow(10.0f, float(gainDb) / 20.0f);
    float gbf = std::sqrt(gf);
    // Gain at the band edges: half the dB value up to 6 dB, beyond that 3 dB closer to 0. So +4 dB
    // has its edges at 2 dB, +12 dB at 9 dB and -12 dB at -9 dB; both rules meet at 3 dB, without
    // a jump.
    if (gainDb > 6.0)
        gbf = std::pow(10.0f, float(gainDb - 3.0) / 20.0f);
    else if (gainDb < -6.0)
        gbf = std::pow(10.0f, float(gainDb + 3.0) / 20.0f);
    const double g = gf, gb = gbf;
    const double g2 = g * g, gb2 = gb * gb;
    // Near 0 dB the peak and edge gains coincide and g2 - gb2, a divisor further down, vanishes.
    // The output stays unwritten, so the caller has to fill it.
    if (gbf == 1.0f || std::fabs(g2 - gb2) <= kIdentityTolerance) return false;

    const double rate = section.sampleRate;
    const double w = f * section.inverseSampleRate * kShortTwoPi;
    const double t = std::tan(w / 2.0);
    // The ratio of the lower band edge to the centre. Width 1 gives 0.7071, so a 1000 Hz peak has
    // its edges near 707 and 1414 Hz; a larger width narrows the band.
    const double l = std::pow(2.0, -0.5 / width);
    const double w1 = l * w;
    const double bigW = w * rate;
    const double p = (rate * kFloatPi) * (rate * kFloatPi);
    const double dW = bigW / l - l * bigW;
    const double dWp = std::sqrt((gb2 - 1.0) / (g2 - gb2)) * dW;
    const double q = (p - bigW * bigW) * (p - bigW * bigW);
    // The gain an analog peak of this shape has at the Nyquist frequency; p is that frequency
    // squared, in radians per second.
    const double g1 = std::sqrt((q + p * (g * dWp) * (g * dWp)) / (q + p * dWp * dWp));

    const double g00 = std::fabs(g2 - 1.0), f00 = std::fabs(gb2 - 1.0);
    const double g11 = std::fabs(g2 - g1 * g1), f11 = std::fabs(gb2 - g1 * g1);
    const double g01 = std::fabs(g2 - g1), f01 = std::fabs(gb2 - g1);
    const double ff = std::fabs(g2 - gb2);
    const double w2 = std::sqrt(g11 / g00) * t * t;
    const double dw = 2.0 * std::atan(std::sqrt(f00 / f11) * w2 / std::tan(w1 / 2.0)) - w1;
    const double bigDW = (1.0 + std::sqrt(f00 / f11) * w2) * std::tan(dw / 2.0);
    const double c = f11 * bigDW * bigDW - 2.0 * w2 * (f01 - std::sqrt(f00 * f11));
    const double d = 2.0 * w2 * (g01 - std::sqrt(g00 * g11));
    // The clamp keeps a sum that rounding pushed below zero from becoming NaN under the root.
    const double ap = std::sqrt(std::max(0.0, (c + d) / ff));
    const double bp = std::sqrt(std::max(0.0, (g2 * c + gb2 * d) / ff));
    const double denominator = 1.0 + w2 + ap;
    const double k = denominator == 0.0 ? kZeroDenominatorGuard : 1.0 / denominator;
    // These sums fix both ends of the response: at 0 Hz numerator and denominator are both 4 * w2
    // * k, a gain of 1, and at Nyquist they are 4 * g1 * k and 4 * k, a gain of g1.
    out = {(g1 + w2 + bp) * k, -2.0 * (g1 - w2) * k, (g1 + w2 - bp) * k, -2.0 * (1.0 - w2) * k,
           (1.0 + w2 - ap) * k};
    return true;
}

BiquadCoefficients normalised(const Raw& r) {
    const double inverse = 1.0 / r.a0;
    return {r.b0 * inverse, r.b1 * inverse, r.b2 * inverse, r.a1 * inverse, r.a2 * inverse};
}

// Applied before the division by a0, and only to shelves and the bell; moving it after the
// division would change the low bits of the coefficients.
Raw roundedToFloat(const Raw& r) {
    return {float(r.b0), float(r.b1), float(r.b2), float(r.a0), float(r.a1), float(r.a2)};
}

} // namespace

void FilterFade::designSection(BiquadSection& section, int32_t type, bool octaveFlag, double frequency,
                               double width, double gainDb) {
    const double f = std::clamp(frequency, 0.0, section.sampleRate * kMaxFrequencyFraction);
    const double w0 = f * kTwoPi * section.inverseSampleRate;
    const double s = std::sin(w0), c = std::cos(w0);
    // Only these two types are remapped, even when the width is in octaves. Shelves and the
    // parametric peak get the raw width and ignore alpha.
    const double w = (type == kLowPass || type == kHighPass) ? remappedWidth(width) : width;
    const double alpha = octaveFlag ? s * std::sinh(kHalfLn2 * w * w0 / s) : s / (2.0 * w);

    BiquadCoefficients designed;
    if (type < kParametricPeak) {
        designed = normalised(cookbook(type, c, s, alpha));
        section.load(designed);
        return;
    }
    const bool unity = std::fabs(gainDb) < kUnityGainDb;
    if (type == kParametricPeak) {
        // This can happen without the unity flag: at 1e-9 dB the float gain rounds to 1, yet the
        // value is above kUnityGainDb.
        if (!parametricPeak(section, f, width, gainDb, designed)) designed = BiquadCoefficients{};
    } else {
        // The square root of the linear gain: the bell reaches a * a at its centre, so 12 dB gives
        // a = 1.995 and a peak of 3.98.
        const double a = std::pow(10.0, gainDb / 40.0);
        const Raw raw = type == kPeakingBell ? Raw{1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a,
                                                   1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a}
                                             : shelf(type, width, gainDb, a, c, s);
        designed = normalised(roundedToFloat(raw));
    }
    section.load(designed);
    // Written after load so that load cannot overwrite it.
    section.unity = unity;
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
