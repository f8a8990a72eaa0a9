#include "brimvale/effects/dsp/GetEffect.h"

#if defined(BRIMVALE_SIDE_APP)

#include "brimvale/effects/dsp/Algo_BrickwallLimiter.h"

namespace {

enum SmallEffectIndex : int32_t { kBrickwallLimiter = 0 };

} // namespace

extern "C" Brimvale::DSP::iAlgo* GetEffect(int32_t index) {
    switch (index) {
    case kBrickwallLimiter:
        return new Brimvale::DSP::Algo_BrickwallLimiter();
    default:
        return nullptr;
    }
}

#endif
