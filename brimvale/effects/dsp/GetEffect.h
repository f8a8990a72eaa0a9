#pragma once
// The app's entry to the small effects: exported by name from the app-side build.

#include <cstdint>

#include "brimvale/effects/dsp/iAlgo.h"

#if defined(BRIMVALE_SIDE_APP)

/** A new small effect, owned by the caller and freed with delete: 0 the brick-wall limiter
    (Algo_BrickwallLimiter), 1 the four-band equaliser (Algo_4BandEQ), any other index null. */
extern "C" __attribute__((visibility("default"))) Brimvale::DSP::iAlgo* GetEffect(int32_t index);

#endif
