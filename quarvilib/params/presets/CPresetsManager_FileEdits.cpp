// The preset manager's edits of preset files asked for by the preset browser: adding, removing
// and renaming presets, and its two save requests.
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/params/presets/PresetListScope.h"

namespace qrQuarviV12_6_0_140::Preset {

namespace {

/** The string under `key`, false when it is missing or not a string. */
bool StringOf(const nlohmann::json& request, const char* key, std::string& text) {
    if (!request.is_object()) return false;
    const auto found = request.find(key);
    // The type is tested before get, which throws on a value that is not a string. On false, text
    // keeps its old content.
    if (found == request.end() || !found->is_string()) return false;
    text = found->get<std::string>();
    return true;
}

/** A name that stays inside its folder. */
bool IsPlainLeaf(const std::string& leaf) {
    // JSON strings can contain a NUL, but c_str() ends at the first one: "a", NUL, "b" plus ".xps"
    // would reach the path as just "a", without the extension.
    return !leaf.empty() && leaf != "." && leaf != ".." && leaf.find('/') == std::string::npos &&
           leaf.find('\0') == std::string::npos;
}

/** A preset file another request named: an existing file of a preset file's extension. */
bool IsPresetFilePath(const FM::ZCStPath& path) {
    if (!path.IsUsable() || !path.IsFile()) return false;
    const auto extension = path.GetExtension();
    return extension == "xps" || extension == "yps";
}

} // namespace

// The preset is either copied from the entry sourceName of the same file or, with a null
// sourceName, filled from the algorithm's current state. Each step that can return early does so
// before WritePresetInfo, so a cancelled prompt or an unknown source adds no preset.
int CPresetsManager::AddPresetToFile(CPublicAlg alg, const char* name, CategoryType category, bool askName,
                                     const char* sourceName, bool updateSetup) {
    const int made = OpenOrCreateUserMenuSettingsFile(fUserFile, alg.ResourceContainer());
    if (made != 0) return made;
    CPresetInfo preset = PresetOn(GetMenuPresetsFileAccordingToCategoryType(category), name != nullptr ? name : "");
    ScopedPresetList list;
    // This list serves three steps: the check for a unique name, the search for the source and the
    // index of the new preset.
    MenuPresetsFile_LoadPresets(alg, list.presets, preset);
    if (askName) {
        const int named = SaveMenu_PreparePresetUniqueName(alg, preset, list.presets, preset.name.c_str());
        if (named != 0) return named;
    }
    if (sourceName != nullptr) {
        const CPresetInfo* source = FindPresetByName(list.presets, sourceName);
        if (source == nullptr) return ePresetInfoNotFound;
        CPresetInfo copy(*source);
        // The flags must be set before the read, so that the copy brings all of its data along and
        // not only what the listing held.
        copy.SetAllLoadFlags(true);
        const int read = CPresetAPI::ReadPresetInfo(alg, copy, kAnyPresetType);
        if (read != 0) return read;
        // The assignment below replaces the whole preset, so the name settled above has to be
        // moved into the copy first.
        copy.name = preset.name;
        preset = copy;
    } else {
        // Never write a preset that was not filled.
        const int filled = SavePresetFromPlugin(alg, preset, false, true);
        if (filled != 0) return filled;
    }
    const int written = CPresetAPI::WritePresetInfo(alg, preset);
    if (written != 0 || !updateSetup) return written;
    // The list was read before the write, so its size is the zero-based position after the old
    // entries: with 4 presets read, the new one gets index 4.
    preset.indexInList = int64_t(list.presets.size());
    adoptSavedPreset(alg, preset, false);
    return 0;
}

int CPresetsManager::RemovePresetFromFile(CPublicAlg alg, const char* name, const FM::ZCStPath& path,
                                          CategoryType category) {
    CPresetInfo preset = PresetOn(GetMenuPresetsFileAccordingToCategoryType(category), name != nullptr ? name : "");
    // An unusable path, or one equal to the category's file, keeps the category's file. Another
    // path must pass IsPresetFilePath, and the format is then determined anew because the old one
    // described the category's file.
    if (path.IsUsable() && !(path == preset.Path())) {
        if (!IsPresetFilePath(path)) return eFMFileNotFound;
        preset.SetPath(path);
        preset.format = CPresetAPI::GetPresetFileFormat(alg, preset);
    }
    return CPresetAPI::RemovePresetInfo(alg, preset);
}

// Passing oldName as the source makes AddPresetToFile copy the stored preset instead of the
// current state. No name is asked for here, as RenamePreset has already settled it. If only the
// removal fails, both names remain and its code is returned.
int CPresetsManager::RenamePresetInFile(CPublicAlg alg, const char* oldName, const FM::ZCStPath& path,
                                        CategoryType category, const char* newName, bool updateSetup) {
    const int added = AddPresetToFile(alg, newName, category, false, oldName, updateSetup);
    if (added != 0) return added;
    return RemovePresetFromFile(alg, oldName, path, category);
}

int CPresetsManager::RenamePreset(CPublicAlg alg, CategoryType category, const char* oldName, std::string& newName,
                                  const FM::ZCStPath& filePath, bool updateSetup) {
    const CPresetsFileInfo file = GetMenuPresetsFileAccordingToCategoryType(category);
    ScopedPresetList list;
    const int listed =
        CPresetAPI::GetPresetList(alg, file, list.presets, alg.GetAlgType(), alg.GetAlgSubType(), -1, false);
    ZCFixedString<255> name(newName.c_str());
    int failures = 0;
    // The name is tested again after each prompt because the user may type another one that is
    // taken. If "A9" exists, the prompt opens with "A10", or with a later number if that is taken
    // too.
    while (!IsPresetNameUnique(name.c_str(), list.presets)) {
        CreateNextUniqueName(name.c_str(), list.presets, name);
        const int answer = askPresetName(alg, name);
        if (answer == eUserCanceled) return eUserCanceled;
        if (answer != 0 && ++failures >= kNameDialogAttempts) return eUserCanceled;
    }
    if (listed != 0) return listed;
    // Set before the rename runs, so the caller sees the chosen name even if the rename then
    // fails; a cancel or a failed listing leaves newName as it was.
    newName = name.c_str();
    return RenamePresetInFile(alg, oldName, filePath, category, name.c_str(), updateSetup);
}

// A request that lacks a needed string returns 0 without saving, so 0 alone does not prove that a
// preset was written. categoryType is needed only when the location is not "file".
int CPresetsManager::SavePresetFromHTML(CPublicAlg alg, const nlohmann::json& request) {
    std::string location;
    std::string name;
    if (!StringOf(request, "saveLocation", location) || !StringOf(request, "presetName", name)) return 0;
    if (location == "file") return SaveToNewFileHTML(alg, request);
    std::string categoryWord;
    if (!StringOf(request, "categoryType", categoryWord)) return 0;
    return AddPresetToFile(alg, name.c_str(), GetCategoryEnumFromString(categoryWord.c_str()), true, nullptr, true);
}

int CPresetsManager::SaveToNewFileHTML(CPublicAlg alg, const nlohmann::json& request) {
    std::string location;
    std::string leaf;
    std::string name;
    if (!StringOf(request, "fileLocation", location) || !StringOf(request, "fileName", leaf) ||
        !StringOf(request, "presetName", name))
        return 0;
    // The empty test must come first, since front() on an empty string is undefined.
    if (location.empty() || location.front() != '/') return eFMFileNotFound;
    const FM::ZCStPath folder(location.c_str());
    if (!IsPlainLeaf(leaf) || !folder.IsUsable() || !folder.IsFolder()) return eFMFileNotFound;
    FM::ZCStPath path(folder, (leaf + ".xps").c_str());
    if (!path.IsUsable()) return eFMFileNotFound;
    // An existing file is listed first. If it holds no presets it is used as it is; otherwise
    // CreateNewFilePathIfNeeded is called with the path and the first preset, and any code but 0
    // ends the save.
    if (path.IsExist()) {
        if (!path.IsFile()) return eFMFileNotFound;
        CPresetsFileInfo existing(path);
        existing.section = existing.menuSection = eExternalFileSection;
        existing.format = eXMLFileFormat;
        ScopedPresetList list;
        CPresetAPI::GetPresetList(alg, existing, list.presets, alg.GetAlgType(), alg.GetAlgSubType(), -1, true);
        if (!list.presets.empty() && alg.CreateNewFilePathIfNeeded(path, *list.presets.front()) != 0)
            return eFMFileNotFound;
    }
    if (!path.IsExist() && CPresetAPI::CreatePresetFile(path) != 0) return eFMFileNotFound;
    ensureFileTemplate(alg);
    // The shared template is pointed at the new file only for this save, so that PresetOn builds
    // the preset from it. No return may be added between here and the InitializePresetFileTemplate
    // call below, or later saves would start from this path.
    fFileTemplate.SetPath(FM::ZCStPath(path.c_str()));
    CPresetInfo preset = PresetOn(fFileTemplate, name.c_str());
    preset.section = preset.menuSection = eExternalFileSection;
    // Each step runs only if the one before gave 0, so a preset that could not be filled is not
    // written, and one that could not be written does not become the active setup's preset.
    int result = SavePresetFromPlugin(alg, preset, false, true);
    if (result == 0) result = CPresetAPI::WritePresetInfo(alg, preset);
    if (result == 0) adoptSavedPreset(alg, preset, true);
    InitializePresetFileTemplate(alg);
    return result;
}

} // namespace qrQuarviV12_6_0_140::Preset
