#include "View/Popup/PopupController.h"

#include "View/Popup/PopupView.h"

namespace tonaro {

PopupController& PopupController::sharedInstance() {
    static PopupController instance;
    return instance;
}

void PopupController::showPopup(std::shared_ptr<PopupView> popup, bool onTop) {
    if (popup && showHandler_) showHandler_(popup, onTop);
}

} // namespace tonaro
