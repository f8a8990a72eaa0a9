/*
 * Turns analog transfer functions in s into digital coefficients by the bilinear substitution, and
 * designs a peaking section and a shelf that stands in for a low-pass. Bilinear_First_Second_Order
 * chooses between the first- and second-order routines, while bilin_hi_ord handles higher orders
 * through a matrix. SDomainSOS records hold descending powers of s, but the plain arrays start
 * with the constant term, so the two cannot be exchanged. Digital results are scaled to a0 = 1,
 * except in MultiOrderBilinearTrans, which scales to b0 = 1. No state is kept between calls.
 */
#include "quarvilib/runtime/filters/BilinearTransforms.h"

#include <array>
#include <cmath>
#include <numbers>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/runtime/filters/FilterLimits.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using filters::kPi;
/** Below this an s² coefficient counts as absent. */
constexpr double kNoSecondOrder = 1e-17;
constexpr int kMaxMatrixSide = kMaxBilinearOrder + 1;

/** K of the substitution s = K(1 - z^-1)/(1 + z^-1): 2·fs, or prewarped to be exact at fp. */
double SubstitutionFactor(double sampleRate, double prewarp) {
    // Written as a negated test so that a NaN also takes the route without prewarping. At 48000
    // the factor is then 96000; prewarped at 12000 the tangent is 1 and it is about 75398.
    if (!(prewarp > 0.0)) return 2.0 * sampleRate;
    return 2.0 * kPi * prewarp / std::tan(kPi * prewarp / sampleRate);
}

// Both sides must lack the term: a second-order low-pass has none in its numerator and still needs
// the second-order route.
bool HasNoSecondOrder(const double numerator[3], const double denominator[3]) {
    return std::fabs(numerator[2]) < kNoSecondOrder && std::fabs(denominator[2]) < kNoSecondOrder;
}

/** Row k holds K^k times the coefficients of (1 - z^-1)^k (1 + z^-1)^(N - k). */
void FillTransformMatrix(int order, double k, std::array<double, kMaxMatrixSide * kMaxMatrixSide>& matrix) {
    const double minus[2] = {1.0, -1.0};
    const double plus[2] = {1.0, 1.0};
    for (int row = 0; row <= order; ++row) {
        std::array<double, kMaxMatrixSide> poly{};
        std::array<double, kMaxMatrixSide> next{};
        poly[0] = 1.0;
        int length = 1;
        for (int i = 0; i < order; ++i) {
            // The first `row` factors are (1 - z^-1), the others (1 + z^-1). For order 2 the rows
            // before scaling are (1, 2, 1), (1, 0, -1) and (1, -2, 1). The product goes to `next`
            // because convol clears its output before reading its inputs.
            convol(poly.data(), length, i < row ? minus : plus, 2, next.data());
            ++length;
            poly = next;
        }
        const double scale = std::pow(k, row);
        // Rows are kMaxMatrixSide apart whatever the order, and bilin_hi_ord must index with the
        // same stride.
        for (int j = 0; j <= order; ++j) matrix[row * kMaxMatrixSide + j] = scale * poly[j];
    }
}

} // namespace

// The caller supplies the substitution factor c, including any prewarping. With c = 1, numerator
// (0, 0, 1) and denominator (1, 1.4142, 1), a0 is 3.4142, which gives b = (0.2929, 0.5858,
// 0.2929), a1 = 0 and a2 = 0.1716.
template <typename T>
void Bilinear(const SDomainSOS<T>& numerator, const SDomainSOS<T>& denominator, T c, BIQUAD& section) {
    const double cd = c;
    const double cc = cd * cd;
    const double a0 = denominator.c[2] + cd * denominator.c[1] + cc * denominator.c[0];
    section.a1 = 2.0 * (denominator.c[2] - cc * denominator.c[0]) / a0;
    section.a2 = (denominator.c[2] + cc * denominator.c[0] - cd * denominator.c[1]) / a0;
    section.b0 = (cc * numerator.c[0] + cd * numerator.c[1] + numerator.c[2]) / a0;
    section.b1 = 2.0 * (numerator.c[2] - cc * numerator.c[0]) / a0;
    section.b2 = (cc * numerator.c[0] + numerator.c[2] - cd * numerator.c[1]) / a0;
}

