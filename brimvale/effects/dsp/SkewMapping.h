#pragma once
// Power-curve mapping between a parameter's normalized and plain values.

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** Maps normalized to plain values along the power curve through both range ends and one middle
    pair. The power itself is taken in single precision, so values round-trip to float accuracy.
    The default curve maps 0.5 to 0.1 on unit ranges. */
class SkewMapping {
public:
    /** The middle pair must lie strictly inside both ranges. */
    void configure(double normMin, double normMax, double plainMin, double plainMax, double normMid,
                   double plainMid);
    double toPlain(double x) const;
    /** No number for values below the plain minimum; see toNormalizedClamped. */
    double toNormalized(double y) const;
    /** As toNormalized, with values at or below the plain minimum giving the normalized minimum. */
    double toNormalizedClamped(double y) const;

    double curveExponent() const { return exponent; }

private:
    double plainSpan = 1.0;
    double invPlainSpan = 1.0;
    double normSpan = 1.0;
    double invNormSpan = 1.0;
    double normMin = 0.0;
    double exponent = 3.321928094887362;    // log2(10)
    double invExponent = 0.301029995663981; // log10(2)
    double plainMin = 0.0;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
