// The preset manager's saves: unique names and paths, saving to a new, the open or the user
// presets file, in place, as the default preset, to the clipboard file, and MIDI maps to new
// files and as the start-up map.
#include <cstring>
#include <string>

#include "platform/Dialogs.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/params/presets/PresetListScope.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::Preset {

namespace {

// SaveAsDefaultPreset writes this into both the preset's name and the setupName of its first data
// entry, so that the two agree in the file.
constexpr const char* kDefaultPresetName = "My Default Preset";

} // namespace

// Names and paths.

bool CPresetsManager::IsPresetNameUnique(const char* name, const CPresetInfoPtrVec& list) {
    return FindPresetByName(list, name) == nullptr;
}

void CPresetsManager::IncrementNameCounter(ZCFixedStringBase& name) {
    std::string text = name.c_str();
    // Finds where the trailing digits begin. "Lead" has none and becomes "Lead 1", "Lead 9"
    // becomes "Lead 10", and "Take 007" becomes "Take 8" because leading zeros are not kept. In a
    // name made of digits alone the whole text is the number, so "12" becomes "13".
    const std::size_t last = text.find_last_not_of("0123456789");
    const std::size_t digits = last == std::string::npos ? 0 : last + 1;
    if (digits == text.size()) {
        text += " 1";
    } else {
        const unsigned long long n = std::stoull(text.substr(digits));
        text = text.substr(0, digits) + std::to_string(n + 1);
    }
    name = text.c_str();
}

void CPresetsManager::CreateNextUniqueName(const char* proposal, const CPresetInfoPtrVec& list, ZCFixedStringBase& name) {
    // A null or empty proposal falls back to kUntitledPresetName. With "Lead" and "Lead 1" already
    // in the list, the proposal "Lead" ends up as "Lead 2".
    name = proposal != nullptr && *proposal != '\0' ? proposal : kUntitledPresetName;
    while (!IsPresetNameUnique(name.c_str(), list)) IncrementNameCounter(name);
}

void CPresetsManager::CreateNextUniquePath(const char* leaf, const FM::ZCStPath& folder, FM::ZCStPath& path) {
    path = FM::ZCStPath(folder, leaf);
    while (path.IsExist()) {
        // The counter is applied to the base name and the extension put back afterwards. If "Comp
        // Preset.xps" exists, the next candidate is "Comp Preset 1.xps", then "Comp Preset 2.xps".
        ZCFixedString<255> base(path.GetBase().c_str());
        const std::string extension = path.GetExtension().c_str();
        IncrementNameCounter(base);
        if (!extension.empty()) base << "." << extension.c_str();
        path = FM::ZCStPath(folder, base.c_str());
    }
}

void CPresetsManager::AddMidiSuffix(ZCFixedStringBase& name) {
    // The test makes a second call harmless, so names that already carry the suffix can be passed
    // in.
    if (!std::string(name.c_str()).ends_with(kMidiMapSuffix)) name << kMidiMapSuffix;
}

int CPresetsManager::askPresetName(CPublicAlg alg, ZCFixedStringBase& name) {
    return CPresetAPI::GetPresetNameFromUser(alg, name);
}

int CPresetsManager::askOverwriteDefaultPreset(CPublicAlg alg) {
    platform::AlertRequest request;
    request.title = "Set As Default Preset";
    request.message = "A default preset already exists.\nDo you want to overwrite it?\t\t";
    request.buttons = {"Overwrite", "Keep"}; // the first one confirms
    request.hostView = alg.Algorithm()->GetNativePluginView();
    return platform::Dialogs::shared().runAlert(request).button == 0 ? 0 : eUserCanceled;
}

int CPresetsManager::SaveMenu_PreparePresetUniqueName(CPublicAlg alg, CPresetInfo& info, const CPresetInfoPtrVec& list,
                                                      const char* proposal) {
    ZCFixedString<255> name(proposal != nullptr ? proposal : fSetupPresets[fActiveSetup].name.c_str());
    // Counts failures over the whole call; an answer that did come back does not reset it.
    int failures = 0;
    for (;;) {
        CreateNextUniqueName(name.c_str(), list, name);
        const int answer = askPresetName(alg, name);
        if (answer == eUserCanceled) return eUserCanceled;
        if (answer != 0) {
            // A dialog that keeps failing must not keep the user in the loop.
            if (++failures >= kNameDialogAttempts) return eUserCanceled;
            continue;
        }
        // The user can type a name that is already taken. The loop then starts again from that
        // text, so entering an existing "Lead" brings the dialog back with "Lead 1" or the next
        // free number. info.name is set only once the name is unique.
        if (IsPresetNameUnique(name.c_str(), list)) {
            info.name = name.c_str();
            return 0;
        }
    }
}

