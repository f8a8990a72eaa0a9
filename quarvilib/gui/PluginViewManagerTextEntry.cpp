#include "quarvilib/gui/PluginViewManagerTextEntry.h"

#include "platform/Dialogs.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"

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

} // namespace qrQuarviV12_6_0_140::PluginViewManager
