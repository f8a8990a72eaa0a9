/*
 * Ties the shared saturator processor to the tape effect: the constructor passes the tape
 * description to the base, and makeAccessor supplies the matching accessor. createInstance casts
 * through IAudioProcessor to fix which FUnknown base is returned.
 */
#include "brimvale/effects/pluginset/ChannelSaturatorKmx.h"

#include "brimvale/effects/pluginset/ChannelSaturatorAcc.h"
#include "brimvale/sdk/kmx/IAudioProcessor.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

ChannelSaturatorKmx::ChannelSaturatorKmx() : SaturatorKmx(SaturatorEffect::tape()) {}

FUnknown* ChannelSaturatorKmx::createInstance(void*) {
    return static_cast<Kmx::IAudioProcessor*>(new ChannelSaturatorKmx());
}

std::unique_ptr<BRIMVALE_DSP_NAMESPACE::AlgoAccessor> ChannelSaturatorKmx::makeAccessor(int32_t blockSize, float sampleRate) {
    return std::make_unique<ChannelSaturatorAcc>(blockSize, sampleRate);
}

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
