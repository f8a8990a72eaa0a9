#pragma once
// What the end-to-end tests that touch the inspector share.

#include <string>

#include "Model/Audio/Mixdown.h"
#include "View/Inspector/InspectorView.h"
#include "View/Popup/PopupController.h"

namespace tonaro::test {

/** The inspector neither animates nor scrolls: a touch that begins now reaches the section its
    frames place under it (a touch that begins while the sections move scrolls them instead). */
inline bool inspectorAtRest(const InspectorView& inspector) {
    return !inspector.rootGroup()->areAnimationsActive() && !inspector.groupSections()->isMoving();
}

/** A tap on the inspector reaches it: it rests, and neither a popup nor a running mixdown's
    browser takes touches. */
inline bool inspectorTakesTaps(const InspectorView& inspector) {
    return inspectorAtRest(inspector) && !PopupController::sharedInstance().isPopupVisible() &&
           !Mixdown::sharedInstance().running();
}

/** What else could have taken a tap meant for the inspector, for a failure's message: a popup
    takes every touch, and the browser every touch while a mixdown runs. */
inline std::string inspectorTouchState(const InspectorView& inspector) {
    auto yesNo = [](bool on) { return on ? "yes" : "no"; };
    return std::string(" (inspector extended: ") + yesNo(inspector.extended()) +
           ", at rest: " + yesNo(inspectorAtRest(inspector)) +
           ", popup shown: " + yesNo(PopupController::sharedInstance().isPopupVisible()) +
           ", mixdown running: " + yesNo(Mixdown::sharedInstance().running()) + ")";
}

} // namespace tonaro::test
