#pragma once

#include "brimvale/effects/pluginset/SaturatorAcc.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

class ChannelSaturator;

/** The tape saturation's accessor: its input counts as silent, so silent blocks skip the algorithm. */
class ChannelSaturatorAcc final : public SaturatorAcc {
public:
    ChannelSaturatorAcc(int32_t blockSize, float sampleRate);

    bool isSilent() override { return true; }
    ChannelSaturator* saturator() const;
};

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
