#pragma once

#include <cstdint>

#include "platform/Geometry.h"

namespace tonaro {

class PWLabel;
class PWNode;

/** A two-state switch of the synth panel with its label above (on) and below (off). */
struct VerticalSwitch {
    PWNode* btn = nullptr;
    PWLabel* onLabel = nullptr;
    PWLabel* offLabel = nullptr;
};

/** A value field of the synth panel, changed by swiping: its value text, its title (none for
    an empty title) and where and from which value the current swipe started. */
struct ValuePanel {
    PWNode* panel = nullptr;
    PWLabel* valueLabel = nullptr;
    PWLabel* titleLabel = nullptr;
    platform::CGPoint swipeStartPos;
    double swipeStartValue = 0;
};

/** A switch bound to a synth parameter: on when the value equals `onValue`. */
struct SwitchBinding {
    VerticalSwitch* control;
    int32_t param;
    uint8_t page;
    double onValue;
};

/** A value panel bound to a synth parameter, with its swipe limit and speed per point. */
struct PanelBinding {
    ValuePanel* control;
    int32_t param;
    uint8_t page;
    double maxValue;
    float touchSpeed;
    /** The value text is shown upper-cased. */
    bool upperCase;
};

} // namespace tonaro
