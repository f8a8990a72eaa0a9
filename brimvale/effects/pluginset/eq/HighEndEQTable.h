#pragma once
// The EQ's parameter, meter and unit tables, its class ids and its frequency mapping.

#include "brimvale/base/FUID.h"
#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/UnitDescriptor.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::PluginSet::HighendEQPlugin {

using Brimvale::Param::ParameterDescriptor;

/** The class id of the EQ's controller. */
inline constexpr FUID kHighEndEQControllerId{0x535EF52D, 0x85104EB7, 0x89401144, 0xD1E3DD88};

inline constexpr int32_t kEQRows = 27;
inline constexpr int32_t kEQMeterRows = 13;
inline constexpr int32_t kEQUnitRows = 6;

// Ids that the processor, accessor and controller treat themselves.
inline constexpr int32_t kBypassId = 41;
inline constexpr int32_t kFirstOutputMeterId = 42;
inline constexpr int32_t kOutputMeterCount = 12;
inline constexpr int32_t kOutputMaxLevelId = 57;
inline constexpr int32_t kFirstInvertId = 58;
inline constexpr int32_t kSpectrumQueryKey = 62;
inline constexpr int32_t kShowSpectrumId = 63;
inline constexpr int32_t kResetId = 68;
/** The frequency rows, band 1 to band 4. */
inline constexpr int32_t kFrequencyIds[4] = {1, 5, 9, 13};
inline constexpr bool isFrequencyId(int64_t id) {
    return id == 1 || id == 5 || id == 9 || id == 13;
}

// The frequency mapping: 20 Hz .. 20 kHz with normalized 0.5 at 1 kHz.
inline constexpr double kMinFrequency = 20.0;
inline constexpr double kMaxFrequency = 20000.0;
inline constexpr double kMidNormalized = 0.5;
inline constexpr double kMidFrequency = 1000.0;

/** Input spectrum (first half) and output spectrum of the "spectra" message. */
inline constexpr int32_t kSpectrumValues = 4096;

} // namespace Brimvale::PluginSet::HighendEQPlugin

namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE {

/** One table per build: the instrument engine adjusts the synth side's gain ranges and band
    switches, and the app's EQ keeps its own.
    id, name, title, units, minimum, maximum, default, step, kind, flags, format, precision, unit */
inline ParameterDescriptor kEQTable[kEQRows] = {
    {0, "on1l", "On1L", "On/Off", 0, 1, 0, 1, 2, 1, "%.0f", 0, 1},
    {1, "freqlfl", "FreqLFL", "Hz", 20, 20000, 100, 1, 6, 1, "%.0f", 0, 1},
    {2, "gainlfl", "GainLFL", "dB", -24, 24, 0, 0.1, 1, 1, "%.1f", 1, 1},
    {3, "qlfl", "QLFL", "", 0.5, 10, 1, 0.1, 1, 1, "%.1f", 1, 1},
    {4, "on2l", "On2L", "On/Off", 0, 1, 0, 1, 2, 1, "%.0f", 0, 2},
    {5, "freqp1l", "FreqP1L", "Hz", 20, 20000, 1000, 1, 6, 1, "%.0f", 0, 2},
    {6, "gainp1l", "GainP1L", "dB", -24, 24, 0, 0.1, 1, 1, "%.1f", 1, 2},
    {7, "qp1l", "QP1L", "", 0.5, 10, 1, 0.1, 1, 1, "%.1f", 1, 2},
    {8, "on3l", "On3L", "On/Off", 0, 1, 0, 1, 2, 1, "%.0f", 0, 3},
    {9, "freqp2l", "FreqP2L", "Hz", 20, 20000, 5000, 1, 6, 1, "%.0f", 0, 3},
    {10, "gainp2l", "GainP2L", "dB", -24, 24, 0, 0.1, 1, 1, "%.1f", 1, 3},
    {11, "qp2l", "QP2L", "", 0.5, 10, 1, 0.1, 1, 1, "%.1f", 1, 3},
    {12, "on4l", "On4L", "On/Off", 0, 1, 0, 1, 2, 1, "%.0f", 0, 4},
    {13, "freqhfl", "FreqHFL", "Hz", 20, 20000, 10000, 1, 6, 1, "%.0f", 0, 4},
    {14, "gainhfl", "GainHFL", "dB", -24, 24, 0, 0.1, 1, 1, "%.1f", 1, 4},
    {15, "qhfl", "QHFL", "", 0.5, 10, 1, 0.1, 1, 1, "%.1f", 1, 4},
    {16, "outputl", "OutputL", "dB", -24, 24, 0, 0.1, 1, 1, "%.1f", 1, 0},
    {17, "lftype", "LFTypeL", "", 0, 4, 0, 1, 4, 1, "%.0f", 0, 1},
    {18, "hftype", "HFTypeL", "", 0, 4, 0, 1, 4, 1, "%.0f", 0, 4},
    {38, "autogain", "AutoGain", "On/Off", 0, 1, 0, 1, 2, 1, "%.0f", 0, 0},
    {58, "invert1", "Invert1", "", 0, 1, 0, 1, 2, 0, "%.0f", 0, 0},
    {59, "invert2", "Invert2", "", 0, 1, 0, 1, 2, 0, "%.0f", 0, 0},
    {60, "invert3", "Invert3", "", 0, 1, 0, 1, 2, 0, "%.0f", 0, 0},
    {61, "invert4", "Invert4", "", 0, 1, 0, 1, 2, 0, "%.0f", 0, 0},
    {41, "bypass", "Bypass", "On/Off", 0, 1, 0, 1, 2, 0x10000, "%.0f", 0, 0},
    {68, "reset", "Reset", "On/Off", 0, 1, 0, 1, 2, 0, "%.0f", 0, 0},
    {63, "showSpectrum", "Show Spectrum", "On/Off", 0, 1, 0, 1, 2, 0, "%.0f", 0, 0},
};

} // namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE

