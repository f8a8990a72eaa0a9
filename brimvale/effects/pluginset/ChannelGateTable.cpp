/*
 * Builds the gate's meter rows on the first call and hands out the same list afterwards.
 */
#include "brimvale/effects/pluginset/ChannelGateTable.h"

#include "brimvale/effects/pluginset/MeterRows.h"

namespace Brimvale::PluginSet::DynamicsPlugin {

namespace {

// Must equal the id of the Meter unit in kChannelGateUnits.
constexpr int32_t kMeterUnit = 2;

std::vector<ParameterDescriptor> makeMeterRows() {
    std::vector<ParameterDescriptor> rows;
    // Rows are appended in id order: input levels from 15, output levels from 27, the maxima 39
    // and 40, then the state 41.
    appendLevelRows(rows, kGateFirstInputMeter, "inputGain", "InVu ", "%.2f", 2, kMeterUnit);
    appendLevelRows(rows, kGateFirstOutputMeter, "outputGain", "OutVu ", "%.2f", 2, kMeterUnit);
    rows.push_back(meterRow(kGateInputMax, "maxInputGain", "Input Max", "dB", 0, 1, 0.01, "%.2f", 2, kMeterUnit));
    rows.push_back(meterRow(kGateOutputMax, "maxOutputGain", "OutVu Max", "dB", -60, 3, 0.01, "%.2f", 2, kMeterUnit));
    ParameterDescriptor state = meterRow(kGateState, "ChannelGatestate", "State", "", 0, 2, 1, "%.0f", 0, kMeterUnit);
    // The state is 0, 1 or 2, an index into kGateStateTexts, hence a whole-number type.
    state.type = ParameterDescriptor::kTypeInteger;
    rows.push_back(state);
    return rows;
}

} // namespace

const std::vector<ParameterDescriptor>& channelGateMeterRows() {
    static const std::vector<ParameterDescriptor> rows = makeMeterRows();
    return rows;
}

} // namespace Brimvale::PluginSet::DynamicsPlugin