int CPresetsManager::GetSaveDirectoryDefaultPath(CPublicAlg, FM::ZCStPath& path) {
    // On failure path is left as it came in. The callers here ignore the code and go on with the
    // empty path they passed.
    if (!fNewMechanism || !fUserFolder.IsFolder()) return eFMFileNotFound;
    path = fUserFolder;
    return 0;
}

// Filling from the algorithm.

int CPresetsManager::SavePresetFromPlugin(CPublicAlg alg, CPresetInfo& info, bool keepSetupNames, bool groupFromCurrent) {
    return alg.SaveToPreset(info, keepSetupNames, false, true, groupFromCurrent);
}

int CPresetsManager::SaveMidiMapFromPlugin(CPublicAlg alg, CPresetInfo& info, bool pluginData) {
    return alg.SaveToMidiMap(info, pluginData, false, true);
}

int CPresetsManager::saveNamedPreset(CPublicAlg alg, CPresetInfo& preset) {
    const int filled = SavePresetFromPlugin(alg, preset, false, false);
    if (filled != 0) return filled;
    const int written = CPresetAPI::WritePresetInfo(alg, preset);
    // The manager and the plug-in take over the new preset only after the write succeeded. After a
    // failure the active setup still describes what was loaded before.
    if (written == 0) adoptSavedPreset(alg, preset, false);
    return written;
}

void CPresetsManager::adoptSavedPreset(CPublicAlg alg, const CPresetInfo& preset, bool asExternalFile) {
    UpdatePluginSetup(alg, preset);
    if (asExternalFile) SetUserExternalPresetsFile(alg, preset);
    alg.SetSetupName(preset.name.c_str());
}

void CPresetsManager::fillMidiMap(CPublicAlg alg, CPresetInfo& preset) {
    SaveMidiMapFromPlugin(alg, preset, false);
    // Marks every parameter of the first data entry as unused, so the map is stored without
    // parameter values that count.
    if (!preset.presetData.empty())
        for (auto& usage : preset.presetData.front()->usage) usage = sPresetData::eParamUnused;
}

int CPresetsManager::writeSolePreset(CPublicAlg alg, CPresetInfo& preset, const FM::ZCStPath& file) {
    // One replace of the whole file: a kill leaves the old file or the new one.
    const CPresetInfoPtrVec sole{&preset};
    return CPresetAPI::WritePresetsDataToFile(alg, sole, file);
}

void CPresetsManager::ensureFileTemplate(CPublicAlg alg) {
    if (!CPresetsFileInfo::IsValidFormat(fFileTemplate.format)) InitializePresetFileTemplate(alg);
}

// Saves.

