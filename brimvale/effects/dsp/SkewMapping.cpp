/*
 * Converts between two ranges by scaling a value to a fraction of its range, raising it to a power
 * and scaling the result to the other range. configure derives the exponent, and its reciprocal
 * serves the way back.
 */
#include "brimvale/effects/dsp/SkewMapping.h"

#include <cmath>

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

void SkewMapping::configure(double normMinimum, double normMax, double plainMinimum, double plainMax,
                            double normMid, double plainMid) {
    normMin = normMinimum;
    plainMin = plainMinimum;
    plainSpan = plainMax - plainMinimum;
    invPlainSpan = 1.0 / plainSpan;
    normSpan = normMax - normMinimum;
    invNormSpan = 1.0 / normSpan;
    // Solves normFraction^exponent = plainFraction for the middle pair. With 0..1, 0..100 and 0.5
    // to 25, it is log(0.25) / log(0.5) = 2, so 0.8 maps to 64.
    exponent = std::log((plainMid - plainMin) / plainSpan) / std::log((normMid - normMin) / normSpan);
    invExponent = 1.0 / exponent;
}

double SkewMapping::toPlain(double x) const {
    const double base = (x - normMin) * invNormSpan;
    return double(std::pow(float(base), float(exponent))) * plainSpan + plainMin;
}

double SkewMapping::toNormalized(double y) const {
    const double base = (y - plainMin) * invPlainSpan;
    return double(std::pow(float(base), float(invExponent))) * normSpan + normMin;
}

double SkewMapping::toNormalizedClamped(double y) const {
    const double base = (y - plainMin) * invPlainSpan;
    // There is no upper clamp: values above the plain maximum give results above the normalized
    // maximum.
    return double(std::pow(float(base > 0.0 ? base : 0.0), float(invExponent))) * normSpan + normMin;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
