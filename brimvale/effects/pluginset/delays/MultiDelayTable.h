#pragma once
// The multi-delay's parameter and unit tables, list texts, sync divisors and class id.

#include "brimvale/base/FUID.h"
#include "brimvale/sdk/kmx/UnitDescriptor.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::PluginSet::DelaysPlugin {

using Brimvale::Param::ParameterDescriptor;

inline constexpr FUID kMultiDelayControllerId{0x385DE8BE, 0x6F4B42CF, 0x9660D909, 0x63CC1D62};

inline constexpr int32_t kMultiDelayRows = 11;
inline constexpr int32_t kMultiDelayUnitRows = 5;
inline constexpr int32_t kSyncNoteId = 18;
inline constexpr int32_t kTempoSyncId = 20;
inline constexpr int32_t kBypassId = 22;
inline constexpr int32_t kFeedbackId = 23;
inline constexpr int32_t kFeedbackBalanceId = 24;
inline constexpr int32_t kDelayTimeId = 25;
inline constexpr int32_t kDelayBalanceId = 26;
inline constexpr int32_t kDelayModeId = 27;
inline constexpr int32_t kLowFilterId = 28;
inline constexpr int32_t kHighFilterId = 29;
inline constexpr int32_t kMixId = 30;

// id, name, title, units, minimum, maximum, default, step, kind, flags, format, precision, unit
inline constexpr ParameterDescriptor kMultiDelayTable[kMultiDelayRows] = {
    {20, "temposync1", "Tempo Sync", "On/Off", 0, 1, 1, 1, 2, 1, "%.1f", 1, 1},
    {18, "syncnote1", "Sync Note", "note", 0, 19, 9, 1, 4, 1, "%.0f", 0, 1},
    {28, "multifilterL", "Lo Filter", "Hz", 10, 1000, 50, 1, 1, 1, "%.0f", 1, 2},
    {29, "multifilterH", "Hi Filter", "Hz", 1000, 20000, 15000, 1, 1, 1, "%.0f", 1, 2},
    {30, "multimix", "Mix", "%", 0, 100, 50, 1, 1, 1, "%.1f", 1, 1},
    {22, "bypass", "Bypass", "On/Off", 0, 1, 0, 1, 2, 65536, "%.0f", 0, 0},
    {23, "feedbackoverall", "Feedback", "%", 0, 100, 50, 1, 1, 1, "%.1f", 1, 1},
    {24, "feedbackLR", "Feedback L/R", "%", -1, 1, 0, 1, 1, 1, "%.1f", 1, 1},
    {25, "delaytimeoverall", "Delay Time", "ms", 0.1, 5000, 500, 0.1, 1, 1, "%.1f", 1, 1},
    {26, "delayLR", "Delay L/R", "%", -1, 1, 0, 1, 1, 1, "%.1f", 1, 1},
    {27, "delaymode", "Delay Mode", "mode", 0, 2, 0, 1, 4, 1, "%.0f", 0, 1},
};

inline constexpr Kmx::UnitDescriptor kMultiDelayUnits[kMultiDelayUnitRows] = {
    {1, 0, "Delay1", -1}, {3, 0, "Delay2", -1}, {2, 0, "Filter1", -1}, {4, 0, "Filter2", -1}, {0, -1, "Global", -1},
};

/** Null-terminated list texts. */
inline constexpr const char* kDelayModeTexts[] = {"Stereo", "Cross", "Ping-Pong", nullptr};
inline constexpr const char* kSyncNoteTexts[] = {"1/64", "1/32", "1/16T", "1/16", "1/8T", "1/16D", "1/8",
                                                 "1/4T", "1/8D", "1/4",   "1/2T", "1/4D", "1/2",   "1/1T",
                                                 "1/2D", "4/4",  "5/4",   "6/4",  "7/4",  "8/4",   nullptr};

/** One beat divided by the divisor is the note's length, by sync-note index. */
inline constexpr float kSyncNoteDivisors[20] = {16.0f, 8.0f,  6.0f, 4.0f,     3.0f,     8.0f / 3, 2.0f,
                                                1.5f,  4.0f / 3, 1.0f, 0.75f,    2.0f / 3, 0.5f,     0.375f,
                                                1.0f / 3, 0.25f, 0.2f, 1.0f / 6, 1.0f / 7, 0.125f};

} // namespace Brimvale::PluginSet::DelaysPlugin
