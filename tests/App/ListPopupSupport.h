#pragma once
// Choosing a row of the list popup in front, as a finger does, for the end-to-end scripts.

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupListView.h"
#include "tests/App/HeadlessAppScript.h"

namespace tonaro::test {

namespace listpopup {

/** What the front popup shows, for a message: its title and the ids of its rows. */
inline std::string frontPopupShows() {
    return onMain([] {
        const std::shared_ptr<PopupView> front = PopupController::sharedInstance().getTopPopup();
        if (!front) return std::string("no popup");
        std::string shows = "\"" + front->title() + "\"" + (front->visible() ? "" : ", hidden") +
                            (front->closing() ? ", closing" : "");
        const auto list = std::dynamic_pointer_cast<PopupListView>(front);
        if (!list) return shows + ", no list";
        shows += ", rows:";
        for (uint32_t i = 0; i < list->list()->getRowCount(); ++i) {
            const PWListRow::Id id = list->list()->getRowAtIndex(i)->rowId();
            if (const auto* name = std::get_if<std::string>(&id)) shows += " " + *name;
            if (const auto* number = std::get_if<int64_t>(&id)) shows += " " + std::to_string(*number);
        }
        return shows;
    });
}

/** Waits until the front list popup shows the row `id` laid out (and, with `atRest`, neither
    fades, scales nor scrolls, read on the main thread) and taps the row, after `settle` when one
    is given; false, telling on standard error what the front popup showed, when it does not. */
inline bool tapRowOnceShown(const PWListRow::Id& id, const SceneFinger& finger, double seconds, bool atRest,
                            std::chrono::milliseconds settle = {}) {
    std::shared_ptr<PopupListView> popup;
    std::shared_ptr<PWListRow> row;
    const auto rowAt = [&]() -> std::optional<platform::CGPoint> {
        PWList& list = *popup->list();
        const platform::CGRect r = list.getRectOfRow(row.get());
        if (r.size.height <= 0) return std::nullopt;
        const platform::CGRect parent = list.parentGroup()->getAbsoluteFrame();
        const platform::CGRect frame = list.getAbsoluteFrame();
        return platform::CGPoint{frame.origin.x + frame.size.width / 2, parent.origin.y + r.origin.y + r.size.height / 2};
    };
    const auto shown = [&] {
        return waitUntil(
            [&] {
                return onMain([&] {
                    popup = std::dynamic_pointer_cast<PopupListView>(PopupController::sharedInstance().getTopPopup());
                    if (!popup || !popup->visible() || popup->closing()) return false;
                    row = popup->list()->getRowWithId(id);
                    return row != nullptr && rowAt() && !(atRest && popup->rootGroup()->areAnimationsActive());
                });
            },
            seconds);
    };
    std::optional<platform::CGPoint> at;
    if (shown()) {
        if (settle.count() > 0) std::this_thread::sleep_for(settle);
        at = onMain(rowAt);
    }
    if (!at) {
        std::cerr << "the front popup showed " << frontPopupShows() << "\n";
        return false;
    }
    finger.tap(*at);
    return true;
}

} // namespace listpopup

/** Taps the row with `id` of the front list popup once it shows it at rest (within `seconds`);
    false when it does not show or the row has no height. */
inline bool chooseListPopupRow(const PWListRow::Id& id, const SceneFinger& finger, double seconds) {
    return listpopup::tapRowOnceShown(id, finger, seconds, true);
}

/** The same `settle` after the popup shows the row, at rest or not. */
inline bool chooseListPopupRow(const PWListRow::Id& id, const SceneFinger& finger, double seconds,
                               std::chrono::milliseconds settle) {
    return listpopup::tapRowOnceShown(id, finger, seconds, false, settle);
}

} // namespace tonaro::test
