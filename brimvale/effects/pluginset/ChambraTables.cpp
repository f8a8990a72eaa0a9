/*
 * Holds the reverb's parameter, meter and unit rows as static data and hands them out as bare
 * pointers. None of the three functions returns a length, so a caller has to pair each pointer
 * with the matching count in ChambraTables. Parameter rows refer to their unit by the number that
 * units() gives it, so the two tables must change together. The rows are const and never move,
 * which keeps the returned pointers valid as long as the statics live.
 */
#include "brimvale/effects/pluginset/ChambraTables.h"

#include <cstring>
#include <vector>

#include "brimvale/effects/pluginset/EffectTableRows.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

namespace {

using D = Param::ParameterDescriptor;
constexpr int32_t kFloat = D::kTypeContinuous;
// The rows of this type are the ids that ChambraValueMapping converts: 1 to 5, 9, 10, 12 and 16.
// Their display values follow the shared mappings, not the range given here, so a new range has to
// be made in both places.
constexpr int32_t kLog = D::kTypeLogarithmic;
constexpr int32_t kSwitch = D::kTypeSwitch;
// Given to every row but Export, which has no flags, and Bypass, which carries D::kBypass instead.
constexpr int32_t kAuto = D::kAutomatable;

// Rows stand in id order without gaps, so a row's position equals its id, as with 14 for
// kVariationId and 24 for kBypassId. A row added at the end needs kParameterCount raised with it.
// The numbers start with minimum, maximum and default and end with the unit: Time runs from 0.1 to
// 20 s, starts at 1 and belongs to unit 2, ReverbCharacter.
const std::vector<D>& parameterRows() {
    static const std::vector<D> rows = {
        descriptorRow(0, "mix", "Mix", "%", {0, 100, 40, 1, kFloat, kAuto, "%.0f", 0, 0}),
        descriptorRow(1, "time", "Time", "s", {0.1, 20, 1, 0.2, kLog, kAuto, "%.2f", 2, 2}),
        descriptorRow(2, "lowFreq", "Low Freq", "Hz", {25, 1000, 25, 1, kLog, kAuto, "%.0f", 0, 4}),
        descriptorRow(3, "lowAmount", "Low Amount", "%", {10, 400, 100, 1, kLog, kAuto, "%.0f", 0, 4}),
        descriptorRow(4, "highFreq", "High Freq", "Hz", {500, 22000, 5000, 1, kLog, kAuto, "%.0f", 0, 4}),
        descriptorRow(5, "highAmount", "High Amount", "%", {10, 400, 10, 1, kLog, kAuto, "%.0f", 0, 4}),
        descriptorRow(6, "size", "Size", "m3", {20, 250, 20, 1, kFloat, kAuto, "%.0f", 0, 2}),
        descriptorRow(7, "efficiency", "Efficiency", "%", {0, 100, 10, 1, kFloat, kAuto, "%.0f", 0, 2}),
        descriptorRow(8, "width", "Width", "%", {0, 100, 100, 1, kFloat, kAuto, "%.0f", 0, 2}),
        descriptorRow(9, "preDelay", "PreDelay", "ms", {0, 500, 50, 1, kLog, kAuto, "%.0f", 0, 2}),
        descriptorRow(10, "loShelfFreq", "LoShelfFreq", "Hz", {25, 6000, 25, 1, kLog, kAuto, "%.0f", 0, 3}),
        descriptorRow(11, "loShelfGain", "LoShelfGain", "dB", {-18, 6, 0, 0.1, kFloat, kAuto, "%.1f", 1, 3}),
        descriptorRow(12, "hiShelfFreq", "HiShelfFreq", "Hz", {250, 22000, 250, 1, kLog, kAuto, "%.0f", 0, 3}),
        descriptorRow(13, "hiShelfGain", "HiShelfGain", "dB", {-18, 6, 0, 0.1, kFloat, kAuto, "%.1f", 1, 3}),
        descriptorRow(14, "variation", "Variation", "", {0, 1000, 564, 1, kFloat, kAuto, "%.0f", 0, 2}),
        descriptorRow(15, "hold", "Hold", "On/Off", {0, 1, 0, 1, kSwitch, kAuto, "%.0f", 0, 2}),
        descriptorRow(16, "amount", "Amount", "%", {0, 100, 0, 1, kLog, kAuto, "%.0f", 0, 5}),
        descriptorRow(17, "attack", "Attack", "ms", {10, 1500, 10, 1, kFloat, kAuto, "%.0f", 0, 5}),
        descriptorRow(18, "release", "Release", "ms", {10, 1500, 10, 1, kFloat, kAuto, "%.0f", 0, 5}),
        descriptorRow(19, "diffusion", "Diffusion", "%", {0, 100, 50, 1, kFloat, kAuto, "%.0f", 0, 2}),
        descriptorRow(20, "balance", "Balance", "", {-100, 100, 0, 1, kFloat, kAuto, "%.0f", 0, 6}),
        descriptorRow(21, "distance", "Distance", "", {-100, 100, 0, 1, kFloat, kAuto, "%.0f", 0, 6}),
        descriptorRow(22, "rotate", "Rotate", "", {0, 1, 0, 1, kSwitch, kAuto, "%.0f", 0, 6}),
        descriptorRow(23, "export", "Export", "", {0, 1, 1, 1, kSwitch, 0, "%.0f", 0, 2}),
        descriptorRow(24, "bypass", "Bypass", "On/Off", {0, 1, 0, 1, kSwitch, D::kBypass, "%.0f", 0, 0}),
        descriptorRow(25, "send", "Send Mode", "", {0, 1, 0, 1, kSwitch, kAuto, "%.0f", 0, 0}),
    };
    return rows;
}

} // namespace

const Param::ParameterDescriptor* ChambraTables::parameters() {
    return parameterRows().data();
}

// Twelve channels starting at id 29 take the ids up to 40; kMaxMeterId follows at 41, which makes
// up the 13 of kMeterCount.
const Param::ParameterDescriptor* ChambraTables::meters() {
    static const std::vector<D> rows = outputMeterRows(kFirstMeterId, kMeterChannels);
    return rows.data();
}

const Kmx::UnitDescriptor* ChambraTables::units() {
    // The bound makes an eighth row fail to compile until kUnitCount is raised. The second number
    // is the parent: Global has none (-1) and the other six sit directly under it.
    static const Kmx::UnitDescriptor rows[kUnitCount] = {
        unitRow(0, -1, "Global"),       unitRow(1, 0, "Meter"),    unitRow(2, 0, "ReverbCharacter"), unitRow(3, 0, "InputFilters"),
        unitRow(4, 0, "Damping"),       unitRow(5, 0, "Envelope"), unitRow(6, 0, "Surround"),
    };
    return rows;
}

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
