#include "quarvilib/runtime/browser/ZCPresetBrowser.h"

#include <string_view>
#include <nlohmann/json.hpp>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/strings/CStringUtilities.h"
#include "quarvilib/foundation/utils/DesktopServices.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/params/presets/CPresetMenu.h"
#include "quarvilib/gui/ZCHtmlManager.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/scan/ZCSwivexClient.h"

namespace qrQuarviV12_6_0_140::Browser {
namespace {

constexpr std::string_view kResults = "results";
constexpr const char* kForwardedFamily = "olp.";
constexpr const char* kCloudSaveLeaf = "Test.yps";

std::string fourCC(ZCFourCC code) { return code.GetString().c_str(); }

} // namespace

std::string Serialise(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

void RewriteFromResults(std::string& text, const json& object) {
    const std::string own = Serialise(object);
    const std::size_t kept = text.find(kResults);
    const std::size_t from = own.find(kResults);
    if (kept == std::string::npos) text += own.substr(from == std::string::npos ? 0 : from);
    else text = text.substr(0, kept) + own.substr(from == std::string::npos ? 0 : from);
}

ZCPresetBrowser::ZCPresetBrowser(cALGORITHM& algorithm)
    : fAlgorithm(algorithm), fAlg(&algorithm), fHandlers(searchHandlers()) {}

ZCPresetBrowser::~ZCPresetBrowser() = default;

Swivex::ZCSwivexClient& ZCPresetBrowser::Client() {
    if (!fClient) fClient = std::make_unique<Swivex::ZCSwivexClient>();
    return *fClient;
}

CStandardGUI_X* ZCPresetBrowser::primaryGUI() const { return fAlgorithm.GetGUIPtr(cALGORITHM::kPrimaryGUIName); }

ZCHtmlManager* ZCPresetBrowser::html() const {
    CStandardGUI_X* gui = primaryGUI();
    return gui != nullptr ? gui->GetHtmlManager() : nullptr;
}

Preset::CPresetsManager* ZCPresetBrowser::manager() const { return fAlgorithm.GetPresetsManager(); }

int ZCPresetBrowser::forward(const char* text, json& result, std::string& response) {
    Swivex::ZCSwivexClient& client = Client();
    if (!client.IsValidSelf()) client.connect();
    if (!client.is_connected()) {
        result["errorCode"] = kServiceNotConnected;
        return eNoErr;
    }
    std::string answer;
    if (client.send_and_recv(text, answer) != eNoErr) {
        result["errorCode"] = kServiceNotConnected;
        return eNoErr;
    }
    response = answer;
    return eNoErr;
}

std::map<std::string, ZCPresetBrowser::Handler> ZCPresetBrowser::searchHandlers() {
    std::map<std::string, Handler> table;
    auto simple = [](auto body) {
        return [body](json& request, const char*, json& result, std::string&) { return body(request, result); };
    };
    table["getGenericType"] = simple([this](json&, json& result) {
        result["name"] = fourCC(fAlgorithm.GetAlgType());
        return 0;
    });
    table["getAlgSubType"] = simple([this](json&, json& result) {
        result["subcomp"] = fourCC(fAlgorithm.GetCD().componentSubType);
        return 0;
    });
    table["getWebSocketConfigData"] = simple([this](json&, json& result) {
        if (ZCHtmlManager* panels = html()) {
            panels->ReadWSAddressFromSwivexConfigFile();
            result["swivex_address"] = panels->GetWSAddress();
        }
        return 0;
    });
    table["GetPresetsLocationPerCategory"] = simple([this](json& request, json& result) {
        GetPresetsLocationPerCategory(result);
        result["args"] = request.at("args");
        return 0;
    });
    table["loadSelectedPreset"] = simple([this](json& request, json& result) {
        HandleLoadPresetFromBrowser(request, result);
        return 0;
    });
    table["toggle_pin_control"] = simple([this](json& request, json&) {
        if (ZCHtmlManager* panels = html()) panels->SetHTMLPinMode(0, request.at("mode").get<bool>());
        return 0;
    });
    table["savePreset"] = simple([this](json& request, json&) {
        for (const char* key : {"saveLocation", "fileLocation"})
            if (request.contains(key) && !IsAcceptedPresetPath(request.at(key).get<std::string>())) return int(eFMIllegalPathRef);
        for (const char* key : {"presetName", "fileName"})
            if (request.contains(key) && !IsAcceptedPresetName(request.at(key).get<std::string>())) return int(eFMIllegalPathRef);
        return manager()->SavePresetFromHTML(fAlg, request);
    });
    table["copyPreset"] = simple([this](json&, json&) { return manager()->SaveMenu_CopyPreset(fAlg); });
    // A load that failed or was cancelled leaves the undo history and the modified mark alone.
    auto postLoad = [this](int result) {
        if (CStandardGUI_X* gui = primaryGUI(); gui != nullptr && result == eNoErr) gui->PostLoadMenu(manager());
        return result;
    };
    table["openPresetFile"] = simple([this, postLoad](json&, json&) {
        const int result = postLoad(manager()->LoadMenu_OpenUserExternalPresetsFile(fAlg));
        if (ZCHtmlManager* panels = html()) panels->SendActionToJS(0, "showHtml");
        return result;
    });
    table["showUserPresetFolder"] = simple([this](json&, json&) {
        return Utils::OpenURL(ZCFixedString<2047>(manager()->GetUserMenuPresetsFolder().c_str()));
    });
    table["save"] = simple([this](json&, json&) {
        const int result = manager()->SaveMenu_SaveActiveSetup(fAlg);
        if (CStandardGUI_X* gui = primaryGUI(); gui != nullptr && result == eNoErr) gui->PresetModifiedReset(eCurrentSetup);
        return result;
    });
    table["save as"] = simple([this](json&, json&) { return manager()->SaveMenu_SaveToNewFile(fAlg); });
    table["isClipboardExist"] = simple([this](json&, json& result) {
        FM::ZCStPath path;
        result["results"] = manager()->CreatePathToClipboardPresetFile(fAlg, path, Preset::CPresetsManager::kClipboardLeaf) ==
                                eNoErr &&
                            path.IsFile();
        return 0;
    });
    table["pastePreset"] = simple([postLoad, this](json&, json&) { return postLoad(manager()->LoadMenu_PastePreset(fAlg)); });
    table["openBrowseWindow"] = simple([this](json&, json& result) {
        result["results"] = GetPathFromUser().c_str();
        return 0;
    });
    table["deletePreset"] = simple([this](json& request, json&) {
        const int result = HandleDeletPresetFromBrowser(request);
        if (ZCHtmlManager* panels = html()) panels->SendActionToJS(0, "showHtml");
        return result;
    });
    table["renamePreset"] = simple([this](json& request, json& result) {
        const json& preset = request.at("preset");
        const std::string oldName = preset.at("presetName").get<std::string>();
        const std::string path = preset.at("filePath").get<std::string>();
        const ZCFixedString<127> category(preset.at("categoryType").get<std::string>().c_str());
        std::string newName = request.at("newPresetName").get<std::string>();
        const bool update = request.at("shouldUpdateSetup").get<bool>();
        int answer = eFMIllegalPathRef;
        if (IsAcceptedPresetPath(path) && IsAcceptedPresetName(oldName) && IsAcceptedPresetName(newName))
            answer = manager()->RenamePreset(fAlg, Preset::CPresetsManager::GetCategoryEnumFromString(category.c_str()),
                                             oldName.c_str(), newName, FM::ZCStPath(path.c_str()), update);
        result["errorCode"] = answer == eNoErr ? 0 : 1;
        result["oldPresetName"] = oldName;
        result["newPresetName"] = newName;
        result["categoryType"] = category.c_str();
        return answer;
    });
    table["setPresetAsDefault"] = simple([this](json& request, json&) {
        if (!request.contains("preset")) {
            manager()->SaveAsDefaultPreset(fAlg, nullptr, nullptr);
            return 0;
        }
        const json& preset = request.at("preset");
        const std::string category = preset.value("categoryType", std::string());
        const std::string name = preset.value("presetName", std::string());
        manager()->SaveAsDefaultPreset(fAlg, preset.contains("categoryType") ? category.c_str() : nullptr,
                                       preset.contains("presetName") ? name.c_str() : nullptr);
        return 0;
    });
    table["savePresetFromCloudToFile"] = simple([](json& request, json&) {
        // A YAML text under the YAML extension, never over an earlier file.
        const std::string text = request.at("preset").get<std::string>();
        FM::ZCStPath path;
        Preset::CPresetsManager::CreateNextUniquePath(kCloudSaveLeaf, FM::ZCStPath(FM::eUserDomain, FM::eDesktopFolder),
                                                      path);
        Preset::CPresetAPI::WriteYAMLPresetFile(path, text);
        return 0;
    });
    table["selectedPreset"] = simple([this](json&, json& result) {
        HandleSelectedPresetFromBrowser(result);
        return 0;
    });
    table["addPresetChunkToPresets"] = simple([this](json& request, json& result) {
        fAlgorithm.UploadPresetListToCloud(request);
        result = request;
        return 0;
    });
    table["onloadFinished"] = simple([this](json&, json& result) {
        ZCFixedString<127> title;
        BuildPresetBrowserTitle(fAlgorithm.GetTrackName().c_str(), title);
        result["title"] = title.c_str();
        if (ZCHtmlManager* panels = html()) {
            if (const ZCHTMLBase* page = panels->GetHTMLPageByIndex(0)) {
                result["groupIdsToExpandOrCollapse"] = page->groupIdsToExpandOrCollapse;
                result["areGroupsExpanded"] = page->areGroupsExpanded;
            }
            panels->ExecuteJavaScriptQueue(0);
        }
        return 0;
    });
    table["olp.get_presets_per_type"] = [this](json& request, const char* text, json& result, std::string& response) {
        forward(text, result, response);
        if (response.empty()) return 0;
        fAlgorithm.CreatePresetsMenuForSpecialPlugins(response);
        AddTitlesAndSeparators(response);
        InsertToAllPresetsMap(request, response);
        AddPresetIndexPerCategory(response);
        return 0;
    };
    table["olp.search"] = [this](json&, const char* text, json& result, std::string& response) {
        forward(text, result, response);
        if (!response.empty()) GetSearchPresetsDetails(response);
        return 0;
    };
    table["createPreferencesMenu"] = simple([this](json& request, json& result) {
        CreatePreferencesPopupMenu(0, request, result);
        return 0;
    });
    table["ShouldGetKeyEvents"] = simple([this](json& request, json&) {
        ShouldHTMLGetKeyEvents(0, request);
        return 0;
    });
    table["hideHTML"] = simple([this](json&, json&) {
        if (ZCHtmlManager* panels = html()) panels->HideHTML(0);
        return 0;
    });
    table["loadDefaultPreset"] = simple([this](json&, json& result) {
        const int answer = HandleLoadFactoryOrUserDefaultPreset();
        result["errorCode"] = answer == eNoErr ? 0 : 1;
        return answer;
    });
    table["updatePluginWithExpandedCollapsedGroups"] = simple([this](json& request, json&) {
        ZCHtmlManager* panels = html();
        if (ZCHTMLBase* page = panels != nullptr ? panels->GetHTMLPageByIndex(0) : nullptr) {
            page->groupIdsToExpandOrCollapse = request.at("groupIdsToExpandOrCollapse").get<std::vector<std::string>>();
            page->areGroupsExpanded = request.at("areGroupsExpanded").get<bool>();
        }
        return 0;
    });
    table["getWSAdress"] = simple([this](json&, json& result) {
        Swivex::ZCSwivexClient& client = Client();
        client.read_config_file();
        result["wsAdress"] = client.get_full_address().c_str();
        return 0;
    });
    return table;
}

int ZCPresetBrowser::SearchEntry(const char* request, std::string& response, std::string& action) {
    json parsed = json::parse(request != nullptr ? request : "", nullptr, false);
    if (parsed.is_discarded() || parsed.is_array()) return eNoErr;
    json result;
    if (!parsed.is_object() || !parsed.contains("action")) {
        response = Serialise(result);
        return eNoErr;
    }
    try {
        action = parsed.at("action").get<std::string>();
        result["action"] = action;
        std::string answer;
        int code = eNoErr;
        if (const auto handler = fHandlers.find(action); handler != fHandlers.end())
            code = handler->second(parsed, request, result, answer);
        else if (action.starts_with(kForwardedFamily))
            code = forward(request, result, answer);
        else
            code = eNotImplemented; // only the service's own family is relayed
        response = answer.empty() ? Serialise(result) : answer;
        return code;
    } catch (const json::exception&) {
        return eNoErr;
    }
}

int ZCPresetBrowser::SaveEntry(const char* request, std::string& response, std::string& action) {
    static const std::map<std::string, int32_t> kTypes = {
        {"saveLocalPreset", Preset::eMenuSaveToNewFile},     {"copyLocalPreset", Preset::eMenuCopyPreset},
        {"putIntoPresetMenuLocalPreset", Preset::eMenuSaveAsUserMenuPreset},
        {"saveUserPreset", Preset::eMenuSaveActiveSetup},    {"saveToFileAs", Preset::eMenuSaveToFileAs},
        {"updateSelectedPreset", Preset::eMenuNoSaveAction}, {"onloadFinished", 0},
        {"hideHTML", 0}};
    json parsed = json::parse(request != nullptr ? request : "", nullptr, false);
    if (parsed.is_discarded() || parsed.is_array()) return eNoErr;
    ZCHtmlManager* panels = html();
    PluginViewManager::ZCPopupMenuItemData item(0, "");
    json result;
    std::string name;
    if (parsed.is_object() && parsed.contains("action")) {
        if (!parsed["action"].is_string()) return eNoErr;
        name = parsed["action"].get<std::string>();
        action = name;
        result["action"] = name;
        const auto type = kTypes.find(name);
        if (type == kTypes.end()) return eNotImplemented;
        item.itemType = type->second;
        if (name == "updateSelectedPreset") {
            const Preset::CPresetInfo& current = manager()->GetSetupPreset(manager()->GetActiveSetup());
            result["results"][0]["shouldEnableButtons"] = current.section != Preset::eFactorySection;
        } else if (name == "onloadFinished" && panels != nullptr) {
            panels->ExecuteJavaScriptQueue(1);
        } else if (name == "hideHTML" && panels != nullptr) {
            panels->HideHTML(1);
        }
    }
    manager()->SaveMenu_ExecuteSelectedPopupMenuItem(fAlg, &item);
    if (CStandardGUI_X* gui = primaryGUI()) gui->PresetModifiedReset(eCurrentSetup);
    result["results"][0]["presetName"] = manager()->GetCurrentSetupPresetName().c_str();
    result["results"][0]["fileName"] =
        ZCFixedString<127>(manager()->GetUserExternalPresetsFile().GetLeaf().c_str()).c_str();
    response = Serialise(result);
    if (panels != nullptr) {
        if (name == "updateSelectedPreset") panels->SendExecuteJavaScript(1, response);
        else panels->SendActionToJS(0, "showHtml");
    }
    return eNoErr;
}

int ZCPresetBrowser::SendBackOutputToJavaScript(int panel, const std::string& text, const std::string& action) {
    if (ZCHtmlManager* panels = html()) {
        if (panels->ShouldHideHTMLOnAction(panel, action)) panels->HideHTML(panel);
        panels->SendExecuteJavaScript(panel, text);
    }
    return eNoErr;
}

void ZCPresetBrowser::UpdateSaveMenuWithSelectedPreset() {
    std::string response, action;
    SaveEntry("{\"action\":\"updateSelectedPreset\"}", response, action);
}

void ZCPresetBrowser::BuildPresetBrowserTitle(const char* text, ZCFixedStringBase& title) const {
    title = fAlgorithm.GetCD().shortName.c_str();
    if (text == nullptr || *text == '\0') return;
    const ZCFixedString<63> cut(text);
    title << " - " << cut.c_str();
}

int ZCPresetBrowser::UpdatePresetBrowserTitle(const char* text) {
    const bool acceptable = text != nullptr && ZUIsAcceptableCharacters(text) == 0;
    const ZCFixedString<127> used(acceptable ? text : "");
    ZCFixedString<127> title;
    BuildPresetBrowserTitle(used.c_str(), title);
    ZCHtmlManager* panels = html();
    if (panels == nullptr) return cALGORITHM::kNoPrimaryGUI;
    return panels->SendExecuteJavaScript(0, Serialise(json{{"action", "UpdateTitle"}, {"title", title.c_str()}}));
}

} // namespace qrQuarviV12_6_0_140::Browser
