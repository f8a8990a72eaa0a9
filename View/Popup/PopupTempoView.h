#pragma once

#include "View/Popup/PopupView.h"

namespace tonaro {

/** The popup that edits the song's tempo and signature. Minimal form: a popup without
    buttons; its controls come with the popup views. */
class PopupTempoView : public PopupView {
public:
    /** No buttons; closes on a touch outside its board. */
    PopupTempoView() { configureAsToolPopup(true, false); }
};

} // namespace tonaro
