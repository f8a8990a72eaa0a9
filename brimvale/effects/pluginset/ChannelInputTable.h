#pragma once
// The parameter table of the channel input.

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/UnitDescriptor.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::PluginSet::ChannelInputPlugin {

using Brimvale::Param::ParameterDescriptor;

/** The class ids of the processor and the controller. */
inline constexpr FUID kChannelInputProcessorId{0xD56B9C6C, 0xA4F94601, 0x8EED73EB, 0x83A74B58};
inline constexpr FUID kChannelInputControllerId{0x0DBE3AB2, 0xC937472B, 0xB59A81F2, 0x4B69A56D};

inline constexpr int32_t kChannelInputRows = 11;
/** Normalized 0.5 is this frequency on both cut-off mappings. */
inline constexpr double kCutoffMidHz = 1000.0;

// id, name, title, units, minimum, maximum, default, step, type, flags, format, precision, unit
inline constexpr ParameterDescriptor kChannelInputTable[kChannelInputRows] = {
    {0, "input", "PreGain", "dB", -48, 48, 0, 0.1, 1, 1, "%.1f", 1, 0},
    {1, "phaseinvert", "PhaseInv", "On/Off", 0, 1, 0, 1, 2, 0, "%.0f", 0, 0},
    {2, "lowcuton", "LC-On", "On/Off", 0, 1, 0, 1, 2, 1, "%.0f", 0, 0},
    {3, "lowcutfreq", "LC-Freq", "Hz", 20, 20000, 20, 1, 6, 1, "%.0fHz", 0, 0},
    {4, "highcuton", "HC-On", "On/Off", 0, 1, 0, 1, 2, 1, "%.0f", 0, 0},
    {5, "highcutfreq", "HC-Freq", "Hz", 50, 20000, 20000, 1, 6, 1, "%.0fHz", 0, 0},
    {6, "bypass", "Bypass", "On/Off", 0, 1, 0, 1, 2, 65536, "%.0f", 0, 0},
    {7, "active", "Active", "On/Off", 0, 1, 0, 1, 2, 2, "%.0f", 0, 0},
    {8, "fastparamchange", "FastParamChange", "On/Off", 0, 1, 0, 1, 2, 0, "%.0f", 0, 0},
    {9, "lowcutslope", "LC-Slope", "dB", 0, 4, 1, 1, 4, 1, "%.0f", 0, 0},
    {10, "highcutslope", "HC-Slope", "dB", 0, 4, 1, 1, 4, 1, "%.0f", 0, 0},
};

inline constexpr Brimvale::Kmx::UnitDescriptor kChannelInputUnits[] = {{0, -1, "Global", -1}};

/** The slope texts of ids 9 and 10, by index; null-terminated, as the string list reads them. */
inline constexpr const char* kSlopeTexts[] = {"6 dB/Oct", "12 dB/Oct", "24 dB/Oct", "36 dB/Oct", "48 dB/Oct", nullptr};

} // namespace Brimvale::PluginSet::ChannelInputPlugin
