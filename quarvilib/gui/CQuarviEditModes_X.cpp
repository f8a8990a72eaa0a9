#include "quarvilib/gui/CQuarviEditModes_X.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "quarvilib/foundation/files/FileDialogs.h"
#include "quarvilib/gui/ConvertErrorPOSIX.h"

namespace qrQuarviV12_6_0_140 {

int CQuarviEditModes_X::GetFileFromUser(FM::ZCStPath& path, const ZCFixedStringBase& defaultName) {
    FM::ZCDialogCreationOptions options;
    options.fFileTypes.emplace_back("XML files", "xml", ZCFourCC("TEXT"), ZCFourCC("TEXT"));
    options.fDefaultName = defaultName.c_str();
    options.fPrompt = "Create new XML output file as:";
    options.fTitle = "Save XML Output File";
    options.fView = fView;
    FM::ZCDialogReply reply;
    if (const int error = FM::SaveAsDialog(options, reply); error != 0) return error;
    if (!reply.fConfirmed) return -2;
    const int file = ::open(reply.fPath.c_str(), O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC, 0644);
    if (file < 0) return ConvertErrorPOSIX(errno);
    ::close(file);
    path = reply.fPath;
    return 0;
}

} // namespace qrQuarviV12_6_0_140
