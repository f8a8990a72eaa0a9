#pragma once
// Evaluation and bookkeeping of biquad sections: magnitude and phase at a point of the unit
// circle, shift counts, normalisation, products, numerator matching and pole limiting.
// Audio thread safe: no allocation, no lock.

#include "quarvilib/runtime/filters/BIQUAD.h"

namespace qrQuarviV12_6_0_140 {

/** z1 = e^{-jω}, z2 = e^{-2jω} of an angle. */
void AngleToZ(double angle, TQuarviComplex<double>& z1, TQuarviComplex<double>& z2);

/** |(b0 + b1 z1 + b2 z2)·2^shift|² / |1 + a1 z1 + a2 z2|² (shift modulo 32). */
double BiquadSqMag(const TQuarviComplex<double>& z1, const TQuarviComplex<double>& z2, const BIQUAD& section);
/** arg(denominator) - arg(numerator): the negated phase of the section. */
double BiquadPhase(const TQuarviComplex<double>& z1, const TQuarviComplex<double>& z2, const BIQUAD& section);
/** The sum of the sections' shifts, at most the limit. */
int TotalShifts(int count, int limit, const BIQUAD* sections);
/** Halves b0, b1, b2 until all are within ±2, adding each halving to the shift (at most 31
    halvings; a coefficient that is not finite stops it); returns the halvings made. */
int Normalise_EqSec(BIQUAD& section);
/** The product of two first-order sections as one second-order section. */
void DoubleOrd1(const BIQUAD& first, const BIQUAD& second, BIQUAD& product);
/** A copy of the section whose numerator keeps its value at 0 Hz and its magnitude at the
    centre (z1, z2) while its value at Nyquist is multiplied by the factor. */
BIQUAD ModifyBQNom(const BIQUAD& section, double nyquistFactor, const TQuarviComplex<double>& z1,
                   const TQuarviComplex<double>& z2);
/** Moves real poles of z² + a1 z + a2 inside the limits: above x to 1/r, between r and x to r,
    the same mirrored for negative roots; complex poles stay. */
void FixBiquadStability(double& a1, double& a2, double radiusLimit, double reflectionLimit);

} // namespace qrQuarviV12_6_0_140
