/*
 * Builds the tube saturation's processor from the shared one, supplying the effect description
 * and, through makeAccessor(), the accessor that owns the tube algorithm.
 */
#include "brimvale/effects/pluginset/ChSaturatorTubeKmx.h"

#include "brimvale/effects/pluginset/ChSaturatorTubeAcc.h"
#include "brimvale/sdk/kmx/IAudioProcessor.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

ChSaturatorTubeKmx::ChSaturatorTubeKmx() : SaturatorKmx(SaturatorEffect::tube()) {}

FUnknown* ChSaturatorTubeKmx::createInstance(void*) {
    // The cast names the interface whose FUnknown base is returned.
    return static_cast<Kmx::IAudioProcessor*>(new ChSaturatorTubeKmx());
}

std::unique_ptr<BRIMVALE_DSP_NAMESPACE::AlgoAccessor> ChSaturatorTubeKmx::makeAccessor(int32_t blockSize, float sampleRate) {
    return std::make_unique<ChSaturatorTubeAcc>(blockSize, sampleRate);
}

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
