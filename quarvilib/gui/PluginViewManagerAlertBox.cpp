/*
 * Turns alert options into a platform request, runs it and maps the reply to an error code.
 */
#include "quarvilib/gui/PluginViewManagerAlertBox.h"

#include "platform/Dialogs.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

int AlertBox(const ZCAlertBoxOptions& options) {
    platform::AlertRequest request;
    request.title = options.title.c_str();
    request.message = options.message.c_str();
    // Order matters: the OK button goes in first because reply 0 means eNoErr; any other reply
    // becomes eUserCanceled.
    request.buttons.emplace_back(options.okCaption.c_str());
    if (options.showCancel) request.buttons.emplace_back("Cancel");
    request.hostView = options.view;
    const platform::AlertReply reply = platform::Dialogs::shared().runAlert(request);
    return reply.button == 0 ? eNoErr : eUserCanceled;
}

} // namespace qrQuarviV12_6_0_140::PluginViewManager
