#include "quarvilib/runtime/filters/ButterworthDesigners.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "quarvilib/runtime/filters/FilterLimits.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using filters::Complex;
using filters::kPi;
using filters::ToComplex;
constexpr int kMaxOrder = 2 * kMaxButterworthSections;
/** The highest band-pass centre as a fraction of the sample rate: closer to Nyquist the
    prewarped centre grows without bound and the sections' poles reach the unit circle. */
constexpr double kMaxBandpassRatio = 0.49;

bool IsSupportedOrder(int order) {
    return order >= 1 && order <= kMaxOrder;
}

/** One second-order analog section (n2, n1, n0)/(d2, d1, d0) through s = K(1 - z^-1)/(1 + z^-1). */
void TransformSecondOrder(const SDomainSOS<double>& n, const SDomainSOS<double>& d, double k, BIQUAD& out) {
    const double kk = k * k;
    const double m = 1.0 / (d.c[2] + k * d.c[1] + kk * d.c[0]);
    out.a1 = 2.0 * (d.c[2] - kk * d.c[0]) * m;
    out.a2 = (d.c[2] + kk * d.c[0] - k * d.c[1]) * m;
    out.b0 = (kk * n.c[0] + k * n.c[1] + n.c[2]) * m;
    out.b1 = 2.0 * (n.c[2] - kk * n.c[0]) * m;
    out.b2 = (kk * n.c[0] + n.c[2] - k * n.c[1]) * m;
}

/** One first-order analog section (e·s + l)/(f·s + g) through the same substitution. */
void TransformFirstOrder(const SDomainSOS<double>& n, const SDomainSOS<double>& d, double k, BIQUAD& out) {
    const double h = 1.0 / (d.c[1] + k * d.c[0]);
    out.a1 = (d.c[1] - k * d.c[0]) * h;
    out.b0 = (k * n.c[0] + n.c[1]) * h;
    out.b1 = (n.c[1] - k * n.c[0]) * h;
    out.b2 = out.a2 = 0.0;
}

/** The section of the roots r1, r2 (a conjugate pair or two real roots) with numerator B·s. */
void BandpassSection(double c, double bandwidth, Complex sum, Complex product, BIQUAD& out) {
    const double cc = c * c;
    const double a0 = cc - c * sum.real() + product.real();
    out.b0 = c * bandwidth / a0;
    out.b1 = 0.0;
    out.b2 = -c * bandwidth / a0;
    out.a1 = 2.0 * (product.real() - cc) / a0;
    out.a2 = (cc + c * sum.real() + product.real()) / a0;
}

} // namespace

template <typename T>
int ButterworthSDomainPrototype(bool highPass, int order, T shape, SDomainSOS<T>* numerators,
                                SDomainSOS<T>* denominators) {
    if (!IsSupportedOrder(order)) return 0;
    const int pairs = order / 2;
    const T dampingDivisor = static_cast<T>(std::pow(static_cast<double>(shape), 2.0 / order));
    for (int i = 1; i <= pairs; ++i) {
        const double theta = (2.0 * i + order - 1.0) * kPi / (2.0 * order);
        denominators[i - 1] = {{T(1), static_cast<T>(-2.0 * std::cos(theta)) / dampingDivisor, T(1)}};
        numerators[i - 1] = highPass ? SDomainSOS<T>{{T(1), T(0), T(0)}} : SDomainSOS<T>{{T(0), T(0), T(1)}};
    }
    if (order % 2 == 1) {
        denominators[pairs] = {{T(1), T(1), T(0)}};
        numerators[pairs] = highPass ? SDomainSOS<T>{{T(1), T(0), T(0)}} : SDomainSOS<T>{{T(0), T(1), T(0)}};
    }
    return pairs + order % 2;
}

template int ButterworthSDomainPrototype<float>(bool, int, float, SDomainSOS<float>*, SDomainSOS<float>*);
template int ButterworthSDomainPrototype<double>(bool, int, double, SDomainSOS<double>*, SDomainSOS<double>*);

int ButterworthOrd(bool highPass, int order, double frequency, double shape, double sampleRate, BIQUAD* sections) {
    if (!IsSupportedOrder(order)) return 0;
    SDomainSOS<double> numerators[kMaxButterworthSections];
    SDomainSOS<double> denominators[kMaxButterworthSections];
    const int count = ButterworthSDomainPrototype(highPass, order, shape, numerators, denominators);
    const double k = 1.0 / std::tan(kPi * filters::ClampedRatio(frequency, sampleRate));
    const int pairs = order / 2;
    for (int i = 0; i < pairs; ++i) TransformSecondOrder(numerators[i], denominators[i], k, sections[i]);
    if (count > pairs) TransformFirstOrder(numerators[pairs], denominators[pairs], k, sections[pairs]);
    return count;
}

void CalcWarpedBandpassParams(double centre, double sampleRate, double q, double& warpedCentre, double& warpedQ) {
    const double inverseQ = 1.0 / filters::ClampedWidth(q);
    const double ratio = std::fmin(filters::ClampedRatio(centre, sampleRate), kMaxBandpassRatio);
    const double lowerRatio = ratio * (std::sqrt(inverseQ * inverseQ + 4.0) - inverseQ) / 2.0;
    warpedCentre = 2.0 * sampleRate * std::tan(kPi * ratio);
    const double warpedLower = 2.0 * sampleRate * std::tan(kPi * lowerRatio);
    const double bandwidth = std::fabs(warpedCentre * warpedCentre / warpedLower - warpedLower);
    warpedQ = warpedCentre / bandwidth;
}

void findResonatorRoots(TQuarviComplex<double> pole, double warpedCentre, double warpedQ,
                        TQuarviComplex<double> roots[2]) {
    const Complex pb = ToComplex(pole) * (warpedCentre / warpedQ);
    const Complex root = std::sqrt(pb * pb - 4.0 * warpedCentre * warpedCentre);
    const Complex first = (pb + root) / 2.0;
    const Complex second = (pb - root) / 2.0;
    roots[0] = {first.real(), first.imag()};
    roots[1] = {second.real(), second.imag()};
}

int Calc_Bandpass_ButterworthBiquads(double centre, double sampleRate, int order, double q, BIQUAD* sections) {
    if (!IsSupportedOrder(order) || !(sampleRate > 0.0)) return 0;
    double warpedCentre = 0.0;
    double warpedQ = 0.0;
    CalcWarpedBandpassParams(centre, sampleRate, q, warpedCentre, warpedQ);
    const double bandwidth = warpedCentre / warpedQ;
    const double c = 2.0 * sampleRate;
    TQuarviComplex<double> roots[2];
    int written = 0;
    const int odd = order % 2;
    if (odd) {
        findResonatorRoots({-1.0, 0.0}, warpedCentre, warpedQ, roots);
        const Complex r1 = ToComplex(roots[0]);
        const Complex r2 = ToComplex(roots[1]);
        BandpassSection(c, bandwidth, r1 + r2, r1 * r2, sections[written++]);
    }
    for (int v = 0; 2 * v + odd < order; ++v) {
        const double theta = (2.0 * v + order + 1.0) * kPi / (2.0 * order);
        findResonatorRoots({-std::fabs(std::cos(theta)), std::sin(theta)}, warpedCentre, warpedQ, roots);
        for (const auto& root : roots) {
            const Complex r = ToComplex(root);
            BandpassSection(c, bandwidth, 2.0 * r.real(), std::norm(r), sections[written++]);
        }
    }
    return written;
}

} // namespace qrQuarviV12_6_0_140
