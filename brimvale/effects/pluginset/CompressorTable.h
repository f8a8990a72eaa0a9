#pragma once
// The parameter tables of the compressor and the channel compressor.

#include <vector>

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/UnitDescriptor.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::PluginSet::DynamicsPlugin {

using Brimvale::Param::ParameterDescriptor;

inline constexpr FUID kCompressorProcessorId{0x5B38F282, 0x81144FFE, 0x80285FF7, 0xCCF20483};
inline constexpr FUID kCompressorControllerId{0x4135D206, 0x30834032, 0xBA049FB7, 0x6659B276};
inline constexpr FUID kChCompressorProcessorId{0xE022B597, 0x2163463C, 0xBA203670, 0x8D5AF5A5};
inline constexpr FUID kChCompressorControllerId{0x86D2C53B, 0x151849F2, 0xBDF815CF, 0x7CE72264};

inline constexpr int32_t kCompressorRows = 14;

// id, name, title, units, minimum, maximum, default, step, type, flags, format, precision, unit
inline constexpr ParameterDescriptor kCompressorTable[kCompressorRows] = {
    {0, "threshold", "Threshold", "dB", -60, 0, -20, 0.1, 1, 1, "%.1f", 1, 0},
    {9, "ratio", "Ratio", ":1", 1, 8, 2, 0.01, 1, 1, "%.2f", 2, 0},
    {1, "attack", "Attack", "ms", 0.1, 100, 1, 0.1, 1, 1, "%.1f", 1, 0},
    {2, "release", "Release", "ms", 10, 1000, 500, 1, 1, 1, "%.0f", 0, 0},
    {14, "autorelease", "Auto Release", "On/Off", 0, 1, 0, 1, 2, 1, "%.0f", 0, 0},
    {3, "hold", "Hold", "ms", 0, 5000, 1, 1, 1, 1, "%.0f", 0, 0},
    {4, "makeUp", "MakeUp", "dB", 0, 24, 0, 0.1, 1, 1, "%.1f", 1, 0},
    {10, "automakeup", "AutoMakeUp", "On/Off", 0, 1, 1, 1, 2, 1, "%.0f", 0, 0},
    {5, "softknee", "SoftKnee", "On/Off", 0, 1, 1, 1, 2, 1, "%.0f", 0, 0},
    {6, "rms", "Rms", "%", 0, 100, 80, 1, 1, 1, "%.0f", 0, 0},
    {8, "live", "Live", "On/Off", 0, 1, 0, 1, 2, 0, "%.0f", 0, 0},
    {42, "resetMaxGainRed", "Gain Red Reset", "", 0, 1, 0, 1, 0, 1, "%.0f", 0, 1},
    {15, "bypass", "Bypass", "On/Off", 0, 1, 0, 1, 2, 65536, "%.0f", 0, 0},
    {46, "makeupMode", "MakeupMode", "", 0, 1, 0, 1, 0, 0, "%.0f", 0, 0},
};

/** The channel compressor's rows: hold, soft knee, rms and the reset are not automatable. */
inline constexpr ParameterDescriptor kChCompressorTable[kCompressorRows] = {
    kCompressorTable[0], kCompressorTable[1], kCompressorTable[2], kCompressorTable[3], kCompressorTable[4],
    {3, "hold", "Hold", "ms", 0, 5000, 1, 1, 1, 0, "%.0f", 0, 0},
    kCompressorTable[6], kCompressorTable[7],
    {5, "softknee", "SoftKnee", "On/Off", 0, 1, 1, 1, 2, 0, "%.0f", 0, 0},
    {6, "rms", "Rms", "%", 0, 100, 80, 1, 1, 0, "%.0f", 0, 0},
    kCompressorTable[10],
    {42, "resetMaxGainRed", "Gain Red Reset", "", 0, 1, 0, 1, 0, 0, "%.0f", 0, 1},
    kCompressorTable[12], kCompressorTable[13],
};

} // namespace Brimvale::PluginSet::DynamicsPlugin

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** The synth build's compressor adds a high-ratio switch and a dry mix; its table also keeps
    the units in the formats. */
inline constexpr bool kCompressorHasHighRatioAndDryMix = !Brimvale::Kmx::kAppSide;

