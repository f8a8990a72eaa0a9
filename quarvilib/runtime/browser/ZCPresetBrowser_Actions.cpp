// The browser's preset actions: loading the chosen preset, describing the selected one,
// deleting, the default preset, preset locations, the preferences menu and text focus.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/Dialogs.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/FileDialogs.h"
#include "quarvilib/foundation/strings/CStringUtilities.h"
#include "quarvilib/foundation/utils/ZCStConstMemObj.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ZCHtmlManager.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetMenu.h"
#include "quarvilib/runtime/browser/ZCPresetBrowser.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::Browser {
namespace {

constexpr const char* kCloudFile = "Cloud";

bool isInside(const std::filesystem::path& path, const std::filesystem::path& location) {
    if (location.empty() || location == location.root_path()) return false;
    auto [end, unused] = std::mismatch(location.begin(), location.end(), path.begin(), path.end());
    (void)unused;
    return end == location.end();
}

} // namespace

bool ZCPresetBrowser::IsAcceptedPresetName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           ZUIsAcceptableCharacters(name.c_str()) == 0;
}

bool ZCPresetBrowser::IsAcceptedPresetPath(const std::string& text) const {
    const std::filesystem::path path(text);
    if (!path.is_absolute() || path.lexically_normal() != path) return false;
    for (const auto& part : path)
        if (part == "..") return false;
    Preset::CPresetsManager* presets = manager();
    if (presets == nullptr) return false;
    std::vector<std::filesystem::path> locations = {
        presets->GetUserMenuPresetsFile().c_str(), presets->GetUserExternalPresetsFile().c_str(),
        presets->GetFactoryPresetsFile().c_str(), presets->GetUserMenuPresetsFolder().c_str(),
        presets->GetExternalPresetsPath().c_str(), presets->GetDefaultPresetFile().c_str()};
    // The folders holding the user and external files are where the browser saves.
    for (const std::size_t file : {0u, 1u}) locations.push_back(locations[file].parent_path());
    for (const Preset::ZCDynamicFactoryPreset& record : presets->DynamicFolders()) locations.emplace_back(record.folder.c_str());
    return std::any_of(locations.begin(), locations.end(), [&path](const std::filesystem::path& location) {
        return isInside(path, location.lexically_normal());
    });
}

void ZCPresetBrowser::HandleLoadPresetFromBrowser(json& request, json& result) {
    Preset::CPresetInfo record;
    ZCFixedString<127> status;
    fAlgorithm.HandlePresetsInputFromBrowserSelf(request);
    bool fromMemory = false;
    std::string chunk;
    bool refused = false;
    if (request.contains("file")) {
        const std::string file = request.at("file").get<std::string>();
        if (file == kCloudFile) {
            fromMemory = request.contains("presetChunk");
            if (fromMemory) chunk = request.at("presetChunk").get<std::string>();
        } else if (IsAcceptedPresetPath(file)) {
            record.SetPath(FM::ZCStPath(FM::ZCStPath(file.c_str()).GetNativePathString().c_str()));
        } else {
            refused = true;
        }
    }
    if (request.contains("preset")) record.name = request.at("preset").get<std::string>().c_str();
    ZCFixedString<127> actionText;
    if (request.contains("presetAction")) {
        actionText = request.at("presetAction").get<std::string>().c_str();
        record.auxText1 = actionText.c_str();
    }
    if (request.contains("presetActionItemType")) record.auxValue = request.at("presetActionItemType").get<int32_t>();
    if (record.name.empty()) return;
    record.format = Preset::eXMLFileFormat;
    record.section = Preset::CPresetInfo::ConvertCategoryTypeToPresetSection(
        request.at("categoryType").get<std::string>().c_str());
    if (request.contains("group")) record.group = request.at("group").get<std::string>().c_str();
    if (request.contains("index")) record.indexInList = request.at("index").get<int64_t>();
    Preset::CPresetsManager* presets = manager();
    bool loaded = false;
    if (fromMemory) {
        // The preset comes as text: it is read from memory, no file is written.
        const Utils::ZCStConstMemObj bytes(chunk.data(), chunk.size());
        loaded = Preset::CPresetAPI::SetPresetChunk(fAlg, record, bytes) == eNoErr && !record.presetData.empty();
        if (loaded && presets != nullptr) {
            record.SetAllLoadFlags(true);
            loaded = presets->LoadPresetToPlugin(fAlg, record, true) == eNoErr;
        }
    } else if (!refused) {
        const bool read = Preset::CPresetAPI::ReadDefaultPresetFromFile(fAlg, record);
        if (read && presets != nullptr) {
            std::vector<PluginViewManager::ZCPopupMenuItemData*> none;
            Preset::CPresetAPI::EditPresetSpecificInfo(fAlg, record, none);
            for (auto* item : none) delete item;
            loaded = presets->LoadMenu_HandlePresetPerItemType(fAlg, record.auxValue, &record, actionText.c_str(), false,
                                                               ZCPoint2D<short>{}) == eNoErr;
        }
    }
    if (loaded) {
        fAlgorithm.UpdateDSPCoefs(true);
        UpdateUndoRedoEventsFromPresetBrowser();
    }
    status << "Preset " << record.name.c_str() << " " << (loaded ? kLoadedText : kNotLoadedText);
    result["status"] = status.c_str();
    fAlgorithm.HandleLoadPresetFromBrowserSelf(request, result);
}

void ZCPresetBrowser::HandleSelectedPresetFromBrowser(json& result) {
    Preset::CPresetsManager* presets = manager();
    const Preset::CPresetInfo current(presets->GetSetupPreset(presets->GetActiveSetup()));
    ZCFixedString<127> name(current.name.c_str());
    if (!current.auxText1.empty()) name << "...";
    json& first = result["results"][0];
    first["presetPath"] = current.GetNativePathString().c_str();
    first["presetName"] = name.c_str();
    first["category"] = current.GetPresetCategoryType();
    first["group"] = current.group.c_str();
    first["presetAction"] = current.auxText1.c_str();
}

