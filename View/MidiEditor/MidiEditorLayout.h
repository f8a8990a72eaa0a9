#pragma once

#include <cstdint>

namespace tonaro::midi_editor_layout {

// Layout entries of the MIDI editor panel
constexpr uint32_t kEntryToolButton = 14;         // size: tool button
constexpr uint32_t kEntryResizeHandle = 31;       // size: grip; point y: its offset from the top
constexpr uint32_t kEntryClose = 32;              // size: close mark
constexpr uint32_t kEntryShadow = 33;             // height: shadow
constexpr uint32_t kEntryParamRow = 34;           // height: parameter list row
constexpr uint32_t kEntryScrollTrack = 40;        // width: scroll-bar track
constexpr uint32_t kEntryScrollHandle = 41;       // size: scroll-bar handle; point x: its shift
constexpr uint32_t kEntryMenuBar = 151;           // height: menu bar, the panel's top limit
constexpr uint32_t kEntryRulerLabels = 243;       // point: ruler labels
constexpr uint32_t kEntryPlayhead = 246;          // width: playhead
constexpr uint32_t kEntryMaxHeight = 986;         // height: panel, and the arrange view's cap
constexpr uint32_t kEntryLeftColumn = 987;        // width: left column
constexpr uint32_t kEntryKeyboard = 988;          // width: keyboard
constexpr uint32_t kEntryKeyboardLabel = 989;     // point: octave labels
constexpr uint32_t kEntryRulerHeight = 990;       // height: ruler
constexpr uint32_t kEntryRegionName = 991;        // point: region name inset; width: parameter label
constexpr uint32_t kEntryHandleHeight = 993;      // height: largest note length handle
constexpr uint32_t kEntryDivider = 994;           // height: line over the lower lane
constexpr uint32_t kEntryVelocityLine = 995;      // width: velocity bars
constexpr uint32_t kEntrySelectionLine = 996;     // width: rubber-band outline
constexpr uint32_t kEntrySelectionIndicator = 997; // size: rubber-band start mark
constexpr uint32_t kEntryPulldown = 998;          // size and point: parameter pull-down
constexpr uint32_t kEntryParamLabel = 999;        // size and point: parameter name in the pull-down
constexpr uint32_t kEntryParamColumn = 1001;      // width and point x: list text column
constexpr uint32_t kEntryCover = 1002;            // height: translucent bands of the lower lane
constexpr uint32_t kEntryEventPoint = 1003;       // size: controller point
constexpr uint32_t kEntryEventLine = 1040;        // width: controller line

} // namespace tonaro::midi_editor_layout
