#include "quarvilib/foundation/files/FileDialogs.h"

#include <string>

#include "platform/Dialogs.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140::FM {
namespace {

/** The Library folder, or the caller's folder when it lies inside it (a preset manager's user
    folder): a name typed there stays where the caller looks for it. */
ZCStPath answerFolder(const ZCDialogCreationOptions& options) {
    const ZCStPath library(eUserDomain, eQuarviPreferencesFolder);
    if (!options.fFolder.IsUsable() || !library.IsUsable()) return library;
    const std::string folder = options.fFolder.c_str(), root = library.c_str();
    const bool inside = folder == root || (folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 &&
                                           (root.back() == '/' || folder[root.size()] == '/'));
    return inside ? options.fFolder : library;
}

/** The service's file dialog over the answer's folder. */
int32_t askForName(const ZCDialogCreationOptions& options, platform::FileRequest::Kind kind, ZCDialogReply& reply) {
    const ZCStPath library = answerFolder(options);
    reply.fPath = library;
    reply.fConfirmed = false;
    try {
        platform::FileRequest request;
        request.kind = kind;
        request.title = options.fTitle.c_str();
        request.message = options.fPrompt.c_str();
        request.defaultName = options.fDefaultName.c_str();
        request.folder = library.c_str();
        request.hostView = options.fView;
        const platform::FileReply answer = platform::Dialogs::shared().runFile(request);
        if (!answer.accepted) return eNoErr;
        reply.fPath.Append(answer.path.substr(answer.path.rfind('/') + 1).c_str());
        reply.fConfirmed = true;
    } catch (...) {
        reply.fPath = library;
        reply.fConfirmed = false;
    }
    return eNoErr;
}

} // namespace

int32_t SaveAsDialog(const ZCDialogCreationOptions& options, ZCDialogReply& reply) {
    return askForName(options, platform::FileRequest::Kind::SaveAs, reply);
}

int32_t SelectFileSystemObjectDialog(const ZCDialogCreationOptions& options, ZCDialogReply& reply) {
    return askForName(options, platform::FileRequest::Kind::ChooseFile, reply);
}

int32_t SelectFileSystemObjectDialogTree(const ZCDialogCreationOptions& options, ZCDialogReply& reply) {
    return SelectFileSystemObjectDialog(options, reply);
}

} // namespace qrQuarviV12_6_0_140::FM