inline constexpr int32_t kHighRatioId = 48;
inline constexpr int32_t kDryMixId = 49;
inline constexpr int32_t kCompressorPluginRows = kCompressorHasHighRatioAndDryMix ? 16 : kCompressorRows;

namespace detail {
inline constexpr ParameterDescriptor kCompressorSynthTable[16] = {
    {0, "threshold", "Threshold", "", -60, 0, -20, 0.1, 1, 1, "%.1f dB", 1, 0},
    {9, "ratio", "Ratio", "", 1, 8, 2, 0.01, 1, 1, "%.2f:1", 2, 0},
    {1, "attack", "Attack", "", 0.1, 100, 1, 0.1, 1, 1, "%.1f ms", 1, 0},
    {2, "release", "Release", "", 10, 1000, 500, 1, 1, 1, "%.0f ms", 0, 0},
    {14, "autorelease", "Auto Release", "", 0, 1, 0, 1, 2, 1, "%.0f", 0, 0},
    {3, "hold", "Hold", "", 0, 5000, 1, 1, 1, 1, "%.0f ms", 0, 0},
    {4, "makeUp", "MakeUp", "", 0, 24, 0, 0.1, 1, 1, "%.1f dB", 1, 0},
    {10, "automakeup", "AutoMakeUp", "On/Off", 0, 1, 1, 1, 2, 1, "%.0f", 0, 0},
    {5, "softknee", "SoftKnee", "On/Off", 0, 1, 1, 1, 2, 1, "%.0f", 0, 0},
    {6, "rms", "Rms", "", 0, 100, 80, 1, 1, 1, "%.0f %%", 0, 0},
    {kHighRatioId, "limit", "HighRatio", "", 0, 1, 0, 1, 2, 1, "%.0f", 0, 0},
    {kDryMixId, "drymix", "DryMix", "", 0, 100, 0, 1, 1, 1, "%.0f %%", 0, 0},
    {8, "live", "Live", "On/Off", 0, 1, 0, 1, 2, 0, "%.0f", 0, 0},
    {42, "resetMaxGainRed", "Gain Red Reset", "", 0, 1, 0, 1, 0, 1, "%.0f", 0, 1},
    {15, "bypass", "Bypass", "On/Off", 0, 1, 0, 1, 2, 65536, "%.0f", 0, 0},
    {46, "makeupMode", "MakeupMode", "", 0, 1, 0, 1, 0, 0, "%.0f", 0, 0},
};
} // namespace detail

/** The compressor plug-in's rows in this build (the channel compressor keeps kChCompressorTable). */
inline constexpr const ParameterDescriptor* kCompressorPluginTable =
    kCompressorHasHighRatioAndDryMix ? detail::kCompressorSynthTable : kCompressorTable;

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE

namespace Brimvale::PluginSet::DynamicsPlugin {

inline constexpr Brimvale::Kmx::UnitDescriptor kCompressorUnits[] = {{0, -1, "Global", -1}, {1, 0, "Meter", -1}};

/** Meter ids of both compressors. */
inline constexpr int32_t kCompressorFirstInputMeter = 16;
inline constexpr int32_t kCompressorFirstOutputMeter = 28;
inline constexpr int32_t kCompressorInputMax = 43;
inline constexpr int32_t kCompressorOutputMax = 44;
inline constexpr int32_t kGainReduction = 40;
inline constexpr int32_t kGainReductionMax = 41;
inline constexpr int32_t kGainReductionPeakHold = 45;

inline constexpr int32_t kGainReductionScaled = 47;

} // namespace Brimvale::PluginSet::DynamicsPlugin

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** The synth build's compressor meters add the scaled reduction (47) and span 40 dB of
    reduction; the app build's span 20 dB. */
inline constexpr bool kCompressorHasScaledReduction = !Brimvale::Kmx::kAppSide;
/** The span of the compressor's reduction meter (40) and its peak hold (45). */
inline constexpr double kCompressorReductionRangeDb = kCompressorHasScaledReduction ? 40.0 : 20.0;

/** The compressor's meter rows (29, or 30 with the scaled reduction) and the channel
    compressor's three. */
const std::vector<ParameterDescriptor>& compressorMeterRows();
const std::vector<ParameterDescriptor>& chCompressorMeterRows();

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
