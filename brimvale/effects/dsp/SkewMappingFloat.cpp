/*
 * Maps a normalized value to a plain one along a power curve whose exponent configure fits to a
 * middle pair.
 */
#include "brimvale/effects/dsp/SkewMappingFloat.h"

#include <cmath>

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

void SkewMappingFloat::configure(float normMinimum, float normMax, float plainMinimum, float plainMax,
                                 float normMid, float plainMid) {
    normMin = normMinimum;
    plainMin = plainMinimum;
    plainSpan = plainMax - plainMinimum;
    invPlainSpan = 1.0f / plainSpan;
    normSpan = normMax - normMinimum;
    invNormSpan = 1.0f / normSpan;
    // Both branches fit the same exponent, but rounding can differ in the last bits, so merging
    // them could change one build's output.
    if constexpr (kAppSide) {
        // The app-side build takes both logarithms in double precision.
        exponent = float(std::log(double((plainMid - plainMin) / plainSpan)) /
                         std::log(double((normMid - normMin) / normSpan)));
    } else {
        exponent = std::log((plainMid - plainMin) / plainSpan) / std::log((normMid - normMin) / normSpan);
    }
    invExponent = 1.0f / exponent;
}

float SkewMappingFloat::toPlain(float x) const {
    // With ranges 0..1 and 0..10 and 0.5 set to 2.5, the exponent is 2 and 0.2 gives about 0.4.
    return std::pow((x - normMin) * invNormSpan, exponent) * plainSpan + plainMin;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
