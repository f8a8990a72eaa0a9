#pragma once

#include <cstdint>

namespace tonaro::sampler_editor_layout {

// Layout entries of the sample editor
constexpr uint32_t kEntryHandleShiftLeft = 29;  // point: shift of the left handle
constexpr uint32_t kEntryHandleShiftRight = 30; // point: shift of the right handle
constexpr uint32_t kEntryShadow = 33;           // height: shadow
constexpr uint32_t kEntryMenuBar = 151;         // height: the app's menu bar, the top limit
constexpr uint32_t kEntryPlayhead = 246;        // width: playhead
constexpr uint32_t kEntryHandle = 269;          // size: selection handles
constexpr uint32_t kEntryTitle = 346;           // height: title bar
constexpr uint32_t kEntryMenu = 347;            // height: menu bar
constexpr uint32_t kEntryRouting = 367;         // size: input selector
constexpr uint32_t kEntrySide = 368;            // width: side panel
constexpr uint32_t kEntryActionRow = 369;       // height: action-list row
constexpr uint32_t kEntryEditMode = 370;        // size: edit-mode button
constexpr uint32_t kEntryMenuButton = 371;      // size: record-mode, undo and redo buttons
constexpr uint32_t kEntryClose = 372;           // size: close button
constexpr uint32_t kEntryDelete = 373;          // size: delete button
constexpr uint32_t kEntryMonitor = 374;         // size: monitor and media buttons
constexpr uint32_t kEntryVolume = 375;          // size: volume slider
constexpr uint32_t kEntryVolumeBoard = 376;     // size: its board
constexpr uint32_t kEntrySampleName = 377;      // size: sample-name field
constexpr uint32_t kEntryTransport = 378;       // width: transport button
constexpr uint32_t kEntryVolumeHandle = 755;    // size: slider handle
constexpr uint32_t kEntryLeastHeight = 1004;    // height: least height
constexpr uint32_t kEntryDivider = 1006;        // width: side panel border
constexpr uint32_t kEntryActionIcon = 1008;     // width: icon column
constexpr uint32_t kEntryActionText = 1009;     // width: text column
constexpr uint32_t kEntryActionIconAt = 1010;   // point x and size: action icon
constexpr uint32_t kEntryActionTextAt = 1011;   // point x: action text
constexpr uint32_t kEntryFormatLabel = 1012;    // point: format text
constexpr uint32_t kEntrySpinner = 1013;        // size and point x: processing spinner
constexpr uint32_t kEntryHandleLift = 1015;     // point y: added to the handle shifts
constexpr uint32_t kEntryRuler = 1016;          // height: ruler and button row
constexpr uint32_t kEntryRulerLabels = 1017;    // point: ruler labels
constexpr uint32_t kEntryStereoDivider = 1022;  // height: line between the channels

} // namespace tonaro::sampler_editor_layout
