// The impulse-response file dialog of the registration module.
#include "quarvilib/foundation/files/FileDialogs.h"
#include "quarvilib/params/ZCParamRegistrationData.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kDefaultIRTitle = "Select Impulse Response";
// The three bits together make 0x25.
constexpr int32_t kIRDialogFlags = 0x01 | 0x04 | 0x20; // 0x10 stays clear
constexpr int kNoFileChosen = -2;

} // namespace

// Writes to chosen on the confirmed path alone, so a dialog error or a closed dialog leaves the
// caller's path as it was.
int CustomBrowseIRFile(const ZCFixedStringBase& title, const FM::ZCStPath& startFolder, FM::ZCStPath& chosen,
                       const void* context) {
    FM::ZCDialogCreationOptions options;
    options.fFileTypes.emplace_back("Quarvi IR files", "zir", ZCFourCC(".zir"), ZCFourCC("xxxx"));
    options.fFileTypes.emplace_back("Wave files", "wav", ZCFourCC(".wav"), ZCFourCC("xxxx"));
    options.fPrompt = title.c_str();
    // An empty title is replaced for fTitle alone; fPrompt receives the caller's text even when it
    // is empty.
    options.fTitle = title.empty() ? kDefaultIRTitle : title.c_str();
    options.fFlags = kIRDialogFlags;
    options.fFolder = startFolder;
    options.fView = static_cast<const platform::View*>(context);
    FM::ZCDialogReply reply;
    // The dialog's own code is checked before the reply is read, so a dialog error reaches the
    // caller unchanged.
    if (const int32_t result = FM::SelectFileSystemObjectDialog(options, reply); result != 0) return result;
    if (!reply.fConfirmed) return kNoFileChosen;
    chosen = reply.fPath;
    return 0;
}

} // namespace qrQuarviV12_6_0_140
