#pragma once
// How often the shared popups told of an edit refused while the song is rebuilt.

#include <cstddef>

#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"

namespace tonaro::testing {

/** Test thread. The refusals the shared popup queue holds; the queue is emptied. */
inline size_t refusalsToldAndClosed() {
    PopupController& popups = PopupController::sharedInstance();
    size_t told = 0;
    for (const auto& popup : popups.popups())
        told += popup->title() == "Please Wait";
    popups.closeAllPopups();
    return told;
}

} // namespace tonaro::testing
