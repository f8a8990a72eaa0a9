#pragma once

#include <cstdint>

namespace tonaro::audio_editor_layout {

// Layout entries of the audio editor panel
constexpr uint32_t kEntryTransportButton = 1; // size: rewind, loop and play buttons
constexpr uint32_t kEntryHandleShiftLeft = 29;  // point: shift of a left handle
constexpr uint32_t kEntryHandleShiftRight = 30; // point: shift of a right handle
constexpr uint32_t kEntryResizeHandle = 31;     // size and point y: resize grip
constexpr uint32_t kEntryClose = 32;            // size: close mark
constexpr uint32_t kEntryShadow = 33;           // height: shadow
constexpr uint32_t kEntryActionRow = 34;        // height: action-list row
constexpr uint32_t kEntryMenuBar = 151;         // height: menu bar, the panel's top limit
constexpr uint32_t kEntryPlayhead = 246;        // width: playhead
constexpr uint32_t kEntryHandle = 269;          // size: minimap and selection handles
constexpr uint32_t kEntryLeastHeight = 1004;    // height: panel
constexpr uint32_t kEntryLeftPanel = 1005;      // width: left panel
constexpr uint32_t kEntryLeftDivider = 1006;    // width: its right border
constexpr uint32_t kEntryActionList = 1007;     // width: action list
constexpr uint32_t kEntryActionIcon = 1008;     // width: icon column
constexpr uint32_t kEntryActionText = 1009;     // width: text column
constexpr uint32_t kEntryActionIconAt = 1010;   // point x and size: action icon
constexpr uint32_t kEntryActionTextAt = 1011;   // point x: action text
constexpr uint32_t kEntryFormatLabel = 1012;    // point from the bottom-right corner: format text
constexpr uint32_t kEntrySpinner = 1013;        // size and point x: processing spinner
constexpr uint32_t kEntryTopBar = 1014;         // height: top bar; point x: minimap margin
constexpr uint32_t kEntryHandleLift = 1015;     // point y: added to the handle shifts
constexpr uint32_t kEntryRuler = 1016;          // height: ruler
constexpr uint32_t kEntryRulerLabels = 1017;    // point: ruler labels
constexpr uint32_t kEntryRegionName = 1018;     // point from the top bar's right end: region name
constexpr uint32_t kEntryRewind = 1019;         // point: rewind button
constexpr uint32_t kEntryLoop = 1020;           // point: loop button
constexpr uint32_t kEntryPlay = 1021;           // point: play button
constexpr uint32_t kEntryStereoDivider = 1022;  // height: line between the channels
constexpr uint32_t kEntryBpm = 1023;            // size and point from the top-right corner: tempo button
constexpr uint32_t kEntryBpmLabel = 1024;       // point: tempo text inside the button

} // namespace tonaro::audio_editor_layout