int ZCPresetBrowser::HandleDeletPresetFromBrowser(const json& request) {
    if (!request.contains("preset") || request["preset"].is_null()) return eNoErr;
    const json& list = request.at("preset");
    if (!list.is_array()) throw json::type_error::create(302, "preset is no array", &list);
    int answer = eNoErr;
    Preset::CPresetsManager* presets = manager();
    for (const json& preset : list) {
        const std::string name = preset.at("presetName").get<std::string>();
        const std::string path = preset.at("filePath").get<std::string>();
        const ZCFixedString<127> category(preset.at("categoryType").get<std::string>().c_str());
        if (!IsAcceptedPresetName(name) || !IsAcceptedPresetPath(path)) {
            answer = eFMIllegalPathRef;
            continue;
        }
        if (presets->ConfirmDeletePreset(fAlg, name.c_str()) != eNoErr) continue;
        const int removed = presets->RemovePresetFromFile(
            fAlg, ZCFixedString<127>(name.c_str()).c_str(), FM::ZCStPath(path.c_str()),
            Preset::CPresetsManager::GetCategoryEnumFromString(category.c_str()));
        if (removed != eNoErr) answer = removed;
    }
    return answer;
}

int ZCPresetBrowser::HandleLoadFactoryOrUserDefaultPreset() {
    Preset::CPresetsManager* presets = manager();
    auto update = [this] {
        fAlgorithm.UpdateDSPCoefs(true);
        UpdateUndoRedoEventsFromPresetBrowser();
        return int(eNoErr);
    };
    if (presets->LoadDefaultPreset(fAlg) == eNoErr) return update();
    ZCFixedString<127> name;
    std::string lowered;
    if (presets->GetFactoryPresetName(0, name) == eNoErr) {
        lowered = name.c_str();
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    }
    if (lowered.find("start me up") == std::string::npos && lowered.find("full reset") == std::string::npos) {
        const int setup = fAlgorithm.GetActiveSetup();
        for (unsigned long i = 0; i < fAlgorithm.GetNumParams(); ++i) {
            sCONTROL_PARAM& param = fAlgorithm.GetParam(i);
            param.dState[setup] = param.dResetState;
            param.dRealWorld[setup] = fAlgorithm.StateToRealWorld(i, param.dResetState);
        }
        return update();
    }
    const int result = fAlgorithm.LoadFactoryPresetByIndex(0);
    return result != eNoErr ? result : update();
}

void ZCPresetBrowser::UpdateUndoRedoEventsFromPresetBrowser() {
    CStandardGUI_X* gui = primaryGUI();
    Preset::CPresetsManager* presets = manager();
    if (gui != nullptr && presets != nullptr) gui->RecordPresetLoad(presets->GetSetupPreset(presets->GetActiveSetup()));
}

void ZCPresetBrowser::GetPresetsLocationPerCategory(json& result) {
    if (fAlgorithm.HasPresetsManager()) manager()->PrepareJsonLoadMenu(result, fAlg);
    fAlgorithm.GetPresetsLocationPerCategorySelf(result);
}

ZCFixedString<1023> ZCPresetBrowser::GetPathFromUser() {
    FM::ZCDialogCreationOptions options;
    options.fFlags = (options.fFlags | 0x02 | 0x04 | 0x20) & ~0x10;
    options.fView = fAlg.Algorithm()->GetNativePluginView();
    FM::ZCDialogReply reply;
    FM::SelectFileSystemObjectDialogTree(options, reply);
    return ZCFixedString<1023>(reply.fConfirmed ? reply.fPath.GetNativePathString().c_str() : "Canceled");
}

void ZCPresetBrowser::CreatePreferencesPopupMenu(int panel, const json& request, json& result) {
    (void)panel;
    const bool browserDefault = request.at("is_browser_default").at(0).get<std::string>() == "YES";
    const bool clipboard = request.at("is_clipboard_exist").at(0).get<bool>();
    PluginViewManager::ZCPopupMenuData menu;
    for (const json& entry : request.at("menu_items")) {
        const std::string title = entry.get<std::string>();
        if (title == "separator") {
            menu.AddItem(PluginViewManager::ZCPopupMenuItemData::kSeparator, "");
        } else if (title == "Save") {
            manager()->MakeMenu_DefaultSavePopupItem(menu, PluginViewManager::ZCMenuCreationOptions(14));
        } else {
            auto& item = menu.AddItem(PluginViewManager::ZCPopupMenuItemData::kNormal, title.c_str());
            if (title == "Paste" && !clipboard) item.flags |= PluginViewManager::ZCPopupMenuItemData::kDisabledFlag;
            if (title == "Open Browser by Default" && browserDefault)
                item.flags |= PluginViewManager::ZCPopupMenuItemData::kCheckedFlag;
        }
    }
    std::string chosen;
    const PluginViewManager::ZCPopupMenuItemData* item = nullptr;
    if (manager()->ShowPopupMenu(fAlg, menu, 3502, ZCPoint2D<short>{}, item) == eNoErr && item != nullptr)
        chosen = item->title.c_str();
    result["results"][0]["selectedAction"] = chosen;
    result["results"][0]["isBrowserDefault"] = browserDefault;
}

int ZCPresetBrowser::ShouldHTMLGetKeyEvents(int panel, const json& request) {
    ZCHtmlManager* panels = html();
    if (!request.contains("args") || panels == nullptr) return eNoErr;
    panels->SetHTMLTextInFocus(panel, request.at("args").at(0).get<bool>());
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::Browser
