#pragma once
// Places of the media browser that the end-to-end scripts touch, in scene pixels, and the steps
// through it that they share.

#include <memory>
#include <string>
#include <variant>

#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/TrackList/DragAndDropView.h"
#include "View/Trovary/MixdownView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/Geometry.h"
#include "tests/App/HeadlessAppScript.h"

namespace tonaro::test {

inline platform::CGPoint centreOfRect(const platform::CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/** The middle of a row's name, read on the main thread, which lays the columns out. */
inline platform::CGPoint nameCellOf(TrovaryView& trovary, const PWListRow& row) {
    return onMain([&] {
        const platform::CGRect icon = trovary.getCategoryIconRectOfRow(row);
        const platform::CGPoint origin = trovary.rootGroup()->frame().origin;
        return platform::CGPoint{origin.x + icon.origin.x + icon.size.width + 80,
                                 origin.y + icon.origin.y + icon.size.height / 2};
    });
}

/** Puts `finger` down on a file's row at `start` and holds it until the browser has lifted the
    file for dragging (false after `seconds`): the hold's timer runs on a queue, which a loaded
    machine can run later than the hold's length. */
inline bool holdUntilLifted(const SceneFinger& finger, TrovaryView& trovary, platform::CGPoint start,
                            double seconds) {
    finger.step(platform::TouchPhase::Began, start);
    return waitUntil([&] { return trovary.dragAndDropView()->rootGroup()->visible(); }, seconds);
}

/** Taps the Mixdown folder, then its "Create Mixdown" row, and waits until the mixdown panel
    has slid in; what failed, or nothing. */
inline std::string openMixdownPanel(const SceneFinger& finger, TrovaryView& trovary, double seconds) {
    finger.tap(centreOfRect(trovary.getFolderRectAbsolute(TrovaryView::kMixdownFolder)));
    std::shared_ptr<PWListRow> create;
    if (!waitUntil([&] {
            if (trovary.getCurrentFolder() != TrovaryView::kMixdownFolder) return false;
            for (uint32_t i = 0; i < trovary.fileList().getRowCount(); ++i)
                if (auto row = trovary.fileList().getRowAtIndex(i); std::holds_alternative<std::monostate>(row->rowId()))
                    create = row;
            return create != nullptr;
        }, seconds))
        return "the Mixdown folder shows no \"Create Mixdown\" row";
    MixdownView& panel = trovary.mixdownPopup();
    finger.tap(nameCellOf(trovary, *create));
    if (!waitUntil([&] { return panel.visible() && !panel.rootGroup()->areAnimationsActive(); }, seconds))
        return "\"Create Mixdown\" did not open the mixdown panel";
    return {};
}

} // namespace tonaro::test
