#pragma once

#include "brimvale/effects/pluginset/SaturatorKmx.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

/** The tube saturation's processor. */
class ChSaturatorTubeKmx final : public SaturatorKmx {
public:
    ChSaturatorTubeKmx();

    /** Creates the processor interface of a new instance. */
    static FUnknown* createInstance(void*);

protected:
    std::unique_ptr<BRIMVALE_DSP_NAMESPACE::AlgoAccessor> makeAccessor(int32_t blockSize, float sampleRate) override;
};

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
