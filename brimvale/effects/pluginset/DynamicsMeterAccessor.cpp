/*
 * Serves meter readings from stored levels and peaks and leaves the other ids to the base
 * accessor. The id minus the first id of its range is the channel index.
 */
#include "brimvale/effects/pluginset/DynamicsMeterAccessor.h"

#include "brimvale/effects/pluginset/MeterRows.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

DynamicsMeterAccessor::DynamicsMeterAccessor(int32_t parameterCount, const Descriptor* descriptors, MeterIds ids)
    : AlgoAccessorVu(parameterCount, descriptors), meterIds(ids) {}

double DynamicsMeterAccessor::getParameter(int32_t id) {
    // Reading has a side effect: a second read before a new level is stored gives 0, so each level
    // suits a single reader.
    auto takeLevel = [](float& level) {
        const float held = level;
        level = 0.0f;
        return double(held);
    };
    if (id >= meterIds.firstInput && id < meterIds.firstInput + kMeterChannels)
        return takeLevel(inputLevels[size_t(id - meterIds.firstInput)]);
    if (id >= meterIds.firstOutput && id < meterIds.firstOutput + kMeterChannels)
        return takeLevel(outputLevels[size_t(id - meterIds.firstOutput)]);
    // Unlike the levels, the maxima survive being read.
    if (id == meterIds.inputMax) return inputPeak;
    if (id == meterIds.outputMax) return outputPeak;
    return AlgoAccessorVu::getParameter(id);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
