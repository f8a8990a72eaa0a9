/*
 * Asks one function whether the song is being rebuilt and, if so, hands a warning popup to
 * another; the constructor fills either one, when empty, from the shared project or the popup
 * controller.
 */
#include "View/Popup/EditRefusalWhileRebuilding.h"

#include <utility>

#include "Model/Project/Project.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"

namespace tonaro {

EditRefusalWhileRebuilding::EditRefusalWhileRebuilding() : EditRefusalWhileRebuilding({}, {}) {}

EditRefusalWhileRebuilding::EditRefusalWhileRebuilding(Rebuilding rebuilding, ShowPopup showPopup)
    : rebuilding_(std::move(rebuilding)), showPopup_(std::move(showPopup)) {
    // The default asks the shared project at each call, so the answer follows its present state.
    if (!rebuilding_) rebuilding_ = [] { return EditRefusalWhileRebuilding::rebuilding(Project::sharedInstance()); };
    if (!showPopup_)
        showPopup_ = [](std::shared_ptr<PopupView> popup) {
            PopupController::sharedInstance().showPopup(std::move(popup), true);
        };
}

bool EditRefusalWhileRebuilding::rebuilding(const Project& project) {
    return rebuilding(project.loading(), project.undoRedoActive());
}

bool EditRefusalWhileRebuilding::refused() const {
    if (!rebuilding_()) return false;
    // Each refused call shows a popup, so a caller that asks repeatedly during a drag has to limit
    // the telling itself.
    tell();
    return true;
}

void EditRefusalWhileRebuilding::tell() const {
    auto popup = std::make_shared<PopupView>();
    popup->setTitle("Please Wait");
    popup->setText("The song is being reloaded (an undo, a redo, a load or an import). The change was not made: "
                   "please make it again once the song is shown.");
    popup->setIcon("popup_icon_warning");
    showPopup_(std::move(popup));
}

} // namespace tonaro