// The template's body is in this source file, so other sources can link only against the types
// instantiated here; a further type needs its own line.
template void Bilinear<float>(const SDomainSOS<float>&, const SDomainSOS<float>&, float, BIQUAD&);
template void Bilinear<double>(const SDomainSOS<double>&, const SDomainSOS<double>&, double, BIQUAD&);

// The gain is dcGain at s = 0 and tends to highGain as s grows. At the cutoff the outer terms
// cancel if those two are equal, leaving `middle`. Cutoff and q are divisors and must not be zero.
void Get_S_Domain_Filter_With_DC_Cutoff_And_Infinty_Gains(double cutoff, double q, double dcGain, double middle,
                                                         double highGain, SDomainSOS<double>& numerator,
                                                         SDomainSOS<double>& denominator) {
    numerator = {{highGain / (cutoff * cutoff), middle / (cutoff * q), dcGain}};
    denominator = {{1.0 / (cutoff * cutoff), 1.0 / (cutoff * q), 1.0}};
}

void Bilinear_First_Order(const double numerator[2], const double denominator[2], double numeratorOut[3],
                          double denominatorOut[3], double sampleRate, double prewarp) {
    // This is 2/K, with K as in SubstitutionFactor. Both polynomials are multiplied by it, and the
    // factor drops out in the division by norm.
    const double k = prewarp > 0.0 ? std::tan(kPi * prewarp / sampleRate) / (kPi * prewarp) : 1.0 / sampleRate;
    numeratorOut[0] = k * numerator[0] + 2.0 * numerator[1];
    numeratorOut[1] = k * numerator[0] - 2.0 * numerator[1];
    denominatorOut[0] = k * denominator[0] + 2.0 * denominator[1];
    denominatorOut[1] = k * denominator[0] - 2.0 * denominator[1];
    numeratorOut[2] = denominatorOut[2] = 0.0;
    // Saved first, because denominatorOut[0] is itself overwritten below.
    const double norm = denominatorOut[0];
    numeratorOut[0] /= norm;
    numeratorOut[1] /= norm;
    denominatorOut[1] /= norm;
    denominatorOut[0] = 1.0;
}

void biq_wrraped(const double numerator[3], const double denominator[3], double sampleRate, double& b0, double& b1,
                 double& b2, double& a0, double& a1, double& a2, double prewarp) {
    const double k = SubstitutionFactor(sampleRate, prewarp);
    const double kk = k * k;
    // The three lambdas give the coefficients of 1, z^-1 and z^-2 after multiplying through by (1
    // + z^-1)².
    const auto row0 = [&](const double* c) { return c[0] + k * c[1] + kk * c[2]; };
    const auto row1 = [&](const double* c) { return 2.0 * c[0] - 2.0 * kk * c[2]; };
    const auto row2 = [&](const double* c) { return c[0] - k * c[1] + kk * c[2]; };
    const double norm = row0(denominator);
    b0 = row0(numerator) / norm;
    b1 = row1(numerator) / norm;
    b2 = row2(numerator) / norm;
    a0 = 1.0;
    a1 = row1(denominator) / norm;
    a2 = row2(denominator) / norm;
}

