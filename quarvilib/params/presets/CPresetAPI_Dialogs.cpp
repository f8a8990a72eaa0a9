// The preset layer's dialogs: choose a preset file, create one, ask for a preset name.
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/FileDialogs.h"
#include "quarvilib/gui/PluginViewManagerTextEntry.h"
#include "quarvilib/gui/toolbar/PresetFileTypes.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/scan/ZCFeatureFlagsScanner.h"

namespace qrQuarviV12_6_0_140::Preset {
namespace {

// Stays below the 127 characters of CPresetInfo::name, and bounds both what can be typed and the
// proposed text.
constexpr std::size_t kPresetNameLength = 123;
// Letters, digits, the space and punctuation; neither the single nor the double quote is in the
// set.
constexpr const char* kPresetNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
                                              "!@#$%^&*()_+-=~`;:?,.|<>[]{}\\/";

// The flag is looked up anew on each call, with false as the fallback, so the dialogs do not cache
// its state.
bool newPresetMechanism() {
    ZCFeatureFlagsScanner flags;
    return flags.IsFeatureFlagEnabled("UseNewPresetMechanism", false);
}

} // namespace

bool CPresetAPI::GetPresetsFile(const CPublicAlg& alg, FM::ZCStPath& path, const char* title) {
    FM::ZCDialogCreationOptions options;
    options.fFileTypes.push_back(kXPSFileTypeMap);
    // Gives 5 normally and 7 when the new preset mechanism is enabled.
    options.fFlags = 1 | 4 | (newPresetMechanism() ? 2 : 0);
    options.fTitle = title;
    options.fPrompt = title;
    options.fView = alg.Algorithm()->GetNativePluginView();
    FM::ZCDialogReply reply;
    // A dialog can succeed without being confirmed, so both conditions are needed before the
    // reply's path is used.
    if (FM::SelectFileSystemObjectDialog(options, reply) != eNoErr || !reply.fConfirmed) return false;
    path = reply.fPath;
    return true;
}

int CPresetAPI::AskNewPresetsFilePath(const CPublicAlg& alg, const FM::ZCStPath& proposal, const FM::ZCStPath& folder,
                                      FM::ZCStPath& chosen) {
    FM::ZCDialogCreationOptions options;
    options.fFileTypes.push_back(kXPSFileTypeMap);
    // Only the last path component is proposed; the starting directory comes from the separate
    // folder argument.
    options.fDefaultName = proposal.GetLeaf().c_str();
    options.fPrompt = "Create New Preset file As:";
    options.fTitle = "Save File";
    options.fFolder = folder;
    options.fFlags = newPresetMechanism() ? 0x40 : 0;
    options.fView = alg.Algorithm()->GetNativePluginView();
    FM::ZCDialogReply reply;
    const int result = FM::SaveAsDialog(options, reply);
    // Real dialog failures go back to the caller unchanged. What remains is a cancel code or an
    // unconfirmed reply, and both become eUserCanceled, so callers have a single value to test
    // for.
    if (result != eNoErr && result != eUserCanceled) return result;
    if (result != eNoErr || !reply.fConfirmed) return eUserCanceled;
    chosen = reply.fPath;
    return eNoErr;
}

int CPresetAPI::CreateNewPresetsFileAt(CPresetsFileInfo& file, const FM::ZCStPath& chosen) {
    // The prompt does not ask before replacing: an existing file keeps its presets.
    FM::ZCStPath path;
    // The chosen path is split into leaf and parent so that a free name can be sought in the same
    // folder; the result may therefore differ from what the user typed.
    CPresetsManager::CreateNextUniquePath(chosen.GetLeaf().c_str(), chosen.GetParent(), path);
    // If creation fails, the caller's file record keeps its former path.
    const int result = CreatePresetFile(path);
    // A path made before its file existed keeps reporting it missing.
    if (result == eNoErr) file.SetPath(FM::ZCStPath(path.c_str()));
    return result;
}

// The file record plays two parts: its leaf is the proposed name, and on success it receives the
// path of the new file.
int CPresetAPI::CreateNewPresetsFile(const CPublicAlg& alg, CPresetsFileInfo& file, const FM::ZCStPath& folder) {
    FM::ZCStPath chosen;
    const int asked = AskNewPresetsFilePath(alg, file, folder, chosen);
    // A cancel or a dialog error ends here, before anything is created on disk.
    return asked != eNoErr ? asked : CreateNewPresetsFileAt(file, chosen);
}

// Repeats the dialog until it returns a non-empty text or a result other than eNoErr; in the
// latter case the name is left untouched.
int CPresetAPI::GetPresetNameFromUser(const CPublicAlg& alg, ZCFixedStringBase& name) {
    PluginViewManager::ZCTextEntryOptions options;
    options.title = "Save Preset";
    options.message = "New Preset Name:";
    options.buttonText = "Ok";
    options.acceptedCharacters = kPresetNameCharacters;
    options.maxLength = kPresetNameLength;
    // A proposal of 130 characters is cut to its first 123, so the dialog never starts with more
    // text than it accepts.
    options.text = std::string(name.c_str()).substr(0, kPresetNameLength);
    options.view = alg.Algorithm()->GetNativePluginView();
    const std::string initial = options.text;
    for (;;) {
        const int result = PluginViewManager::ActivateWindowDialog(alg.Algorithm()->ResourceContainer(), options);
        if (result != eNoErr) return result;
        if (!options.text.empty()) break;
        // An empty entry brings the original proposal back instead of reopening with a blank
        // field. If the proposal was empty too, the dialog simply opens blank again.
        options.text = initial;
    }
    name = options.text.c_str();
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::Preset
