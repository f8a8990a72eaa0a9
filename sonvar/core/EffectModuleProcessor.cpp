#include "sonvar/core/EffectModuleProcessor.h"

#include <bit>

#include "sonvar/core/BusProcessor.h"

namespace Sonvar {

void EffectModuleProcessor::setChannelMask(uint64_t inputArrangement, uint64_t outputArrangement) {
    inputArrangement_ = inputArrangement;
    outputArrangement_ = outputArrangement;
    const int32_t speakers = std::popcount(outputArrangement);
    channelMask_ = speakers >= 64 ? ~uint64_t(0) : (uint64_t(1) << speakers) - 1;
}

void EffectModuleProcessor::setAudioSendDestination(BusProcessor* destination) {
    send_.set(destination);
}

void EffectModuleProcessor::setBypassMask(int32_t mask) {
    bypassMask_ = mask;
    if (ModuleProcessor* bus = parent()) bus->signalChange();
}

int32_t EffectModuleProcessor::processBlock(BlockContext& context) {
    if (!needsProcessing(context)) return 0;
    applyInputParameterChanges(context);
    markProcessed(context);
    return 0;
}

void EffectModuleProcessor::commitChanges() {
    ModuleProcessor::commitChanges();
    send_.commit();
}

void EffectModuleProcessor::collectGarbage(int32_t mode) {
    ModuleProcessor::collectGarbage(mode);
    send_.collect();
}

} // namespace Sonvar
