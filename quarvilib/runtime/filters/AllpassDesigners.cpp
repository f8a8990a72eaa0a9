// The all-pass designs and the all-pass substitution that moves a prototype section.
#include <cmath>
#include <complex>

#include "quarvilib/runtime/filters/BiquadDesigners.h"
#include "quarvilib/runtime/filters/FilterConversions.h"
#include "quarvilib/runtime/filters/FilterLimits.h"

namespace qrQuarviV12_6_0_140 {

namespace {

/** A pole radius just inside the unit circle, for an all-pass whose solved coefficient left it. */
constexpr double kMaxAllpassPole = 0.999999;

/** z^-1 -> (z^-1 + d)/(1 + d z^-1) applied to the prototype, normalised to a0 = 1. */
void SubstituteAllpass(const BIQUAD& p, double d, BIQUAD& out) {
    const double e = d * d;
    // The reciprocal of the new a0. With d = 0 it is 1 for any section, and the prototype comes
    // out unchanged.
    const double n = 1.0 / (1.0 + d * p.a1 + e * p.a2);
    out.b0 = n * (p.b0 + d * p.b1 + e * p.b2);
    out.b1 = n * (2.0 * d * p.b0 + (1.0 + e) * p.b1 + 2.0 * d * p.b2);
    out.b2 = n * (p.b2 + e * p.b0 + d * p.b1);
    out.a1 = n * (2.0 * d + (1.0 + e) * p.a1 + 2.0 * d * p.a2);
    out.a2 = n * (p.a2 + e + d * p.a1);
}

} // namespace

int Ord1_AP(double frequency, BIQUAD& section, int32_t sampleRate) {
    const double angle = Translate_Frequency(frequency, sampleRate);
    // The numerator (e, 1) is the denominator (1, e) reversed, which makes the gain 1 at every
    // frequency. Changing one side alone would break that.
    section.a1 = section.b0 = Ord1_Ph(angle);
    section.b1 = 1.0;
    section.b2 = section.a2 = 0.0;
    section.designAngle = angle;
    return 1;
}

// This is SubstituteAllpass worked out for the prototype b = (c, 0, 1), a = (1, 0, c), with e as
// the shift. Unlike Ord1_AP it leaves designAngle alone.
void Ord2_AP(double frequency, double width, BIQUAD& section, int32_t sampleRate) {
    const double c = filters::WidthAllpassCoefficient(width);
    const double e = O1_Allp_90deg(Translate_Frequency(frequency, sampleRate));
    const double g = 1.0 / (c * e * e + 1.0);
    section.b0 = section.a2 = (c + e * e) * g;
    section.b1 = section.a1 = 2.0 * (c + 1.0) * e * g;
    section.b2 = 1.0;
}

// Builds an all-pass whose response is -1 at the centre and has a phase with the given cosine at
// the edge. GFBell turns that phase into a gain at the band edge.
void Ord2APPh(double centre, double edge, double phaseCosine, BIQUAD& section, int32_t sampleRate) {
    using Complex = std::complex<double>;
    const double centreAngle = Translate_Frequency(centre, sampleRate);
    const double edgeAngle = Translate_Frequency(edge, sampleRate);
    // Keeps the square root below real: a cosine of 1.2 is taken as 1 and gives w = 1.
    const double c = std::fmax(-1.0, std::fmin(1.0, phaseCosine));
    const Complex w(c, -std::sqrt(1.0 - c * c));
    const double beta = std::cos(centreAngle);
    const Complex z1 = std::polar(1.0, -edgeAngle);
    const Complex z2 = z1 * z1;
    // The all-pass response at the edge is set equal to w and solved for p, with the middle
    // coefficient already written as -(1 + p)·beta.
    const Complex solved = (w - z2 + beta * z1 * (1.0 - w)) / ((1.0 - w * z2) - beta * z1 * (1.0 - w));
    double p = solved.real();
    // Has to precede the clamp: fmin and fmax drop a NaN, so it would otherwise end up as 0.999999
    // instead of 0.
    if (!std::isfinite(p)) p = 0.0;
    p = std::fmax(-kMaxAllpassPole, std::fmin(kMaxAllpassPole, p));
    section.b0 = section.a2 = p;
    section.b1 = section.a1 = -(1.0 + p) * beta;
    section.b2 = 1.0;
    section.designAngle = centreAngle;
}

// The prototype is taken by value, so a caller may pass one section as both source and result. By
// reference, b0 would be overwritten before b1 is computed from it.
void BiquadBilinear(BIQUAD prototype, BIQUAD& section, int32_t sampleRate, double frequency) {
    const double angle = Translate_Frequency(frequency, sampleRate);
    SubstituteAllpass(prototype, O1_Allp_90deg(angle), section);
    section.designAngle = angle;
}

void BiquadBilinearPreWarp(BIQUAD prototype, BIQUAD& section, int32_t sampleRate, double frequency,
                           double prototypeFraction) {
    const double angle = Translate_Frequency(frequency, sampleRate);
    // With a rate of 1 the prototype's frequency is given as a fraction of the sample rate.
    const double prototypeAngle = Translate_Frequency(prototypeFraction, 1);
    SubstituteAllpass(prototype, Ord1Ph2(angle, prototypeAngle), section);
    section.designAngle = angle;
}

// Both prototypes have their -3 dB point at a quarter of the sample rate: the numerator's size
// there is 0.5858 and the denominator's 1 - 0.1716 = 0.8284, a ratio of 0.7071. The substitution
// then moves that point to `frequency`.
void O2Butterworth(bool highPass, double frequency, BIQUAD& section, int32_t sampleRate) {
    BIQUAD prototype;
    prototype.a1 = 0.0;
    prototype.a2 = 0.17157287525381;
    if (highPass) {
        prototype.b0 = prototype.b2 = 0.292893218813453;
        prototype.b1 = -0.585786437626906;
    } else {
        prototype.b0 = prototype.b2 = 0.292893218813452;
        prototype.b1 = 0.585786437626904;
    }
    BiquadBilinear(prototype, section, sampleRate, frequency);
}

void Ord3_CutFilter(bool highPass, double frequency, double width, BIQUAD& firstOrder, BIQUAD& secondOrder,
                    int32_t sampleRate) {
    const double c = filters::WidthAllpassCoefficient(width);
    const double e = Ord1_Ph(Translate_Frequency(frequency, sampleRate));
    // The cut is half the sum (low-pass) or half the difference (high-pass) of a second-order and
    // a first-order all-pass. The sign also places the first section's zero: at Nyquist for 1, at
    // DC for -1.
    const double s = highPass ? -1.0 : 1.0;
    firstOrder.b0 = 1.0;
    firstOrder.b1 = s;
    firstOrder.b2 = 0.0;
    firstOrder.a1 = e;
    firstOrder.a2 = 0.0;
    const double divisor = c * e * e + 1.0;
    const double g = (c + e * e) / divisor;
    const double k = 2.0 * (c + 1.0) * e / divisor;
    // The factor of one half sits in this section alone, so the gain is right only when both
    // sections run in series.
    const double h = s * (e + s * g) / 2.0;
    secondOrder.b0 = secondOrder.b2 = h;
    secondOrder.b1 = s * (e * k + 1.0 + s * (e * g + k) - s * (e + s * g)) / 2.0;
    secondOrder.a1 = k;
    secondOrder.a2 = g;
}

} // namespace qrQuarviV12_6_0_140