void Bilinear_First_Second_Order(const double numerator[3], const double denominator[3], double sampleRate,
                                 double& b0, double& b1, double& b2, double& a0, double& a1, double& a2,
                                 double prewarp) {
    // Without an s² term the second-order formulas would leave a factor (1 + z^-1) in both
    // polynomials, a pole on the unit circle that only an exact zero cancels. The first-order
    // route avoids it.
    if (!HasNoSecondOrder(numerator, denominator)) {
        biq_wrraped(numerator, denominator, sampleRate, b0, b1, b2, a0, a1, a2, prewarp);
        return;
    }
    double numeratorOut[3];
    double denominatorOut[3];
    Bilinear_First_Order(numerator, denominator, numeratorOut, denominatorOut, sampleRate, prewarp);
    b0 = numeratorOut[0];
    b1 = numeratorOut[1];
    a0 = 1.0;
    a1 = denominatorOut[1];
    b2 = a2 = 0.0;
}

// Both inputs hold order + 1 coefficients, constant term first, and both outputs need room for as
// many.
int bilin_hi_ord(const double* numerator, const double* denominator, double sampleRate, int order,
                 double* numeratorOut, double* denominatorOut, double prewarp) {
    // Keeps the indices inside the fixed-size arrays; the outputs are untouched when an order is
    // refused.
    if (order < 1 || order > kMaxBilinearOrder) return eOutOfRangeNumber;
    std::array<double, kMaxMatrixSide * kMaxMatrixSide> matrix{};
    FillTransformMatrix(order, SubstitutionFactor(sampleRate, prewarp), matrix);
    // The sums are collected in local arrays, so the outputs may be the same arrays as the inputs.
    std::array<double, kMaxMatrixSide> num{};
    std::array<double, kMaxMatrixSide> den{};
    for (int row = 0; row <= order; ++row) {
        for (int j = 0; j <= order; ++j) {
            num[j] += numerator[row] * matrix[row * kMaxMatrixSide + j];
            den[j] += denominator[row] * matrix[row * kMaxMatrixSide + j];
        }
    }
    const double norm = den[0];
    for (int j = 0; j <= order; ++j) {
        numeratorOut[j] = num[j] / norm;
        denominatorOut[j] = den[j] / norm;
    }
    return eNoErr;
}

void MultiOrderBilinearTrans(double n0, double n1, double n2, double d0, double d1, double d2, double& b0,
                             double& b1, double& b2, double& a0, double& a1, double& a2, double rate, int factor) {
    // The rate of the oversampled signal; twoH is then the substitution factor without prewarping.
    const double h = factor * rate;
    const double twoH = 2.0 * h;
    const double fourHH = 4.0 * h * h;
    // Since b0 is fixed at 1, a0 is in general not 1, and a caller has to divide by it. The
    // numerator's leading sum becomes the divisor and must not be zero.
    b0 = 1.0;
    if (std::fabs(n2) < kNoSecondOrder && std::fabs(d2) < kNoSecondOrder) {
        const double norm = n0 + twoH * n1;
        b1 = (n0 - twoH * n1) / norm;
        a0 = (d0 + twoH * d1) / norm;
        a1 = (d0 - twoH * d1) / norm;
        b2 = a2 = 0.0;
        return;
    }
    const double norm = n0 + twoH * n1 + fourHH * n2;
    b1 = (2.0 * n0 - 2.0 * fourHH * n2) / norm;
    b2 = (n0 - twoH * n1 + fourHH * n2) / norm;
    a0 = (d0 + twoH * d1 + fourHH * d2) / norm;
    a1 = (2.0 * d0 - 2.0 * fourHH * d2) / norm;
    a2 = (d0 - twoH * d1 + fourHH * d2) / norm;
}

