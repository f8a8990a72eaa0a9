#pragma once
// The parameter table of the noise gate.

#include <vector>

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/UnitDescriptor.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::PluginSet::DynamicsPlugin {

using Brimvale::Param::ParameterDescriptor;

inline constexpr FUID kChannelGateProcessorId{0xC3B0615A, 0x2A444991, 0xB423673D, 0xEE2379A7};
inline constexpr int32_t kChannelGateRows = 14;

// id, name, title, units, minimum, maximum, default, step, type, flags, format, precision, unit
inline constexpr ParameterDescriptor kChannelGateTable[kChannelGateRows] = {
    {0, "threshold", "Threshold", "dB", -60, 0, -20, 0.1, 1, 1, "%.1f", 1, 0},
    {42, "range", "Range", "dB", -100, 0, -100, 0.1, 1, 1, "%.1f", 1, 0},
    {1, "attack", "Attack", "ms", 0.1, 1000, 1, 0.1, 1, 1, "%.1f", 1, 0},
    {2, "release", "Release", "ms", 10, 1000, 150, 1, 1, 1, "%.0f", 0, 0},
    {13, "autorelease", "Auto Release", "On/Off", 0, 1, 0, 1, 2, 1, "%.0f", 0, 0},
    {3, "hold", "Hold", "ms", 0, 2000, 1, 1, 1, 0, "%.0f", 0, 0},
    {6, "rms", "Rms", "%", 0, 100, 80, 1, 1, 0, "%.0f", 0, 0},
    {7, "scon", "SCOn", "On/Off", 0, 1, 1, 1, 2, 1, "%.0f", 0, 1},
    {9, "sclisten", "Listen", "On/Off", 0, 1, 0, 1, 2, 1, "%.0f", 0, 1},
    {10, "filtertype", "FilterType", "", 0, 2, 1, 1, 0, 9, "%.0f", 0, 1},
    {11, "centerfreq", "FilterFreq", "Hz", 50, 20000, 500, 1, 6, 1, "%.0f", 0, 1},
    {12, "qfactor", "Q", "", 0.001, 10, 0.1, 0.001, 1, 1, "%.3f", 3, 1},
    {8, "live", "Live", "On/Off", 0, 1, 0, 1, 2, 0, "%.0f", 0, 0},
    {14, "bypass", "Bypass", "On/Off", 0, 1, 0, 1, 2, 65536, "%.0f", 0, 0},
};

/** The accessor's copy: hold and rms automatable, the same defaults. */
inline constexpr ParameterDescriptor kChannelGateAccessorTable[kChannelGateRows] = {
    kChannelGateTable[0], kChannelGateTable[1], kChannelGateTable[2],  kChannelGateTable[3],  kChannelGateTable[4],
    {3, "hold", "Hold", "ms", 0, 2000, 1, 1, 1, 1, "%.0f", 0, 0},
    {6, "rms", "Rms", "%", 0, 100, 80, 1, 1, 1, "%.0f", 0, 0},
    kChannelGateTable[7], kChannelGateTable[8], kChannelGateTable[9],  kChannelGateTable[10], kChannelGateTable[11],
    kChannelGateTable[12], kChannelGateTable[13],
};

inline constexpr Brimvale::Kmx::UnitDescriptor kChannelGateUnits[] = {
    {0, -1, "Global", -1}, {1, 0, "Filter", -1}, {2, 0, "Meter", -1}};

/** The gate's meter ids. */
inline constexpr int32_t kGateFirstInputMeter = 15;
inline constexpr int32_t kGateFirstOutputMeter = 27;
inline constexpr int32_t kGateInputMax = 39;
inline constexpr int32_t kGateOutputMax = 40;
inline constexpr int32_t kGateState = 41;

/** Texts of the gate state 0 (closed), 1 (moving), 2 (open). */
inline constexpr const char* kGateStateTexts[] = {"<>----", "--<>--", "----<>"};

/** The 27 meter rows that follow the table. */
const std::vector<ParameterDescriptor>& channelGateMeterRows();

} // namespace Brimvale::PluginSet::DynamicsPlugin

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** Each build's gate controller is a class of its own. */
inline constexpr FUID kChannelGateControllerId = Brimvale::Kmx::kAppSide
                                                     ? FUID{0xD53949AB, 0x02B74F53, 0x8B755977, 0xA47EBEF1}
                                                     : FUID{0xD53949AB, 0x02B75053, 0x8B755977, 0xA47EBEF1};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
