#pragma once

#include "View/Popup/PopupView.h"

namespace tonaro {

/** The time-stretch popup: touches it does not use pass to the views below it. Minimal
    form: the touch answers; its controls come with the popup views. */
class PopupTimeStretch : public PopupView {
public:
    bool touchBegan(const PWTouch&) override { return false; }
    bool touchMoved(const PWTouch&) override { return false; }
    bool touchEnded(const PWTouch&) override { return false; }
};

} // namespace tonaro
