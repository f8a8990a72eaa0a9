/*
 * Fills the default callbacks with lambdas that look up the shared objects only when called, and
 * turns the popup and rebuild callbacks into an edit refusal.
 */
#include "View/Inspector/SectionActions.h"

#include <utility>

#include "Model/Audio/Sequencer.h"
#include "Model/Project/Project.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"

namespace tonaro {

SectionActions SectionActions::shared() {
    SectionActions a;
    a.save = [](int32_t undoType, uint16_t trackNumber) {
        Project::sharedInstance().saveInBackgroundWithUndoType(undoType, trackNumber);
    };
    a.saveInBackground = [] { Project::sharedInstance().saveInBackground(); };
    a.showPopup = [](std::shared_ptr<PopupView> popup, bool onTop) {
        PopupController::sharedInstance().showPopup(std::move(popup), onTop);
    };
    a.playing = [] { return Sequencer::sharedInstance().playing(); };
    a.recording = [] { return Sequencer::sharedInstance().recording(); };
    // `rebuilding` is left empty here, and editRefusal() passes it on as it is.
    return a;
}

bool SectionActions::refusedWhileRebuilding() const {
    return editRefusal().refused();
}

EditRefusalWhileRebuilding SectionActions::editRefusal() const {
    EditRefusalWhileRebuilding::ShowPopup show;
    // Without a popup callback `show` stays empty, rather than wrapping a call that would throw.
    // The lambda holds its own copy, not `this`, so it can outlive this struct.
    if (showPopup)
        show = [showPopup = showPopup](std::shared_ptr<PopupView> popup) { showPopup(std::move(popup), true); };
    return EditRefusalWhileRebuilding(rebuilding, std::move(show));
}

} // namespace tonaro
