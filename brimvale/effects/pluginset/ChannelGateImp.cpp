/*
 * Builds the gate's algorithm, gives it to the base to own, then sets up the parameters from the
 * accessor's table.
 */
#include "brimvale/effects/pluginset/ChannelGateImp.h"

#include <memory>

#include "brimvale/effects/pluginset/ChannelGateAlgo.h"
#include "brimvale/effects/pluginset/ChannelGateTable.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

ChannelGateImp::ChannelGateImp(int32_t maxBlockSize, double sampleRate)
    : DynamicsMeterAccessor(kChannelGateRows, kChannelGateAccessorTable,
                            {kGateFirstInputMeter, kGateFirstOutputMeter, kGateInputMax, kGateOutputMax}) {
    auto owned = std::make_unique<ChannelGateAlgo>(maxBlockSize, sampleRate);
    // Taken before the move, after which owned is null; valid only while the base keeps this
    // algorithm.
    gate = owned.get();
    algo = std::move(owned);
    setupParameters(kChannelGateAccessorTable);
    tailSamples = 0;
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
