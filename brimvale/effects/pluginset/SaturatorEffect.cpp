/*
 * Holds the constant tables that make one set of accessor, controller and processor bases serve
 * two plug-ins. Each table is a function-local static, built on the first call and returned by
 * reference from then on, so the pointers and references others keep into it stay valid while the
 * program runs. The ids inside a table depend on each other: the meters follow the last parameter
 * and the maximum follows the last meter.
 */
#include "brimvale/effects/pluginset/SaturatorEffect.h"

#include <cstring>

#include "brimvale/effects/pluginset/EffectTableRows.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

namespace {

using D = Param::ParameterDescriptor;
constexpr int32_t kFloat = D::kTypeContinuous;
constexpr int32_t kSwitch = D::kTypeSwitch;
constexpr int32_t kAuto = D::kAutomatable;
// These go into the cells as layer types, which the controller hands unchanged to the XML writer.
constexpr int32_t kKnob = 0;
constexpr int32_t kSwitchLayer = 3;

} // namespace

const Kmx::UnitDescriptor* SaturatorEffect::units() {
    static const Kmx::UnitDescriptor rows[kUnitCount] = {unitRow(0, -1, "Global"), unitRow(1, 0, "Meter")};
    return rows;
}

// Parameters take ids 0 to 7, the twelve meters 8 to 19 and the maximum 20; isMeter relies on the
// maximum standing directly after the meters. Rows are not in id order: the third row is AutoGain
// with id 5. Cells refer to ids, not to row positions, so {kSwitchLayer, 5} is AutoGain.
const SaturatorEffect& SaturatorEffect::tape() {
    static const SaturatorEffect effect{
        "Tape Saturation",
        "AudioPlugChSaturatorTape",
        FUID(0x44DA0334, 0x6417478F, 0x968A2C6D, 0x4072ABE2),
        {
            descriptorRow(0, "drive", "Drive", "dB", {0, 24, 0, 0.1, kFloat, kAuto, "%.1f", 1, 0}),
            descriptorRow(2, "mode", "Dual", "", {0, 1, 0, 1, kSwitch, kAuto, "%.0f", 0, 0}),
            descriptorRow(5, "autogain", "AutoGain", "", {0, 1, 1, 1, kSwitch, kAuto, "%.0f", 0, 0}),
            descriptorRow(3, "lf", "LF", "dB", {-3, 3, 0, 0.1, kFloat, kAuto, "%.1f", 1, 0}),
            descriptorRow(4, "hf", "HF", "Hz", {12000, 20000, 20000, 0, kFloat, kAuto, "%.0f", 0, 0}),
            descriptorRow(1, "output", "Output", "dB", {-24, 12, 0, 0.1, kFloat, kAuto, "%.1f", 1, 0}),
            descriptorRow(6, "oversampling", "OverSampling", "", {0, 1, 0, 1, kSwitch, 0, "%.0f", 0, 0}),
            descriptorRow(7, "bypass", "Bypass", "On/Off", {0, 1, 0, 1, kSwitch, D::kBypass, "%.0f", 0, 0}),
        },
        outputMeterRows(8, kMeterChannels),
        8,
        20,
        7,
        {{kKnob, 0}, {kSwitchLayer, 2}, {kKnob, 1}, {kSwitchLayer, 5}, {kKnob, 3}, {kKnob, 4}, {kSwitchLayer, 6}},
    };
    return effect;
}

// With six parameters the meters take ids 6 to 17 and the maximum 18. Ids are not shared with the
// tape table: oversampling is 4 here and 6 there, and "hf" is a gain in dB here but a frequency in
// Hz there.
const SaturatorEffect& SaturatorEffect::tube() {
    static const SaturatorEffect effect{
        "Tube Saturation",
        "AudioPlugChSaturatorTube",
        FUID(0xBAC8AA83, 0x757D48C3, 0xAF0B129A, 0x541F68E8),
        {
            // The drive is the shaper's linear gain: no unit (it is not decibels).
            descriptorRow(0, "drive", "Drive", "", {1.001, 12, 3, 0.1, kFloat, kAuto, "%.1f", 1, 0}),
            descriptorRow(2, "lf", "LF", "dB", {-6, 0, 0, 0.1, kFloat, kAuto, "%.1f", 1, 0}),
            descriptorRow(3, "hf", "HF", "dB", {-6, 6, 0, 0.1, kFloat, kAuto, "%.1f", 1, 0}),
            descriptorRow(1, "output", "Output", "dB", {-24, 12, 0, 0.1, kFloat, kAuto, "%.1f", 1, 0}),
            descriptorRow(4, "oversampling", "OverSampling", "", {0, 1, 0, 1, kSwitch, 0, "%.0f", 0, 0}),
            descriptorRow(5, "bypass", "Bypass", "On/Off", {0, 1, 0, 1, kSwitch, D::kBypass, "%.0f", 0, 0}),
        },
        outputMeterRows(6, kMeterChannels),
        6,
        18,
        5,
        {{kKnob, 0}, {kKnob, 2}, {kKnob, 3}, {kKnob, 1}, {kSwitchLayer, 4}},
    };
    return effect;
}

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
