#pragma once
// A straight-line map between two ranges.

#include "brimvale/effects/dsp/Dsp.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** map(x) = (x - inMin) x slope + outMin; the identity on [0, 1] until configured. */
struct LinearMap {
    void configure(double fromMin, double fromMax, double toMin, double toMax) {
        inMin = fromMin;
        outMin = toMin;
        outMax = toMax;
        slope = (toMax - toMin) / (fromMax - fromMin);
        invSlope = 1.0 / slope;
    }
    double map(double x) const { return (x - inMin) * slope + outMin; }

    double slope = 1.0;
    double invSlope = 1.0;
    double inMin = 0.0;
    double outMin = 0.0;
    double outMax = 1.0;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
