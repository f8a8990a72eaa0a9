#pragma once
// Butterworth low-, high- and band-pass filters of higher orders as cascades of sections.
// Audio thread safe: no allocation, no lock.

#include <cstdint>

#include "quarvilib/runtime/filters/BIQUAD.h"

namespace qrQuarviV12_6_0_140 {

/** The most sections ButterworthOrd writes, so orders 1 to 20. */
inline constexpr int kMaxButterworthSections = 10;

/** Analog Butterworth prototype of order N with cut-off 1 rad/s: ⌈N/2⌉ numerator and denominator
    sections (the first-order one last); g divides each second-order damping by g^(2/N).
    Returns the section count, 0 for an order outside 1..20. */
template <typename T>
int ButterworthSDomainPrototype(bool highPass, int order, T shape, SDomainSOS<T>* numerators,
                                SDomainSOS<T>* denominators);
/** Digital Butterworth of order N (1 to 20) at the frequency as ⌈N/2⌉ sections; returns their
    count, 0 (nothing written) for another order. */
int ButterworthOrd(bool highPass, int order, double frequency, double shape, double sampleRate, BIQUAD* sections);

/** The prewarped centre W0 (rad/s) and Q of a band-pass at f0 with the given Q. */
void CalcWarpedBandpassParams(double centre, double sampleRate, double q, double& warpedCentre, double& warpedQ);
/** The two roots of s² - p·B·s + W0² = 0 (B = W0/Qw): the band-pass images of the pole p. */
void findResonatorRoots(TQuarviComplex<double> pole, double warpedCentre, double warpedQ,
                        TQuarviComplex<double> roots[2]);
/** Band-pass Butterworth of order 2N around the centre as N sections (N 1 to 20); returns N, 0
    for another order. */
int Calc_Bandpass_ButterworthBiquads(double centre, double sampleRate, int order, double q, BIQUAD* sections);

} // namespace qrQuarviV12_6_0_140
