#pragma once
// The magnitude curve of a cascade of sections for an EQ graph, updated section by section:
// each section keeps its share per point, and only a section whose curve is invalid is
// recomputed, walking out from its centre until its share truncates to 0.
// Audio or GUI thread, one at a time; no allocation once made.

#include <cstdint>

#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/runtime/filters/BIQUAD.h"

namespace qrQuarviV12_6_0_140 {

class ZCParam_Base;

/** The curve axis of n points: point i sits at the frequency parameter's state i·1000/(n - 1),
    x = that state rounded, y = the baseline rounded; z1, z2 receive the powers of z^-1 at that
    frequency's angle. n of 0 does nothing, n of 1 sets the first point only. */
template <typename T>
void ZUInit_ZPlain_Axes(int count, ZCPoint2D<T>* points, const ZCParam_Base& frequencyParam,
                        TQuarviComplex<double>* z1, TQuarviComplex<double>* z2, int32_t sampleRate, double baseline);

/** Audio or GUI thread; no allocation. For each section with an invalid curve and a
    contribution array: its old share leaves the y values, its new share (16-bit values of
    trunc(log10(max(|H|², 1e-5))·scale)) is computed around its centre and added, its curve
    becomes valid. */
template <typename T>
void Compute_Eq_Curve(int count, int sectionCount, BIQUAD* sections, ZCPoint2D<T>* points,
                      const TQuarviComplex<double>* z1, const TQuarviComplex<double>* z2, double scale);

/** The curve of one section written to the y values (nothing when its curve is valid). */
template <typename T>
void ComputeSingleBiquadCurve(int count, BIQUAD& section, ZCPoint2D<T>* points, const TQuarviComplex<double>* z1,
                              const TQuarviComplex<double>* z2, double scale);

} // namespace qrQuarviV12_6_0_140
