#pragma once
// The instrument's audio buses.
//
// Smallest form so far: the stereo main output and the stereo side-chain input; the synth's
// further output buses come with its module registry.

#undef BRIMVALE_SIDE_APP
#ifndef BRIMVALE_SIDE_SYNTH
#define BRIMVALE_SIDE_SYNTH 1
#endif

#include "brimvale/sdk/kmx/AudioEffect.h"
#include "sonvar/core/PlugDescription.h"

namespace Sonvar {

/** A stereo main output "<prefix>Out" and a stereo auxiliary input "<prefix>SideChain". */
void addOutAndSideChainBuses(Brimvale::Kmx::AudioEffect& processor, const PlugDescription& description);

} // namespace Sonvar
