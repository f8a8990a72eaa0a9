#pragma once
// The parameter, meter and unit tables of the brick-wall limiter.

#include <vector>

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/UnitDescriptor.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::PluginSet::DynamicsPlugin {

using Brimvale::Param::ParameterDescriptor;

inline constexpr FUID kBWLimiterControllerId{0xCF438AA8, 0xB56946DA, 0xB25701ED, 0x262F31EE};

inline constexpr int32_t kBWLimiterRows = 7;

// id, name, title, units, minimum, maximum, default, step, type, flags, format, precision, unit
inline constexpr ParameterDescriptor kBWLimiterTable[kBWLimiterRows] = {
    {0, "threshold", "Threshold", "dB", -20, 0, -3, 0.1, 1, 1, "%.1f", 1, 0},
    {2, "release", "Release", "ms", 3, 1000, 5, 0.1, 1, 1, "%.1f", 1, 0},
    {10, "autorelease", "Auto Release", "On/Off", 0, 1, 0, 1, 2, 1, "%.0f", 0, 0},
    {11, "resetMaxGainRed", "Gain Red Reset", "", 0, 1, 0, 1, 0, 1, "%.0f", 0, 1},
    {14, "bypass", "Bypass", "On/Off", 0, 1, 0, 1, 2, 65536, "%.0f", 0, 0},
    {15, "link", "Link", "On/Off", 0, 1, 1, 1, 2, 0, "%.0f", 0, 0},
    {16, "oversample", "Oversample", "On/Off", 0, 1, 1, 1, 2, 0, "%.0f", 0, 0},
};

/** The accessor's copy: "link" automatable. */
inline constexpr ParameterDescriptor kBWLimiterAccessorTable[kBWLimiterRows] = {
    kBWLimiterTable[0], kBWLimiterTable[1], kBWLimiterTable[2], kBWLimiterTable[3], kBWLimiterTable[4],
    {15, "link", "Link", "On/Off", 0, 1, 1, 1, 2, 1, "%.0f", 0, 0},
    kBWLimiterTable[6],
};

inline constexpr Brimvale::Kmx::UnitDescriptor kBWLimiterUnits[] = {{0, -1, "Global", -1}, {1, 0, "Meter", -1}};
inline constexpr int32_t kBWLimiterUnitCount = 2;

/** Parameter and meter ids of the limiter. */
inline constexpr int32_t kLimiterThreshold = 0;
inline constexpr int32_t kLimiterRelease = 2;
inline constexpr int32_t kLimiterResetMaximum = 11;
inline constexpr int32_t kLimiterLink = 15;
inline constexpr int32_t kLimiterOversample = 16;
inline constexpr int32_t kLimiterFirstInputMeter = 17;
inline constexpr int32_t kLimiterFirstOutputMeter = 29;
inline constexpr int32_t kLimiterReduction = 41;
inline constexpr int32_t kLimiterReductionMax = 42;
inline constexpr int32_t kLimiterInputMax = 43;
inline constexpr int32_t kLimiterOutputMax = 44;
inline constexpr int32_t kLimiterReductionPeakHold = 45;
/** The dB spans of the reduction meter (and its peak hold) and of its held maximum. */
inline constexpr double kLimiterReductionRangeDb = 40.0;
inline constexpr double kLimiterMaximumRangeDb = 60.0;

/** The 29 meter rows that follow the table. */
const std::vector<ParameterDescriptor>& bwLimiterMeterRows();

} // namespace Brimvale::PluginSet::DynamicsPlugin
