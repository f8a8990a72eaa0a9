#include "View/Common/GuiConstantsTable.h"

namespace tonaro {
namespace {

// Views that arrive later add the entries they read here.
constexpr GuiConstantsTable::Entry kBase[] = {
    {0, 0, 0, 65, 42},   // bottom button style: size
    {1, 33, 22, 65, 40}, // bottom button style: icon shift and size
    {2, 0.5, 2, 44, 12}, // bottom button style: label shift
    {30, -1, -2, 0, 0},  // a shared shift
    {32, 0, 0, 40, 40},  // close button of the instrument panels
    {151, 0, 0, 0, 50},  // menu bar height
    {152, 0, 0, 0, 44},  // tool bar height
    {153, 0, 0, 300, 56}, // tool bar's undo hint: size
    {154, 14, 44, 0, 0}, // tool bar's undo hint: label's top-left corner
    {158, 66, 15, 88, 5},    {159, -1.5, 3, 35, 30},
    {161, 6, 0, 202, 39},    {165, 1, 2, 37, 35},     // inspector
    {3, 0, 0, 40, 30},                                // follow-playhead button
    {33, 0, 0, 0, 6},                                 // shadow under the song ruler
    {210, 40, 0, 200, 64},                            // track header: stripe width; column width, row height
    {211, 0, 0, 0, 24},                               // smallest row height, header title band
    {212, 0, -58, 28, 28},   {213, 0, -60, 32, 32},   // track header: icon and its frame
    {214, 4, -26, 0, 0},     {215, 6, -20, 0, 0},     // track header: number and name
    {216, 4, -56, 26, 26},   {217, 34, -56, 26, 26},  {218, 64, -56, 26, 26},
    {219, 94, -56, 26, 26},  {220, 157, -56, 26, 26}, // track header buttons
    {221, 0, 0, 0, 1},                                // track header bottom line
    {222, 0, 0, 1, 0},       {223, 0, 0, 1, 0},       // region handle lines and border
    {224, 4, -14, 0, 0},     {225, 0, 0, 12, 20},     {226, 0, 0, 8, 10},
    {227, 0, 4, 0, 0},       {228, 0, 0, 0, 6},       {229, 18, 24, 0, 0}, // region views
    {230, 0, 0, 1, 0},       {231, 0, 0, 0, 1},       // track list separators
    {232, 0, 0, 180, 90},    {233, 0, 0, 0, 40},      {234, 0, 0, 66, 40}, // track buttons
    {235, 4, 2, 0, 0},       {236, 80, 2, 36, 30},    {237, 120, 2, 36, 30}, // top bar buttons
    {238, 0, 0, 1, 0},       {239, 0, 0, 2, 0},       // rubber band and locator frame lines
    {240, 0, 0, 16, 12},     {241, 0, 0, 16, 12},     // stretch badges
    {242, 0, 0, 0, 34},      {243, 3, 14, 0, 0},      // song ruler height and labels
    {244, 0, 0, 0, 6},       {245, 0, 0, 10, 16},     {246, 0, 0, 2, 0}, // shadow, locator, playhead
    {247, 0, 0, 0, 382},                              // input panel height
    {248, 0, 0, 0, 336},                              // input panel height beside a hosted instrument's view
    // input panel: menu bar, its buttons (points from the menu's top-left; copy and paste from
    // its right edge), chord buttons, wheel group, wheels, sustain, note-repeat group
    {249, 0, 0, 0, 40},      {250, 4, 0, 56, 40},   {251, 64, 0, 96, 40},  {252, 164, 0, 96, 40},
    {253, 264, 0, 56, 40},  {254, -260, 0, 56, 40}, {255, -200, 0, 56, 40},
    {256, 330, 0, 0, 0},     {257, 4, 2, 40, 36},
    {258, 0, 0, 150, 342},   {259, 55, 14, 40, 236}, {260, 20, 14, 40, 236}, {261, 90, 14, 40, 236},
    {262, 15, 266, 120, 62},  {263, 0, 0, 110, 0},
    // on-screen keyboard: key height, minimap strip, its shadow and lines, keys, handles
    {264, 0, 0, 0, 300},     {265, 0, 0, 0, 40},    {266, 0, 0, 0, 6},     {267, 0, 0, 1, 0},
    {268, 0, 4, 0, 32},      {269, 0, 0, 12, 36},   {29, 1, -2, 0, 0},     {155, 0, 0, 0, 0},
    {295, 0, 0, 0, 382},                              // instrument rack's maximum height
    {296, 0, 0, 0, 40},                               // effect racks' height beyond the effect panel
    {297, 0, 0, 1, 40},                               // instrument panel menu divider
    {306, 0, 0, 60, 40},                              // instrument-browser button
    {308, -20, 290, 0, 0},                            // inter-app logo, from the right edge
    {667, 114, 315, 584, 2}, {668, 114, 314, 2, 116}, // effect rack separators
    {733, 250, 170, 120, 120}, {734, 560, 170, 140, 140}, {735, 0, 0, 124, 124},
    {736, 0, 0, 160, 40},    {737, 380, 170, 40, 40}, {738, 60, 0, 0, 0}, // inter-app instrument panel
    {739, 0, 0, 810, 342},                            // effect panel size
    {750, 5, 138, 77, 80},   {771, 4, 134, 77, 80},
    {944, 5, 308, 77, 80}, // effect panel template and panels
    {34, 0, 0, 0, 40},     // list popups beside an inserts slot: cover height
    {65, 0, 0, 48, 34},    // button-matrix popup of the stereo outputs: button size
    {162, 0, 0, 202, 6},     {163, 12, 0, 150, 0},  {164, -22, 0, 24, 24}, // inspector section
    {191, 0, 0, 0, 270},     {203, 6, 4, 190, 42},  {205, 38, -34, 0, 0}, // inserts section
    {206, 0, -30, 0, 0},     {207, 6, -35, 28, 28}, {208, -6, -35, 28, 28}, {209, 0, 0, 22, 22},
    {956, 0, 0, 0, 385},   // mixer's maximum height
    {957, -206, 60, 0, 0},   {958, 120, 60, 0, 0},  {959, 0, 0, 0, 224}, // mixer insert panels
    {960, 4, 4, 0, 0},       {961, 126, 0, 0, 0},   {962, 0, 0, 118, 340}, // mixer row, strip size
    {963, 3, 6, 112, 24.5},  {964, 24, 52, 26, 26}, {965, 77, 44, 40, 0}, {966, 59, 12, 104, 0},
    {967, 10, 12, 0, 0},     {968, 8, 276, 30, 24}, {969, 8, 246, 30, 24}, {970, 8, 206, 30, 24},
    {971, 8, 176, 30, 24},   {972, 8, 136, 30, 24}, {973, 8, 100, 30, 24}, {974, 8, 100, 30, 24},
    {975, 8, 70, 30, 24},    {976, 77, 70, 33, 202}, {977, 0, 0, 34, 18}, {978, 96, 278, 58, 0},
    {979, 8, 312, 102, 10},  {980, 0, 0, 4, 10},     {981, 59, 322, 104, 0},
    {982, 102, 38, 3, 256},  {983, 106, 38, 3, 256},
    {984, 102, 295, 3, 4},   {985, 106, 295, 3, 4}, // channel strips
    {986, 0, 0, 0, 385},                            // MIDI editor's maximum height
    {989, -6, 3, 0, 0},                             // MIDI editor keyboard: octave label offset
    {987, 0, 0, 140, 0},     {988, 0, 0, 56, 0},    {990, 0, 0, 0, 34},  // MIDI editor: columns, ruler
    {991, -6, 10, 124, 0},                          // MIDI editor: region name inset, parameter label
    {994, 0, 0, 0, 1},       {996, 0, 0, 1, 0},     {997, 0, 0, 12, 12}, // divider, rubber band
    {998, 4, -4, 132, 26},   {999, 8, 6, 104, 14},  // MIDI editor parameter pull-down and its label
    {1001, 8, 0, 126, 0},    {1002, 0, 0, 0, 6},    // parameter list column, lane bands
    {14, 0, 0, 84, 48},      {15, 26, 20, 32, 24},  {16, 0.5, 3, 0, 0}, // editor-tool buttons
    {31, 0, -17, 24, 8},     {34, 0, 0, 0, 28},     {40, 0, 0, 8, 0},   // grip, list row, scroll track
    {993, 0, 0, 0, 18},                             // MIDI editor: largest note length handle height
    {995, 0, 0, 6, 0},                              // MIDI editor: velocity bar width
    {1003, 0, 0, 14, 14},                           // MIDI editor controller lane: point size
    {1040, 0, 0, 2, 0},                             // MIDI editor controller lane: line width
    {1004, 0, 0, 0, 385},                           // audio editor's maximum height
    {1025, 0, 0, 0, 385},                           // automation editor's maximum height
    {1026, 4, -4, 132, 26},  {1027, 8, 6, 104, 14},  {1028, 0, 0, 0, 28}, // automation editor pull-down, type rows
    {1029, 0, 0, 4, 0},      {1030, 0, 0, 1, 1},     {1031, 8, 0, 118, 0}, // type-list columns, row icon
    {1032, 0, 0, 140, 36},   {1033, 0, 0, 40, 0},    {1034, 0, 0, 100, 0}, // action list
    {1035, 8, 0, 24, 24},    {1036, 40, 0, 0, 0},                          // action icon and text
    {1037, 4, 4, 42, 36},    {1038, 49, 4, 42, 36},  {1039, 94, 4, 0, 0},  // read, write, target buttons
    {1041, 0, 0, 14, 14},    {1042, 0, 0, 24, 0},    {1043, 0, 0, 24, 24}, // lane point, value slider
    {1054, 0, 0, 0, 385},                           // media browser's maximum height
    {1100, 0, 0, 0, 385},                           // setup's maximum height
    {1123, 0, 0, 0, 385},                           // notepad's maximum height
    {1128, 0, 0, 600, 41},   {1129, 0, 0, 200, 0},  {1130, 5, 0, 0, 0},
    {1131, 0, 0, 2, 0},      {1132, 0, 0, 35, 32},  // drag-and-drop box
    {9, 0, 0, 120, 40},      {10, 0, 14, 0, 0},     // popup button style: size, label shift
    {11, 0, 0, 180, 40},     {12, 0, 0, 300, 40},   {13, 0, 0, 240, 40}, // wider popup buttons
    {35, 0, 0, 44, 24},       {38, 0, 0, 36, 0},     {39, 0, 0, 24, 24},  // list popup icon columns
    {41, -1, 0, 6, 40},                             // list popup scrollbar handle
    {42, 0, 0, 420, 180},    {43, 0, 0, 28, 16},    // popup board, its arrow
    {44, 20, -14, 0, 0},     {45, 24, -10, 0, 0},   // popup title and text insets
    {46, 46, -34, 40, 40},   {47, 0, 16, 0, 100},   // popup icon; button row, board beyond the text
    {48, 0, 54, 300, 14},    {49, 3, 3, 294, 8},    {50, 0, 64, 36, 36}, // progress popup
    {51, 0, 20, 0, 0},       {52, 0, 64, 360, 36},  // text-field popup
    {53, 8, 0, 360, 440},    {54, 0, -10, 0, 0},    {55, 0, 0, 0, 40},   {56, 0, 0, 0, 1},
    {57, 10, 0, 0, 0},       {58, 6, 0, 0, 0},      {59, 0, 0, 0, 48},   {60, 4, 0, 0, 1},
    {61, 0, 0, 0, 6},        {62, -4, 0, 8, 0},     // list popup
    {63, 14, 0, 0, 0},                              // button-matrix popup: the arrow's room
    // effect rack: preset list rows, folders, columns and scroll bar; browser width
    {34, 0, 0, 0, 34},       {36, 0, 0, 16, 0},     {37, 6, 0, 0, 0},    {40, 0, 0, 6, 0},
    {292, 30, 0, 150, 0},    {293, 0, 0, 60, 0},    {294, 0, 0, 20, 20}, {298, 0, 0, 240, 0},
    // effect rack menu: slot icon, presets button, buttons from the right edge
    {741, 6, 6, 28, 28},     {742, 20, 20, 24, 24}, {743, 44, 4, 110, 32},
    {744, -264, 4, 44, 32},  {745, -204, 4, 44, 32}, {746, -154, 4, 44, 32},
    {747, -104, 4, 44, 32},  {748, -50, 4, 44, 32},
    // effect panels: logo, preview caption, sliders, ticks, knobs, label centring
    {749, -14, 306, 150, 32}, {751, 43, 118, 90, 18},
    {752, 0, 0, 40, 220},    {753, 0, 0, 10, 220},  {754, 0, 0, 420, 40}, {755, 0, 0, 40, 22},
    {756, 20, 11, 12, 2},    {788, 0, 0, 22, 40},
    {720, 0, 0, 130, 130},   {721, 0, 0, 96, 96},   {722, 0, 0, 112, 112}, {723, 0, 0, 0, 0},
    {724, 190, 70, 0, 0},    {725, 130, 190, 0, 0}, {726, 380, 70, 0, 0}, {727, 320, 190, 0, 0},
    {728, 550, 70, 0, 0},    {729, 490, 190, 0, 0}, {730, 740, 70, 0, 0}, {731, 680, 190, 0, 0},
    {732, 0, 0, 120, 20},
    // filter panel: switch, captions, pad artwork (shared with the chorus), dot
    {836, 690, 50, 0, 0},    {837, 690, 276, 90, 20}, {838, 726, 249, 50, 20},
    {839, 726, 150, 50, 20}, {840, 726, 51, 50, 20}, {841, 120, 24, 500, 290}, {842, 0, 0, 30, 30},
    // chorus panel: rate value, wave picture, mix, depth and rate
    {846, 590, 106, 0, 0},   {856, 150, 130, 440, 140},
    {880, 740, 276, 80, 20}, {881, 740, 50, 0, 0},  {882, 780, 24, 80, 20},
    {883, 650, 276, 80, 20}, {884, 690, 24, 80, 20}, {885, 650, 50, 0, 0},
    {886, 150, 106, 120, 20}, {887, 0, 0, 120, 20}, {888, 150, 80, 0, 0},
};

constexpr GuiConstantsTable::Entry kClassOne[] = {
    {158, 131, 31, 178, 10}, {159, -3, 7, 70, 60},       {161, 12, 0, 404, 80},   {165, 2, 5, 74, 70},
    {212, 0, -115, 56, 56},  {667, 228, 630, 1168, 1},   {668, 228, 628, 1, 232}, {750, 8, 275, 154, 160},
    {771, 9, 269, 154, 160}, {944, 9, 616.4f, 154, 160}, {963, 6, 11, 224, 48},   {976, 156, 138, 66, 406},
    {982, 203, 77, 6, 513},  {983, 212, 77, 6, 513},     {984, 203, 592, 6, 8},   {985, 212, 592, 6, 8},
};

} // namespace

std::span<const GuiConstantsTable::Entry> GuiConstantsTable::baseEntries() {
    return kBase;
}
std::span<const GuiConstantsTable::Entry> GuiConstantsTable::classOneEntries() {
    return kClassOne;
}

} // namespace tonaro