namespace Brimvale::PluginSet::HighendEQPlugin {

/** Read-only rows of the output meters. */
inline constexpr ParameterDescriptor kEQMeterTable[kEQMeterRows] = {
    {42, "outputGain0", "OutVu 1", "dB", -60, 3, 0, 0.01, 1, 2, "%.2f", 2, 5},
    {43, "outputGain1", "OutVu 2", "dB", -60, 3, 0, 0.01, 1, 2, "%.2f", 2, 5},
    {44, "outputGain2", "OutVu 3", "dB", -60, 3, 0, 0.01, 1, 2, "%.2f", 2, 5},
    {45, "outputGain3", "OutVu 4", "dB", -60, 3, 0, 0.01, 1, 2, "%.2f", 2, 5},
    {46, "outputGain4", "OutVu 5", "dB", -60, 3, 0, 0.01, 1, 2, "%.2f", 2, 5},
    {47, "outputGain5", "OutVu 6", "dB", -60, 3, 0, 0.01, 1, 2, "%.2f", 2, 5},
    {48, "outputGain6", "OutVu 7", "dB", -60, 3, 0, 0.01, 1, 2, "%.2f", 2, 5},
    {49, "outputGain7", "OutVu 8", "dB", -60, 3, 0, 0.01, 1, 2, "%.2f", 2, 5},
    {50, "outputGain8", "OutVu 9", "dB", -60, 3, 0, 0.01, 1, 2, "%.2f", 2, 5},
    {51, "outputGain9", "OutVu 10", "dB", -60, 3, 0, 0.01, 1, 2, "%.2f", 2, 5},
    {52, "outputGain10", "OutVu 11", "dB", -60, 3, 0, 0.01, 1, 2, "%.2f", 2, 5},
    {53, "outputGain11", "OutVu 12", "dB", -60, 3, 0, 0.01, 1, 2, "%.2f", 2, 5},
    {57, "maxOutputGain", "OutVu Max", "dB", -60, 3, 0, 0.01, 1, 2, "%.2f", 2, 5},
};

inline constexpr Kmx::UnitDescriptor kEQUnits[kEQUnitRows] = {
    {0, -1, "Global", -1}, {1, 0, "Band1", -1}, {2, 0, "Band2", -1},
    {3, 0, "Band3", -1},   {4, 0, "Band4", -1}, {5, 0, "Meter", -1},
};

} // namespace Brimvale::PluginSet::HighendEQPlugin
