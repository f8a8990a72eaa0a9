#include "Model/File/FileRefusalNotice.h"

#include <memory>

#include "Model/ViewModels/PopupPresenter.h"
#include "platform/Localize.h"

namespace tonaro {

void FileRefusalNotice::show(const std::string& text) {
    PopupContent content;
    content.title = platform::L("Error");
    content.icon = "popup_icon_error";
    content.text = text;
    content.hasOkBtn = true;
    PopupPresenter::shared().showMessage(content, false);
}

void FileRefusalNotice::showDamaged(const std::string& fileName) {
    std::string text = platform::L("%@\ncould not be loaded, probably because it is damaged.");
    const size_t placeholder = text.find("%@");
    if (placeholder != std::string::npos) text.replace(placeholder, 2, fileName);
    show(text);
}

} // namespace tonaro
