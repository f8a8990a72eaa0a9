/*
 * Builds the read-only meter rows of the two compressors, once each, on first use. The
 * compressor's rows depend on the build, while the channel compressor has one fixed set. The
 * controllers pass these rows on next to the parameter tables.
 */
#include "brimvale/effects/pluginset/CompressorTable.h"

#include "brimvale/effects/pluginset/MeterRows.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

namespace {

// Refers to the unit with id 1, "Meter", in kCompressorUnits.
constexpr int32_t kMeterUnit = 1;

std::vector<ParameterDescriptor> makeCompressorRows() {
    // -40 in the synth build and -20 in the app build. It comes from the constant that the
    // processor passes when it writes the meters; a separate number here could make the shown
    // decibels wrong.
    const double reductionMinimum = -kCompressorReductionRangeDb;
    std::vector<ParameterDescriptor> rows;
    rows.push_back(meterRow(kGainReduction, "gainreduction", "Gain Reduction", "dB", reductionMinimum, 0, 0.01, "%.1f",
                            1, kMeterUnit));
    if constexpr (kCompressorHasScaledReduction)
        rows.push_back(meterRow(kGainReductionScaled, "gainreductionscaled", "Gain Reduction", "dB", reductionMinimum,
                                0, 0.01, "%.2f", 2, kMeterUnit));
    // The two level groups start at ids 16 and 28, which leaves 12 ids for each before the gain
    // reduction at 40.
    appendLevelRows(rows, kCompressorFirstInputMeter, "inputGain", "InVu ", "%.1f", 1, kMeterUnit);
    appendLevelRows(rows, kCompressorFirstOutputMeter, "outputGain", "OutVu ", "%.1f", 1, kMeterUnit);
    // Id and range are the same in both branches; only the place of the unit differs, in the
    // format here and in the units field below.
    if constexpr (kCompressorHasScaledReduction)
        rows.push_back(meterRow(kGainReductionMax, "maxgainreduction", "Gain Red Max", "", -60, 0, 0.1, "%.1f dB", 1,
                                kMeterUnit));
    else
        rows.push_back(
            meterRow(kGainReductionMax, "maxgainreduction", "Gain Red Max", "dB", -60, 0, 0.1, "%.1f", 1, kMeterUnit));
    rows.push_back(meterRow(kCompressorInputMax, "maxInputGain", "Input Max", "dB", -60, 3, 0.01, "%.1f", 1, kMeterUnit));
    rows.push_back(
        meterRow(kCompressorOutputMax, "maxOutputGain", "Output Max", "dB", -60, 3, 0.01, "%.1f", 1, kMeterUnit));
    rows.push_back(meterRow(kGainReductionPeakHold, "gainReductionPH", "Gain Red PH", "dB", reductionMinimum, 0, 0.1,
                            "%.1f", 1, kMeterUnit));
    return rows;
}

// All three rows span 20 dB in either build, the held maximum too, whereas the compressor's held
// maximum spans 60.
std::vector<ParameterDescriptor> makeChCompressorRows() {
    return {
        meterRow(kGainReduction, "gainreduction", "Gain Reduction", "dB", -20, 0, 0.01, "%.2f", 2, kMeterUnit),
        meterRow(kGainReductionMax, "maxgainreduction", "Gain Red Max", "dB", -20, 0, 0.1, "%.2f", 1, kMeterUnit),
        meterRow(kGainReductionPeakHold, "gainReductionPH", "Gain Red PH", "dB", -20, 0, 0.1, "%.2f", 2, kMeterUnit),
    };
}

} // namespace

// The static local is built on the first call, with thread-safe initialization, and is not changed
// afterwards, so references and data pointers to the rows stay valid until the program's static
// objects are destroyed.
const std::vector<ParameterDescriptor>& compressorMeterRows() {
    static const std::vector<ParameterDescriptor> rows = makeCompressorRows();
    return rows;
}

const std::vector<ParameterDescriptor>& chCompressorMeterRows() {
    static const std::vector<ParameterDescriptor> rows = makeChCompressorRows();
    return rows;
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
