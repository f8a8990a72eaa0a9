#pragma once

#include "View/Popup/PopupRegionsView.h"

namespace tonaro {

/** The popup that transposes MIDI regions or selected notes. Minimal form: its targets. */
class PopupTransposeView : public PopupRegionsView {
public:
    /** With OK; closes on a touch outside its board. */
    PopupTransposeView() { configureAsToolPopup(true, true); }
};

} // namespace tonaro
