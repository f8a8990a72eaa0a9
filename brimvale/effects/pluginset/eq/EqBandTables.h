#pragma once
// The parameter tables of the EQ's four band views and the list texts of the type rows.

#include "brimvale/sdk/kmx/UnitDescriptor.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::PluginSet::HighendEQPlugin {

using Brimvale::Param::ParameterDescriptor;

inline constexpr int32_t kBandTableCount = 4;
/** The sub-controller names, band 1 to band 4. */
inline constexpr const char* kBandNames[kBandTableCount] = {"EqBand1", "EqBand2", "EqBand3", "EqBand4"};

// Rows share the ids of the main table, so a band's value and the main value are one parameter.
// id, name, title, units, minimum, maximum, default, step, kind, flags, format, precision, unit
#define BRIMVALE_EQ_BAND_ROWS(on, unit)                                                                    \
    {on, "on", "On1L", "On/Off", 0, 1, 0, 1, 2, 1, "%.0f", 0, unit},                                         \
        {on + 1, "freq", "FreqLFL", "Hz", 20, 20000, kBandDefaultHz[unit - 1], 1, 6, 1, "%.0f", 0, unit},    \
        {on + 2, "gain", "GainLFL", "dB", -24, 24, 0, 0.1, 1, 1, "%.1f", 1, unit},                           \
        {on + 3, "q", "QLFL", "", 0.5, 10, 1, 0.1, 1, 1, "%.1f", 1, unit}
#define BRIMVALE_EQ_TYPE_ROW(id, unit) {id, "type", "LFTypeL", "", 0, 4, 0, 1, 4, 1, "%.0f", 0, unit}
#define BRIMVALE_EQ_INVERT_ROW(id, unit) {id, "invert", "Invert", "", 0, 1, 0, 1, 2, 0, "%.0f", 0, unit}

inline constexpr double kBandDefaultHz[kBandTableCount] = {100, 1000, 5000, 10000};

inline constexpr ParameterDescriptor kBand1Table[] = {BRIMVALE_EQ_BAND_ROWS(0, 1), BRIMVALE_EQ_TYPE_ROW(17, 1),
                                                      BRIMVALE_EQ_INVERT_ROW(58, 1)};
inline constexpr ParameterDescriptor kBand2Table[] = {BRIMVALE_EQ_BAND_ROWS(4, 2), BRIMVALE_EQ_INVERT_ROW(59, 2)};
inline constexpr ParameterDescriptor kBand3Table[] = {BRIMVALE_EQ_BAND_ROWS(8, 3), BRIMVALE_EQ_INVERT_ROW(60, 3)};
inline constexpr ParameterDescriptor kBand4Table[] = {BRIMVALE_EQ_BAND_ROWS(12, 4), BRIMVALE_EQ_TYPE_ROW(18, 4),
                                                      BRIMVALE_EQ_INVERT_ROW(61, 4)};

#undef BRIMVALE_EQ_BAND_ROWS
#undef BRIMVALE_EQ_TYPE_ROW
#undef BRIMVALE_EQ_INVERT_ROW

struct BandTable {
    const ParameterDescriptor* rows;
    int32_t count;
    Kmx::UnitDescriptor unit;
};
inline constexpr BandTable kBandTables[kBandTableCount] = {
    {kBand1Table, 6, {1, 0, "Band1", -1}},
    {kBand2Table, 5, {2, 0, "Band2", -1}},
    {kBand3Table, 5, {3, 0, "Band3", -1}},
    {kBand4Table, 6, {4, 0, "Band4", -1}},
};

/** Texts of the two type lists (null-terminated): the main view's and the band views'. */
inline constexpr const char* kMainTypeTexts[] = {"Shelv I", "Shelv II", "Shelv III", "Cut", "Peak", nullptr};
inline constexpr const char* kBandTypeTexts[] = {"Shelf I", "Shelf II", "Shelf III", "Cut", "Peak", nullptr};

} // namespace Brimvale::PluginSet::HighendEQPlugin
