/*
 * Builds the limiter's meter rows once and hands out the same list on every call. The two
 * reductions come first, then the input and output channels, the two maxima and the peak hold.
 */
#include "brimvale/effects/pluginset/BWLimiterTable.h"

#include <string>

#include "brimvale/effects/pluginset/MeterRows.h"

namespace Brimvale::PluginSet::DynamicsPlugin {

namespace {

// The "Meter" entry of kBWLimiterUnits, which groups these rows apart from the parameters.
constexpr int32_t kMeterUnit = 1;

std::vector<ParameterDescriptor> makeMeterRows() {
    std::vector<ParameterDescriptor> rows;
    rows.push_back(meterRow(kLimiterReduction, "gainreduction", "Gain Reduction", "dB", -40, 0, 0.01, "%.2f", 2,
                            kMeterUnit));
    rows.push_back(meterRow(kLimiterReductionMax, "maxgainreduction", "Gain Red Max", "dB", -60, 0, 0.1, "%.2f", 1,
                            kMeterUnit));
    // Index 3 becomes id 20 named "inputGain3". As ids 41 and 42 were added before id 17, a row's
    // position says nothing about its id.
    for (int32_t i = 0; i < kMeterChannels; ++i)
        rows.push_back(meterRow(uint32_t(kLimiterFirstInputMeter + i), ("inputGain" + std::to_string(i)).c_str(),
                                "Input Vu", "dB", -60, 3, 0.01, "%.2f", 2, kMeterUnit));
    for (int32_t i = 0; i < kMeterChannels; ++i)
        rows.push_back(meterRow(uint32_t(kLimiterFirstOutputMeter + i), ("outputGain" + std::to_string(i)).c_str(),
                                "Output Vu", "dB", -60, 3, 0.01, "%.2f", 2, kMeterUnit));
    rows.push_back(meterRow(kLimiterInputMax, "maxInputGain", "Input Max", "dB", -60, 3, 0.01, "%.2f", 2, kMeterUnit));
    rows.push_back(
        meterRow(kLimiterOutputMax, "maxOutputGain", "Output Max", "dB", -60, 3, 0.01, "%.2f", 2, kMeterUnit));
    rows.push_back(meterRow(kLimiterReductionPeakHold, "gainReductionPH", "Gain Red PH", "dB", -40, 0, 0.1, "%.2f", 2,
                            kMeterUnit));
    return rows;
}

} // namespace

const std::vector<ParameterDescriptor>& bwLimiterMeterRows() {
    // Filled on the first call, and the returned reference stays valid until the program ends.
    static const std::vector<ParameterDescriptor> rows = makeMeterRows();
    return rows;
}

} // namespace Brimvale::PluginSet::DynamicsPlugin