int CPresetsManager::SaveMenu_SaveToNewFile(CPublicAlg alg) {
    ensureFileTemplate(alg);
    FM::ZCStPath folder;
    GetSaveDirectoryDefaultPath(alg, folder);
    int result = 0;
    if (fNewMechanism) {
        // The folder may have been missing when the default directory was asked for, so it is
        // created first and then used for both the search for a free file name and the dialog.
        if (!fUserFolder.IsFolder()) CreatePathToUserMenuPresetsFolder(alg, fUserFolder);
        folder = fUserFolder;
        FM::ZCStPath unique;
        ZCFixedString<255> leaf(alg.GetAlgName().c_str());
        leaf << " Preset.xps";
        CreateNextUniquePath(leaf.c_str(), fUserFolder, unique);
        fFileTemplate.SetPath(unique);
    }
    if (CPresetAPI::CreateNewPresetsFile(alg, fFileTemplate, folder) != 0) {
        // The template is shared by the saving methods, so it is initialised again on this exit as
        // well as at the end. Otherwise the path set for this save would carry over into the next
        // one.
        InitializePresetFileTemplate(alg);
        return eUserCanceled;
    }
    CPresetInfo preset(fFileTemplate);
    preset.section = preset.menuSection = eExternalFileSection;
    ZCFixedString<255> name;
    if (fNewMechanism) {
        // A file whose path contains the user presets folder is treated as a user preset, and one
        // saved elsewhere as an external file. The section chosen here decides further down
        // whether the file becomes the open external one.
        if (folder.IsUsable() && std::string(fFileTemplate.c_str()).find(folder.c_str()) != std::string::npos)
            preset.section = preset.menuSection = eUserSection;
        name = fFileTemplate.GetBase().c_str();
    } else {
        const CPresetInfo& current = fSetupPresets[fActiveSetup];
        // The file is new, so the empty list makes the first proposal unique at once: the current
        // preset's name, or the untitled name if no preset is selected.
        CreateNextUniqueName(current.section != eNoSection ? current.name.c_str() : "", {}, name);
        result = askPresetName(alg, name);
    }
    if (result == 0) {
        preset.name = name.c_str();
        result = saveNamedPreset(alg, preset);
        if (result == 0 && fNewMechanism && preset.section == eExternalFileSection) SetUserExternalPresetsFile(alg, preset);
    }
    InitializePresetFileTemplate(alg);
    return result;
}

int CPresetsManager::SaveMenu_SaveToFileAs(CPublicAlg alg) {
    // A file in an unsupported format is only converted by this call. Nothing is saved into it,
    // and the user has to choose the menu item again to do that.
    if (!fExternalFile.IsFileFormatSupported()) {
        CPresetAPI::ConvertFileToCurrFormat(alg, fExternalFile);
        return 0;
    }
    if (!fExternalFile.IsValidPresetFile() || fExternalFile.IsLocked()) return 0;
    CPresetInfo preset = PresetOn(fExternalFile, fSetupPresets[fActiveSetup].name.c_str());
    ScopedPresetList list;
    MenuPresetsFile_LoadPresets(alg, list.presets, fExternalFile);
    const int named = SaveMenu_PreparePresetUniqueName(alg, preset, list.presets, preset.name.c_str());
    return named != 0 ? named : saveNamedPreset(alg, preset);
}

int CPresetsManager::SaveMenu_SaveActiveSetup(CPublicAlg alg) {
    // A reference, not a copy: the fill below updates the manager's own record of the active
    // setup, even if the write after it fails.
    CPresetInfo& current = fSetupPresets[fActiveSetup];
    if (!current.IsValidPresetFile() || current.IsLocked()) return ePresetFileProblem;
    const int filled = SavePresetFromPlugin(alg, current, false, false);
    if (filled != 0) return filled;
    // Without parameter data the file is left untouched and the call still counts as a success.
    if (current.presetData.empty() || current.presetData.front()->GetNumParametersData() == 0) return 0;
    return CPresetAPI::WritePresetInfo(alg, current);
}

int CPresetsManager::SaveMenu_SaveAsUserMenuPreset(CPublicAlg alg) {
    const int made = OpenOrCreateUserMenuSettingsFile(fUserFile, alg.ResourceContainer());
    if (made != 0) return made;
    CPresetInfo preset = PresetOn(fUserFile, fSetupPresets[fActiveSetup].name.c_str());
    ScopedPresetList list;
    MenuPresetsFile_LoadPresets(alg, list.presets, fUserFile);
    const int named = SaveMenu_PreparePresetUniqueName(alg, preset, list.presets, preset.name.c_str());
    if (named != 0) return named;
    // Places the preset after the existing ones: with three in the file, indices 0 to 2 are taken
    // and it gets 3.
    preset.indexInList = int64_t(list.presets.size());
    return saveNamedPreset(alg, preset);
}

