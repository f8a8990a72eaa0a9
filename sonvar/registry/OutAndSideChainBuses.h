#pragma once
// The instrument's audio buses: the stereo main output and the stereo side-chain input.

#undef BRIMVALE_SIDE_APP
#ifndef BRIMVALE_SIDE_SYNTH
#define BRIMVALE_SIDE_SYNTH 1
#endif

#include "brimvale/sdk/kmx/AudioEffect.h"
#include "sonvar/core/PlugDescription.h"

namespace Sonvar {

/** A stereo main output "<prefix>Out" (bus flags 1) and a stereo auxiliary input
    "<prefix>SideChain" (bus flags 0). */
void addOutAndSideChainBuses(Brimvale::Kmx::AudioEffect& processor, const PlugDescription& description);

} // namespace Sonvar
