#include "View/Popup/PopupController.h"

#include <algorithm>

#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupProgressView.h"
#include "View/Popup/PopupView.h"

namespace tonaro {

namespace {

void fill(PopupView& popup, const PopupContent& content) {
    popup.setTitle(content.title);
    popup.setText(content.text);
    popup.setIcon(content.icon);
    popup.setHasOkBtn(content.hasOkBtn);
    popup.setHasCancelBtn(content.hasCancelBtn);
    popup.setOkButtonText(content.okButtonText);
    popup.setCancelButtonText(content.cancelButtonText);
    if (content.wideButtons) popup.setBtnStyle(GuiConstants::sharedInstance().btnStylePopupWide());
    popup.setOkBlock(content.okBlock);
    popup.setCancelBlock(content.cancelBlock);
}

} // namespace

PopupController& PopupController::sharedInstance() {
    static PopupController* instance = [] {
        auto* controller = new PopupController(); // lives for the process
        // The model's popups are shown here unless the app installs another presenter.
        PopupPresenter::install(controller);
        return controller;
    }();
    return *instance;
}

// Linked wherever the popup views are: their controller presents the model's popups.
[[maybe_unused]] const bool kPresenterInstalled = (PopupController::sharedInstance(), true);

PopupPresenter::PopupPtr PopupController::showMessage(const PopupContent& content, bool onTop) {
    auto popup = std::make_shared<PopupView>();
    fill(*popup, content);
    showPopup(popup, onTop);
    return popup;
}

PopupPresenter::PopupPtr PopupController::showProgress(const PopupContent& content, std::function<float()> progress,
                                                       bool onTop) {
    auto popup = std::make_shared<PopupProgressView>();
    fill(*popup, content);
    popup->setProgressBlock(std::move(progress));
    showPopup(popup, onTop);
    return popup;
}

void PopupController::dismiss(const PopupPtr& popup) {
    if (auto view = std::dynamic_pointer_cast<PopupView>(popup)) closePopup(view);
}

bool PopupController::isShown(const PopupPtr& popup) {
    std::lock_guard<std::mutex> guard(lock_);
    return std::find(popups_.begin(), popups_.end(), popup) != popups_.end();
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
