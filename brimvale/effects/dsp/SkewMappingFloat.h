#pragma once
// The skew mapping in single precision, for float algorithms.

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** SkewMapping's curve from normalized to plain values, computed in single precision. */
class SkewMappingFloat {
public:
    void configure(float normMin, float normMax, float plainMin, float plainMax, float normMid,
                   float plainMid);
    /** Audio thread. */
    float toPlain(float x) const;

    float curveExponent() const { return exponent; }

private:
    float plainSpan = 1.0f;
    float invPlainSpan = 1.0f;
    float normSpan = 1.0f;
    float invNormSpan = 1.0f;
    float normMin = 0.0f;
    float exponent = 3.3219281f;
    float invExponent = 0.30103f;
    float plainMin = 0.0f;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
