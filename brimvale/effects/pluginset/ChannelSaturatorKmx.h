#pragma once

#include "brimvale/effects/pluginset/SaturatorKmx.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

/** The tape saturation's processor. */
class ChannelSaturatorKmx final : public SaturatorKmx {
public:
    ChannelSaturatorKmx();

    /** Creates the processor interface of a new instance. */
    static FUnknown* createInstance(void*);

protected:
    std::unique_ptr<BRIMVALE_DSP_NAMESPACE::AlgoAccessor> makeAccessor(int32_t blockSize, float sampleRate) override;
};

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
