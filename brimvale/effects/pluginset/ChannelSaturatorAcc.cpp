#include "brimvale/effects/pluginset/ChannelSaturatorAcc.h"

#include "brimvale/effects/pluginset/ChannelSaturator.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

ChannelSaturatorAcc::ChannelSaturatorAcc(int32_t blockSize, float sampleRate)
    : SaturatorAcc(SaturatorEffect::tape(), std::make_unique<ChannelSaturator>(blockSize, double(sampleRate)),
                   sampleRate) {}

ChannelSaturator* ChannelSaturatorAcc::saturator() const {
    return static_cast<ChannelSaturator*>(algo.get());
}

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