// Designs a digital peak that keeps the analog peak's gain at Nyquist. peakGain must be positive
// and differ from 1, where the ratios below become 0/0.
void GQF2biq_digital(double peakGain, double width, double centre, double sampleRate, double /*unused*/, double& b0,
                     double& b1, double& b2, double& a0, double& a1, double& a2) {
    const double g = peakGain;
    const double gg = g * g;
    const double w = width * centre / std::sqrt(g);
    const double nn = (sampleRate / 2.0) * (sampleRate / 2.0);
    const double x = (nn - centre * centre) * (nn - centre * centre);
    // The analog peak's gain at half the sample rate. If the centre lay exactly there, x would be
    // 0 and g1 equal to peakGain.
    const double g1 = std::sqrt((x + nn * w * w * gg) / (w * w * nn + x));
    const double gb = g * g1; // the band-edge gain, squared
    const double df = w / std::sqrt((gb - 1.0) / (gg - gb));
    const double tanCentre = std::tan(kPi * centre / sampleRate);
    // The absolute values let the same formulas serve boosts and cuts, for which gg - 1 has
    // opposite signs.
    const double ww = std::sqrt(std::fabs(gg - g1 * g1) / std::fabs(gg - 1.0)) * tanCentre * tanCentre;
    const double dw = (1.0 + std::sqrt(std::fabs(gb - 1.0) / std::fabs(gb - g1 * g1)) * ww) *
                      std::tan(kPi * df / sampleRate);
    const double c = dw * dw * std::fabs(gb - g1 * g1) -
                     2.0 * ww * (std::fabs(gb - g1) - std::sqrt(std::fabs(gb - 1.0) * std::fabs(gb - g1 * g1)));
    const double d = 2.0 * ww * (std::fabs(gg - g1) - std::sqrt(std::fabs(gg - 1.0) * std::fabs(gg - g1 * g1)));
    const double a = std::sqrt((c + d) / std::fabs(gg - gb));
    // G²·C + GB²·D: with the two weights the other way round the peak would miss G.
    const double b = std::sqrt((gg * c + gb * d) / std::fabs(gg - gb));
    const double n = 1.0 + ww + a;
    // The coefficients fix both ends: at DC the sums are 4·ww over 4·ww, a gain of 1, and at
    // Nyquist 4·g1 over 4, a gain of g1.
    b0 = (g1 + ww + b) / n;
    b1 = -2.0 * (g1 - ww) / n;
    b2 = (g1 + ww - b) / n;
    a0 = 1.0;
    a1 = -2.0 * (1.0 - ww) / n;
    a2 = (1.0 + ww - a) / n;
}

void lowpass_to_shelve(double sampleRate, double frequency, double& b0, double& b1, double& b2, double& a0,
                       double& a1, double& a2) {
    const double l = frequency * frequency;
    const double m = (sampleRate / 2.0) * (sampleRate / 2.0);
    // The gain at Nyquist of a second-order Butterworth low-pass, since the divisor equals l² +
    // m². A frequency at Nyquist gives 0.7071.
    const double nyquistGain = std::sqrt(l * l / ((l - m) * (l - m) + 2.0 * m * l));
    const double o = std::sqrt(nyquistGain);
    // The frequency at which that low-pass has the gain √nyquistGain. For 10000 and a nyquistGain
    // of 0.7071 it is about 8022.
    const double fx = std::pow(l * l * (1.0 / nyquistGain - 1.0), 0.25);
    const double r = 2.0 * kPi * fx;
    const double t = std::sqrt(o);
    // Positive only for frequencies above 500: 1000 gives 1.1 and 10000 about 0.58.
    const double q = 0.55 * frequency / (frequency - 500.0);
    // The shelf runs from gain 1 at DC to o² = nyquistGain at infinite s, which the substitution
    // maps to Nyquist, so it ends where the analog low-pass would be.
    const double numerator[3] = {r * r, t * r / q, o};
    const double denominator[3] = {r * r, r / (q * t), 1.0 / o};
    biq_wrraped(numerator, denominator, sampleRate, b0, b1, b2, a0, a1, a2, fx);
}

// Multiplies two polynomials: (1, 1) and (1, -1) give (1, 0, -1). The output needs na + nb - 1
// entries and must not overlap an input, because it is cleared first.
void convol(const double* a, int na, const double* b, int nb, double* out) {
    for (int i = 0; i < na + nb - 1; ++i) out[i] = 0.0;
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j) out[i + j] += a[i] * b[j];
}

} // namespace qrQuarviV12_6_0_140
