#pragma once
// The noise gate's accessor.

#include "brimvale/effects/pluginset/DynamicsMeterAccessor.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

class ChannelGateAlgo;

/** Owns a ChannelGateAlgo over the gate's table; answers the level meters 15 .. 40. No tail. */
class ChannelGateImp final : public DynamicsMeterAccessor {
public:
    ChannelGateImp(int32_t maxBlockSize, double sampleRate);

    ChannelGateAlgo& algorithm() const { return *gate; }

private:
    ChannelGateAlgo* gate; // owned by the base
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
