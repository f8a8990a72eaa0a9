#pragma once

#include <cstdint>

namespace tonaro::automation_editor_layout {

// Layout entries of the automation editor panel
constexpr uint32_t kEntryClose = 32;          // size: close mark
constexpr uint32_t kEntryShadow = 33;         // height: shadow
constexpr uint32_t kEntryFolderIcon = 35;     // size: type-list folder icons
constexpr uint32_t kEntryFolderIndent = 36;   // width: type-list folder indent
constexpr uint32_t kEntryScrollTrack = 40;    // width: scroll-bar track
constexpr uint32_t kEntryScrollHandle = 41;   // size: scroll-bar handle; point x: its shift
constexpr uint32_t kEntryMenuBar = 151;       // height: menu bar, the panel's top limit
constexpr uint32_t kEntryRulerLabels = 243;   // point: ruler labels
constexpr uint32_t kEntryPlayhead = 246;      // width: playhead
constexpr uint32_t kEntryLeastHeight = 986;   // height: panel
constexpr uint32_t kEntryLeftPanel = 987;     // width: left panel
constexpr uint32_t kEntryHeader = 990;        // height: header and ruler
constexpr uint32_t kEntrySelectionLine = 996; // width: rubber-band outline
constexpr uint32_t kEntryPulldown = 1026;     // size and point: parameter pull-down
constexpr uint32_t kEntryTypeLabel = 1027;    // size and point: its text
constexpr uint32_t kEntryTypeRow = 1028;      // height: type-list row
constexpr uint32_t kEntryTypeIcon = 1029;     // width and point x: type-list icon column
constexpr uint32_t kEntryDummyIcon = 1030;    // size: type-list row icon
constexpr uint32_t kEntryTypeText = 1031;     // width and point x: type-list text column
constexpr uint32_t kEntryActionRow = 1032;    // width and height: action-list row
constexpr uint32_t kEntryActionIcon = 1033;   // width: action icon column
constexpr uint32_t kEntryActionText = 1034;   // width: action text column
constexpr uint32_t kEntryActionIconAt = 1035; // point x and size: action icon
constexpr uint32_t kEntryActionTextAt = 1036; // point x: action text
constexpr uint32_t kEntryRead = 1037;         // size and point: Read button
constexpr uint32_t kEntryWrite = 1038;        // size and point: Write button; size: target button
constexpr uint32_t kEntryTarget = 1039;       // point: target button
constexpr uint32_t kEntryLaneLine = 1040;     // width: lane line
constexpr uint32_t kEntryLanePoint = 1041;    // size: lane point
constexpr uint32_t kEntrySlider = 1042;       // width: value slider
constexpr uint32_t kEntrySliderHandle = 1043; // size: value slider handle

} // namespace tonaro::automation_editor_layout