int CPresetsManager::SaveAsDefaultPreset(CPublicAlg alg, const char* categoryWord, const char* presetName) {
    if (fDefaultFile.IsExist()) {
        const int answer = askOverwriteDefaultPreset(alg);
        if (answer != 0) return answer;
    }
    CPresetInfo preset;
    // Both strings are needed to name a stored preset as the source. If either is null, the
    // current state of the plug-in is saved instead.
    if (categoryWord != nullptr && presetName != nullptr) {
        preset = PresetOn(GetMenuPresetsFileAccordingToCategoryType(GetCategoryEnumFromString(categoryWord)), presetName);
        CPresetAPI::ReadDefaultPresetFromFile(alg, preset);
        preset.activeSetup = "SETUP_A";
        if (!preset.presetData.empty()) preset.presetData.front()->SetSetup(eSetupA);
    } else {
        alg.SaveToPreset(preset, true, true, true, true);
    }
    // Assigns only the file part, so the preset read from another file is pointed at the default
    // file and keeps its data.
    static_cast<CPresetsFileInfo&>(preset) = fDefaultFile;
    preset.name = kDefaultPresetName;
    if (!preset.presetData.empty()) preset.presetData.front()->setupName = kDefaultPresetName;
    return writeSolePreset(alg, preset, fDefaultFile);
}

int CPresetsManager::SaveMenu_SetAsStartupMidiMap(CPublicAlg alg) {
    ZCFixedString<127> name("My Default Midi-Map");
    AddMidiSuffix(name);
    CPresetInfo preset = PresetOn(fStartupMidiFile, name.c_str());
    preset.section = preset.menuSection = eExternalFileSection;
    fillMidiMap(alg, preset);
    return writeSolePreset(alg, preset, fStartupMidiFile);
}

// The clipboard and MIDI maps in files of their own.

int CPresetsManager::SaveMenu_CopyPreset(CPublicAlg alg) {
    CPresetInfo preset;
    preset.name = fSetupPresets[fActiveSetup].name;
    const int filled = SavePresetFromPlugin(alg, preset, true, true);
    if (filled != 0) return filled;
    FM::ZCStPath path;
    const int located = CreatePathToClipboardPresetFile(alg, path, kClipboardLeaf);
    if (located != 0) return located;
    ScopedPresetList clipboard;
    clipboard.presets.push_back(new CPresetInfo(preset));
    CPresetInfo& copy = *clipboard.presets.front();
    static_cast<CPresetsFileInfo&>(copy) = CPresetsFileInfo(path);
    copy.section = copy.menuSection = eExternalFileSection;
    // Must follow the assignment of the file part, since the format is worked out from the copy
    // and its path.
    copy.format = CPresetAPI::GetPresetFileFormat(alg, copy);
    copy.indexInList = 0;
    return CPresetAPI::WritePresetsDataToFile(alg, clipboard.presets, path);
}

int CPresetsManager::CreateNewMidiPresetsFile(CPublicAlg alg, CPresetsFileInfo& file, const FM::ZCStPath& folder) {
    FM::ZCStPath chosen;
    const int asked = CPresetAPI::AskNewPresetsFilePath(alg, file, folder, chosen);
    if (asked != 0) return asked;
    ZCFixedString<255> base(chosen.GetBase().c_str());
    // The suffix has to go on before the extension, because AddMidiSuffix looks at the end of the
    // text. The chosen extension is replaced by .xps in any case.
    AddMidiSuffix(base);
    base << ".xps";
    return CPresetAPI::CreateNewPresetsFileAt(file, FM::ZCStPath(chosen.GetParent(), base.c_str()));
}

int CPresetsManager::SaveMenu_SaveMidiMapToNewFile(CPublicAlg alg) {
    ensureFileTemplate(alg);
    FM::ZCStPath folder;
    GetSaveDirectoryDefaultPath(alg, folder);
    if (CreateNewMidiPresetsFile(alg, fFileTemplate, folder) != 0) {
        InitializePresetFileTemplate(alg);
        return eUserCanceled;
    }
    CPresetInfo preset(fFileTemplate);
    preset.section = preset.menuSection = eExternalFileSection;
    const CPresetInfo& current = fSetupPresets[fActiveSetup];
    ZCFixedString<255> name;
    CreateNextUniqueName(current.section != eNoSection ? current.name.c_str() : "", {}, name);
    int result = askPresetName(alg, name);
    if (result == 0) {
        // Added after the dialog, so the stored name ends in the suffix even if the user left it
        // out.
        AddMidiSuffix(name);
        preset.name = name.c_str();
        fillMidiMap(alg, preset);
        result = CPresetAPI::WritePresetInfo(alg, preset);
        if (result == 0) adoptSavedPreset(alg, preset, true);
    }
    InitializePresetFileTemplate(alg);
    return result;
}

} // namespace qrQuarviV12_6_0_140::Preset
