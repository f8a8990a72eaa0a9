#include "quarvilib/gui/PluginViewManagerTextEntry.h"

#include "platform/Dialogs.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/gui/ios/QuarviView.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

int ActivateWindowDialog(void* resourceContainer, ZCTextEntryOptions& options) {
    (void)resourceContainer;
    platform::PromptRequest request;
    request.title = options.title;
    request.message = options.message;
    request.defaultText = options.text.substr(0, options.maxLength);
    request.hostView = options.view;
    const platform::PromptReply reply = platform::Dialogs::shared().runPrompt(request);
    if (!reply.confirmed) return eUserCanceled;
    std::string kept;
    for (char c : reply.text) {
        if (kept.size() >= options.maxLength) break;
        if (options.acceptedCharacters.empty() || options.acceptedCharacters.find(c) != std::string::npos)
            kept += c;
    }
    options.text = kept;
    return eNoErr;
}

int ActivateTextBox(ZSPluginView* view, ZCPoint2D<short> origin, ZCPoint2D<short> size, ZCFixedStringBase& text,
                    int& key, bool selectAll, const char*, int) {
    key = platform::TextBoxReply::kDismissed;
    const ZCPopupPlace place = PopupPlaceOf(view);
    platform::TextBoxRequest request;
    request.text = text.c_str();
    const platform::CGPoint at = place.PointOf(origin.h, origin.v);
    request.frame = platform::CGRectMake(at.x, at.y, place.scale * size.h, place.scale * size.v);
    request.selectAll = selectAll;
    request.hostView = place.hostView;
    const platform::TextBoxReply reply = platform::Dialogs::shared().runTextBox(request);
    text = reply.text.c_str();
    key = reply.key;
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::PluginViewManager
