/*
 * Maps an index to a newly allocated effect, or to null for an unknown one; compiled only for the
 * app side.
 */
#include "brimvale/effects/dsp/GetEffect.h"

#if defined(BRIMVALE_SIDE_APP)

#include "brimvale/effects/dsp/Algo_4BandEQ.h"
#include "brimvale/effects/dsp/Algo_BrickwallLimiter.h"

namespace {

// Callers pass these numbers, so renumbering changes what they get.
enum SmallEffectIndex : int32_t { kBrickwallLimiter = 0, kFourBandEQ = 1 };

} // namespace

extern "C" Brimvale::DSP::iAlgo* GetEffect(int32_t index) {
    switch (index) {
    case kBrickwallLimiter:
        return new Brimvale::DSP::Algo_BrickwallLimiter();
    case kFourBandEQ:
        return new Brimvale::DSP::Algo_4BandEQ();
    default:
        return nullptr;
    }
}

#endif
