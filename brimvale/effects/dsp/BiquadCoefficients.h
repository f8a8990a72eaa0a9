#pragma once
// The five coefficients of a normalised biquad.

#include "brimvale/effects/dsp/Dsp.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** b0, b1, b2, a1, a2 of a biquad already divided by a0; the default is the identity. */
struct BiquadCoefficients {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
