#include "View/Popup/PopupController.h"

#include <algorithm>

#include "View/Popup/PopupProgressView.h"
#include "View/Popup/PopupView.h"

namespace tonaro {

PopupController& PopupController::sharedInstance() {
    static PopupController* instance = new PopupController(); // lives for the process
    return *instance;
}

void PopupController::showPopup(std::shared_ptr<PopupView> popup, bool onTop) {
    if (!popup) return;
    ShowHandler handler;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (onTop)
            popups_.insert(popups_.begin(), popup);
        else
            popups_.push_back(popup);
        handler = showHandler_;
    }
    if (handler) handler(popup, onTop);
}

void PopupController::setShowHandlerForTesting(ShowHandler handler) {
    std::lock_guard<std::mutex> guard(lock_);
    showHandler_ = std::move(handler);
}

void PopupController::closePopup(const std::shared_ptr<PopupView>& popup) {
    std::lock_guard<std::mutex> guard(lock_);
    popups_.erase(std::remove(popups_.begin(), popups_.end(), popup), popups_.end());
}

void PopupController::closeProgressPopups() {
    std::lock_guard<std::mutex> guard(lock_);
    popups_.erase(std::remove_if(popups_.begin(), popups_.end(),
                                 [](const std::shared_ptr<PopupView>& popup) {
                                     return dynamic_cast<const PopupProgressView*>(popup.get()) != nullptr;
                                 }),
                  popups_.end());
}

bool PopupController::isPopupVisible() const {
    std::lock_guard<std::mutex> guard(lock_);
    return !popups_.empty();
}

std::shared_ptr<PopupView> PopupController::getTopPopup() const {
    std::lock_guard<std::mutex> guard(lock_);
    return popups_.empty() ? nullptr : popups_.front();
}

std::vector<std::shared_ptr<PopupView>> PopupController::popups() const {
    std::lock_guard<std::mutex> guard(lock_);
    return popups_;
}

} // namespace tonaro
