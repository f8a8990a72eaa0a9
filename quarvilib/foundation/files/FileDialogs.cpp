#include "quarvilib/foundation/files/FileDialogs.h"

#include <string>

#include "platform/Dialogs.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140::FM {
namespace {

/** A name that stays inside the folder it is joined to. */
bool staysInFolder(const std::string& name) {
    return name.find('/') == std::string::npos && name != "..";
}

int32_t askForName(const ZCDialogCreationOptions& options, ZCDialogReply& reply) {
    platform::PromptRequest request;
    try {
        request.title = options.fTitle.c_str();
        request.message = options.fPrompt.c_str();
        request.defaultText = options.fDefaultName.c_str();
        request.hostView = options.fView;
        const platform::PromptReply answer = platform::Dialogs::shared().runPrompt(request);
        const bool usable = answer.confirmed && staysInFolder(answer.text);
        reply.fPath = ZCStPath(eUserDomain, eQuarviPreferencesFolder);
        if (usable) reply.fPath.Append(answer.text.c_str());
        reply.fConfirmed = usable;
    } catch (...) {
        reply.fPath = ZCStPath(eUserDomain, eQuarviPreferencesFolder);
        reply.fConfirmed = false;
    }
    return eNoErr;
}

} // namespace

int32_t SaveAsDialog(const ZCDialogCreationOptions& options, ZCDialogReply& reply) {
    return askForName(options, reply);
}

int32_t SelectFileSystemObjectDialog(const ZCDialogCreationOptions& options, ZCDialogReply& reply) {
    return askForName(options, reply);
}

int32_t SelectFileSystemObjectDialogTree(const ZCDialogCreationOptions& options, ZCDialogReply& reply) {
    return SelectFileSystemObjectDialog(options, reply);
}

} // namespace qrQuarviV12_6_0_140::FM
