#pragma once
// Analog-to-digital transforms of first-, second- and higher-order sections and the analog
// designs that go through them. Audio thread safe: no allocation, no lock.

#include "quarvilib/runtime/filters/BIQUAD.h"

namespace qrQuarviV12_6_0_140 {

/** The highest order bilin_hi_ord transforms. */
inline constexpr int kMaxBilinearOrder = 9;

/** s = c·(1 - z^-1)/(1 + z^-1) applied to analog sections in descending powers (s², s, 1). */
template <typename T>
void Bilinear(const SDomainSOS<T>& numerator, const SDomainSOS<T>& denominator, T c, BIQUAD& section);

/** The analog second-order section with the given DC, middle and high-frequency gains around
    cut-off w (rad/s) and Q, in descending powers. */
void Get_S_Domain_Filter_With_DC_Cutoff_And_Infinty_Gains(double cutoff, double q, double dcGain, double middle,
                                                         double highGain, SDomainSOS<double>& numerator,
                                                         SDomainSOS<double>& denominator);

/** First-order transform of (n0 + n1 s)/(d0 + d1 s), prewarped at fp (plain bilinear when fp is
    not above 0); outputs three values each, the third 0, normalised so that a0 = 1. */
void Bilinear_First_Order(const double numerator[2], const double denominator[2], double numeratorOut[3],
                          double denominatorOut[3], double sampleRate, double prewarp);
/** Second-order transform of analog coefficients in ascending powers (1, s, s²); prewarp -1 (or
    any value not above 0) gives K = 2·fs. a0 comes out 1. */
void biq_wrraped(const double numerator[3], const double denominator[3], double sampleRate, double& b0, double& b1,
                 double& b2, double& a0, double& a1, double& a2, double prewarp);
/** biq_wrraped, or the first-order form when both s² coefficients are below 1e-17. */
void Bilinear_First_Second_Order(const double numerator[3], const double denominator[3], double sampleRate,
                                 double& b0, double& b1, double& b2, double& a0, double& a1, double& a2,
                                 double prewarp);
/** Transform of order N (1 to 9) of N + 1 ascending analog coefficients each; 0, or
    eOutOfRangeNumber (nothing written) for another order. */
int bilin_hi_ord(const double* numerator, const double* denominator, double sampleRate, int order,
                 double* numeratorOut, double* denominatorOut, double prewarp);
/** Second- (or first-) order transform with s = 2·factor·rate·(1 - z^-1)/(1 + z^-1), normalised
    by the numerator's first value (b0 = 1). */
void MultiOrderBilinearTrans(double n0, double n1, double n2, double d0, double d1, double d2, double& b0,
                             double& b1, double& b2, double& a0, double& a1, double& a2, double rate, int factor);
/** Peaking section of linear peak gain G and width q at f0 whose Nyquist gain is the analog
    filter's; the fifth argument is not used. */
void GQF2biq_digital(double peakGain, double width, double centre, double sampleRate, double unused, double& b0,
                     double& b1, double& b2, double& a0, double& a1, double& a2);
/** High shelf that restores, at Nyquist, the gain an analog Butterworth low-pass at the
    frequency (above 500 Hz) has there. */
void lowpass_to_shelve(double sampleRate, double frequency, double& b0, double& b1, double& b2, double& a0,
                       double& a1, double& a2);
/** Full linear convolution of a (na values) and b (nb values) into na + nb - 1 values. */
void convol(const double* a, int na, const double* b, int nb, double* out);

} // namespace qrQuarviV12_6_0_140
