/*
 * Puts a ChannelInput behind the generic accessor interface. The constructor builds the algorithm
 * and its parameters from the table; after that, each processed or silent block refreshes a cached
 * activity flag, which getParameter reads without asking the algorithm.
 */
#include "brimvale/effects/pluginset/ChannelInputAcc.h"

#include <memory>

#include "brimvale/effects/pluginset/ChannelInput.h"
#include "brimvale/effects/pluginset/ChannelInputTable.h"

namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE {

ChannelInputAcc::ChannelInputAcc(int32_t maxBlockSize, double sampleRate)
    : AlgoAccessor(kChannelInputRows, kChannelInputTable) {
    // The typed pointer has to be taken before the move, which leaves owned empty.
    auto owned = std::make_unique<ChannelInput>(maxBlockSize, sampleRate);
    channelInput = owned.get();
    algo = std::move(owned);
    setupParameters(kChannelInputTable);
    // The cast drops the fraction: 22050 Hz gives 1102 samples, not 1103.
    tailSamples = int32_t(sampleRate * kTailSeconds);
}

double ChannelInputAcc::getParameter(int32_t id) {
    if (id == kActivityId) return active ? 1.0 : 0.0;
    if (id == kFastParamChangeId) {
        int32_t index = -1;
        return findParameterIndex(id, index) ? 0.0 : entries[index].value;
    }
    return AlgoAccessor::getParameter(id);
}

void ChannelInputAcc::processSilence(int32_t frames) {
    AlgoAccessor::processSilence(frames);
    active = channelInput->isActive();
}

void ChannelInputAcc::processAlgo(float** inputs, float** outputs, int32_t frames) {
    AlgoAccessor::processAlgo(inputs, outputs, frames);
    active = channelInput->isActive();
}

} // namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE
