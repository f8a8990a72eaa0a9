#pragma once
// Choosing a row of the list popup in front, as a finger does, for the end-to-end scripts.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupListView.h"
#include "tests/App/HeadlessAppScript.h"

namespace tonaro::test {

/** Taps the row with `id` of the front list popup once it shows it (within `seconds`), after
    `settle` for its opening; false when it does not show or the row has no height. */
inline bool chooseListPopupRow(const PWListRow::Id& id, const SceneFinger& finger, double seconds,
                               std::chrono::milliseconds settle) {
    std::shared_ptr<PopupListView> popup;
    std::shared_ptr<PWListRow> row;
    const bool shown = waitUntil(
        [&] {
            popup = std::dynamic_pointer_cast<PopupListView>(PopupController::sharedInstance().getTopPopup());
            if (!popup || !popup->visible() || popup->closing()) return false;
            row = popup->list()->getRowWithId(id);
            return row != nullptr;
        },
        seconds);
    if (!shown) return false;
    std::this_thread::sleep_for(settle);
    PWList& list = *popup->list();
    const platform::CGRect r = list.getRectOfRow(row.get());
    if (r.size.height <= 0) return false;
    const platform::CGRect parent = list.parentGroup()->getAbsoluteFrame();
    const platform::CGRect frame = list.getAbsoluteFrame();
    finger.tap({frame.origin.x + frame.size.width / 2, parent.origin.y + r.origin.y + r.size.height / 2});
    return true;
}

} // namespace tonaro::test
