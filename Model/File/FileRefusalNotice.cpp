#include "Model/File/FileRefusalNotice.h"

#include <memory>

#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/Localize.h"

namespace tonaro {

void FileRefusalNotice::show(const std::string& text) {
    auto popup = std::make_shared<PopupView>();
    popup->setTitle(platform::L("Error"));
    popup->setIcon("popup_icon_error");
    popup->setText(text);
    popup->setHasOkBtn(true);
    popup->setHasCancelBtn(false);
    PopupController::sharedInstance().showPopup(popup, false);
}

void FileRefusalNotice::showDamaged(const std::string& fileName) {
    std::string text = platform::L("%@\ncould not be loaded, probably because it is damaged.");
    const size_t placeholder = text.find("%@");
    if (placeholder != std::string::npos) text.replace(placeholder, 2, fileName);
    show(text);
}

} // namespace tonaro
