#include "quarvilib/runtime/filters/BiquadEvaluation.h"

#include <cmath>
#include <complex>

#include "quarvilib/runtime/filters/FilterLimits.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using filters::Complex;
using filters::ToComplex;
/** Halving stops once every numerator coefficient is within this. */
constexpr double kNormalisedLimit = 2.0;

Complex Numerator(const Complex& z1, const Complex& z2, const BIQUAD& s) {
    return s.b0 + s.b1 * z1 + s.b2 * z2;
}

Complex Denominator(const Complex& z1, const Complex& z2, const BIQUAD& s) {
    return 1.0 + s.a1 * z1 + s.a2 * z2;
}

/** One real root after the limits: reflected beyond ±x, pulled in to ±r between r and x. */
double LimitRoot(double root, double radiusLimit, double reflectionLimit) {
    if (root > reflectionLimit || root < -reflectionLimit) return 1.0 / root;
    if (root > radiusLimit) return radiusLimit;
    if (root < -radiusLimit) return -radiusLimit;
    return root;
}

} // namespace

void AngleToZ(double angle, TQuarviComplex<double>& z1, TQuarviComplex<double>& z2) {
    z1 = {std::cos(angle), -std::sin(angle)};
    z2 = {std::cos(2.0 * angle), -std::sin(2.0 * angle)};
}

double BiquadSqMag(const TQuarviComplex<double>& z1, const TQuarviComplex<double>& z2, const BIQUAD& section) {
    const Complex a = ToComplex(z1);
    const Complex b = ToComplex(z2);
    const double scale = std::ldexp(1.0, section.shift & 31);
    return std::norm(Numerator(a, b, section) * scale) / std::norm(Denominator(a, b, section));
}

double BiquadPhase(const TQuarviComplex<double>& z1, const TQuarviComplex<double>& z2, const BIQUAD& section) {
    const Complex a = ToComplex(z1);
    const Complex b = ToComplex(z2);
    return std::arg(Denominator(a, b, section)) - std::arg(Numerator(a, b, section));
}

int TotalShifts(int count, int limit, const BIQUAD* sections) {
    int total = 0;
    for (int i = 0; i < count; ++i) total += sections[i].shift;
    return total < limit ? total : limit;
}

int Normalise_EqSec(BIQUAD& section) {
    int halvings = 0;
    const auto outside = [](double v) { return std::isfinite(v) && std::fabs(v) > kNormalisedLimit; };
    while (halvings < filters::kMaxHalvings && (outside(section.b0) || outside(section.b1) || outside(section.b2))) {
        section.b0 *= 0.5;
        section.b1 *= 0.5;
        section.b2 *= 0.5;
        ++halvings;
    }
    section.shift = static_cast<int16_t>(section.shift + halvings);
    return halvings;
}

void DoubleOrd1(const BIQUAD& first, const BIQUAD& second, BIQUAD& product) {
    product.b0 = first.b0 * second.b0;
    product.b1 = first.b0 * second.b1 + first.b1 * second.b0;
    product.b2 = first.b1 * second.b1;
    product.a1 = first.a1 + second.a1;
    product.a2 = first.a1 * second.a1;
}

BIQUAD ModifyBQNom(const BIQUAD& section, double nyquistFactor, const TQuarviComplex<double>& z1,
                   const TQuarviComplex<double>& z2) {
    BIQUAD out = section;
    const double sum = section.b0 + section.b1 + section.b2;
    const double alternating = section.b0 - section.b1 + section.b2;
    const double p = (sum - nyquistFactor * alternating) / 2.0;
    const double q = (sum + nyquistFactor * alternating) / 2.0;
    const Complex zz1 = ToComplex(z1);
    const Complex zz2 = ToComplex(z2);
    const Complex centre = Numerator(zz1, zz2, section);
    const Complex r = p * zz1 + q * zz2;
    const double u = 2.0 * (1.0 - zz2.real()) * r.real() - 2.0 * zz2.imag() * r.imag();
    const double v = (1.0 - zz2.real()) * (1.0 - zz2.real()) + zz2.imag() * zz2.imag();
    // No numerator of this form reaches the centre magnitude when the discriminant is negative:
    // its vertex is the closest one.
    const double discriminant = u * u - 4.0 * v * (std::norm(r) - std::norm(centre));
    const double root = discriminant > 0.0 ? std::sqrt(discriminant) : 0.0;
    out.b0 = v > 0.0 ? (root - u) / (2.0 * v) : section.b0;
    out.b1 = p;
    out.b2 = q - out.b0;
    return out;
}

void FixBiquadStability(double& a1, double& a2, double radiusLimit, double reflectionLimit) {
    const double discriminant = a1 * a1 - 4.0 * a2;
    if (discriminant < 0.0) return;
    const double root = std::sqrt(discriminant);
    const double r1 = LimitRoot((-a1 - root) / 2.0, radiusLimit, reflectionLimit);
    const double r2 = LimitRoot((-a1 + root) / 2.0, radiusLimit, reflectionLimit);
    a1 = -(r1 + r2);
    a2 = r1 * r2;
}

} // namespace qrQuarviV12_6_0_140
