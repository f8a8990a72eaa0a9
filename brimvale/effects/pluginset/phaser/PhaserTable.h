#pragma once
// The phaser's parameter and unit tables, list texts, sync-note factors and class id.

#include "brimvale/base/FUID.h"
#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/UnitDescriptor.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::PluginSet::PhaserPlugin {

using Brimvale::Param::ParameterDescriptor;

inline constexpr FUID kPhaserControllerId{0x798DC023, 0xDC64472B, 0x819F2588, 0x5E20E80D};

inline constexpr int32_t kPhaserRows = 12;
inline constexpr int32_t kPhaserUnitRows = 5;
inline constexpr int32_t kRateId = 1;
inline constexpr int32_t kModModeId = 6;
inline constexpr int32_t kTempoSyncId = 16;
inline constexpr int32_t kSyncNoteId = 17;

} // namespace Brimvale::PluginSet::PhaserPlugin

namespace Brimvale::PluginSet::PhaserPlugin::inline BRIMVALE_SIDE {

/** Not constant, and one per build: the instrument engine adjusts a few rows of the synth side's
    before the first instance is made; the app's phaser keeps its own.
    id, name, title, units, minimum, maximum, default, step, kind, flags, format, precision, unit */
inline ParameterDescriptor kPhaserTable[kPhaserRows] = {
    {0, "mix", "Mix", "", 0, 100, 50, 0.1, 1, 1, "%.0f %%", 0, 0},
    {1, "rate", "Rate", "", 0.01, 5, 1, 0.01, 1, 1, "%.1f Hz", 1, 1},
    {16, "temposync", "TempoSync", "On/Off", 0, 1, 1, 1, 2, 1, "%.0f", 0, 0},
    {17, "syncnote", "SyncNote", "note", 0, 17, 0, 1, 4, 1, "%.0f", 0, 4},
    {2, "width", "Width", "", 0, 100, 50, 1, 1, 1, "%.0f %%", 0, 1},
    {3, "filterL", "Lo Cut", "", 10, 1000, 50, 1, 1, 1, "%.0f Hz", 0, 2},
    {4, "filterH", "Hi Cut", "", 1200, 20000, 12000, 1, 1, 1, "%.0f Hz", 0, 2},
    {5, "feedback", "Feedback", "", 0, 100, 50, 1, 1, 1, "%.0f %%", 0, 1},
    {6, "modmode", "Mod Mode", "", 0, 1, 0, 1, 4, 1, "%.0f", 0, 0},
    {7, "modall", "Mod Manual", "", 0, 100, 0, 0.1, 1, 1, "%.1f", 1, 3},
    {15, "spatial", "Spatial", "", 0, 100, 75, 1, 1, 1, "%.0f %%", 0, 0},
    {18, "bypass", "Bypass", "On/Off", 0, 1, 0, 1, 2, 65536, "%.0f", 0, 0},
};

} // namespace Brimvale::PluginSet::PhaserPlugin::inline BRIMVALE_SIDE

namespace Brimvale::PluginSet::PhaserPlugin {

inline constexpr Kmx::UnitDescriptor kPhaserUnits[kPhaserUnitRows] = {
    {1, 0, "Modulation", -1}, {2, 0, "Filter", -1}, {0, -1, "Global", -1}, {3, 0, "Mod", -1}, {4, 0, "Tempo", -1},
};

/** Null-terminated list texts. */
inline constexpr const char* kModModeTexts[] = {"Auto", "Manual", nullptr};
inline constexpr const char* kSyncNoteTexts[] = {
    "1 / 1",   "1 / 2",   "1 / 4",   "1 / 8",   "1 / 16",   "1 / 32",   "1 / 1 T", "1 / 2 T", "1 / 4 T", "1 / 8 T",
    "1 / 16 T", "1 / 32 T", "1 / 1 D", "1 / 2 D", "1 / 4 D", "1 / 8 D", "1 / 16 D", "1 / 32 D", nullptr};

/** Sweep cycles per beat, by sync-note index. */
inline constexpr float kSyncNoteFactors[18] = {0.25f, 0.5f,  1.0f, 2.0f, 4.0f,  8.0f,
                                               0.375f, 0.75f, 1.5f, 3.0f, 6.0f, 12.0f,
                                               1.0f / 6, 1.0f / 3, 2.0f / 3, 4.0f / 3, 8.0f / 3, 16.0f / 3};

} // namespace Brimvale::PluginSet::PhaserPlugin
