// The peaking and band designs built on the second-order all-pass.
#include <algorithm>
#include <cmath>

#include "quarvilib/runtime/filters/BiquadDesigners.h"
#include "quarvilib/runtime/filters/FilterConversions.h"
#include "quarvilib/runtime/filters/FilterLimits.h"

namespace qrQuarviV12_6_0_140 {

namespace {

/** The largest tangent argument of the bell's bandwidth. */
constexpr double kMaxBellWidthAngle = 1.5;

/** α = (1 - t)/(1 + t) with t = tan(min(ω/(2Q), limit)). */
double BandwidthAllpassCoefficient(double angle, double q, double limit) {
    // The limit stays below a quarter turn, where the tangent would jump to negative values. At
    // 1.5, t is about 14.1 and α about -0.87, still inside the unit circle.
    const double t = std::tan(std::min(angle / (2.0 * filters::ClampedWidth(q)), limit));
    return (1.0 - t) / (1.0 + t);
}

} // namespace

void ComputeMitraBiquad(bool constantWidth, double frequency, double q, double gainDb, BIQUAD& section,
                        int32_t sampleRate) {
    const double angle = Translate_Frequency(frequency, sampleRate);
    if (!filters::StoreAngleUnlessFlat(angle, gainDb, section)) return;
    const double alpha = BandwidthAllpassCoefficient(angle, q, kMaxBellWidthAngle);
    const double middle = -std::cos(angle) * (1.0 + alpha);
    const double k = filters::GainFromDb(gainDb);
    if (!constantWidth) {
        // The section is (1 + K)/2 + (1 - K)/2·A, with A the all-pass made of alpha and middle. A
        // is -1 at the centre, which gives K, and 1 at DC and Nyquist, which gives 1.
        section.b0 = (1.0 + k) / 2.0 + alpha * (1.0 - k) / 2.0;
        section.b1 = section.a1 = middle;
        section.b2 = alpha * (1.0 + k) / 2.0 + (1.0 - k) / 2.0;
        section.a2 = alpha;
        return;
    }
    // H = (p·H10 + o)/(p + o·H10) with H10 the same bell at +20 dB: gain K at the centre.
    const double m = (1.0 + filters::kConstantWidthGain) / 2.0 + alpha * (1.0 - filters::kConstantWidthGain) / 2.0;
    const double l = alpha * (1.0 + filters::kConstantWidthGain) / 2.0 + (1.0 - filters::kConstantWidthGain) / 2.0;
    // Writing G for the constant gain, k = G gives p = 1 and the plain H10, k = 1 gives p = 1/2
    // and a flat section, and k = 1/G gives p = 0, the inverse of H10. Cuts therefore mirror
    // boosts.
    const double p = (filters::kConstantWidthGain * k - 1.0) / ((filters::kConstantWidthGain - 1.0) * (k + 1.0));
    const double o = 1.0 - p;
    // The denominator's leading coefficient before scaling; dividing by it makes a0 equal 1.
    const double r = p + o * m;
    section.b0 = (o + p * m) / r;
    section.b1 = section.a1 = middle / r;
    section.b2 = (p * l + o * alpha) / r;
    section.a2 = (p * alpha + o * l) / r;
}

void ComputeMitraBandPS(bool bandPass, double frequency, double q, BIQUAD& section, int32_t sampleRate) {
    const double angle = Translate_Frequency(frequency, sampleRate);
    const double alpha = BandwidthAllpassCoefficient(angle, q, filters::kMaxWidthAngle);
    // The section is (1 + e·A)/2. At the centre, where the all-pass A is -1, this gives 1 for the
    // band-pass and 0 for the band-stop.
    const double e = bandPass ? -1.0 : 1.0;
    const double middle = -std::cos(angle) * (1.0 + alpha);
    section.b0 = (1.0 + e * alpha) / 2.0;
    section.b1 = (1.0 + e) * middle / 2.0;
    section.b2 = (e + alpha) / 2.0;
    section.a1 = middle;
    section.a2 = alpha;
}

void GFBell(double frequency, double gainDb, double q, BIQUAD& section, int32_t sampleRate) {
    // Needed for more than speed: k would be 1, and the phase cosine below would be 0/0.
    if (gainDb == 0.0) {
        filters::SetUnity(section);
        return;
    }
    const double k = filters::GainFromDb(gainDb);
    const double inverseQ = 1.0 / filters::ClampedWidth(q);
    // The lower band edge. For an inverse Q of 1 the divisor is (1 + √5)/2 = 1.618, so a centre of
    // 1000 has its edge at 618.
    const double edge = frequency / ((inverseQ + std::sqrt(inverseQ * inverseQ + 4.0)) / 2.0);
    // The cosine equals (k - 1)/(k + 1) and makes the gain at the edge √k, half the peak in dB.
    // For k = 4 it is 9/15 = 0.6, and the edge gain is 2.
    Ord2APPh(frequency, edge, (1.0 - k) * (1.0 - k) / (k * k - 1.0), section, sampleRate);
    // b = ((1 + K)·dA + (1 - K)·nA)/2 with the all-pass numerator nA = (p, f, 1), dA = (1, f, p).
    const double p = section.a2;
    // b1 stays as the all-pass left it: its middle coefficient is the same above and below, so the
    // two weights add up to 1.
    section.b0 = ((1.0 + k) + (1.0 - k) * p) / 2.0;
    section.b2 = ((1.0 + k) * p + (1.0 - k)) / 2.0;
}

} // namespace qrQuarviV12_6_0_140
