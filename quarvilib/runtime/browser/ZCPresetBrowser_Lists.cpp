// The preset lists the local service answers, reworked for the browser: the per-category
// cache, each entry's index in the plug-in's own list, search hits expanded to entries and
// the panel's size.
#include <algorithm>
#include <set>
#include <string_view>
#include <nlohmann/json.hpp>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ZCHtmlManager.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/runtime/browser/ZCPresetBrowser.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::Browser {
namespace {

/** "results" of a list text; null when the text cannot be read as a list. */
json readList(const std::string& text) {
    json list = json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_object() || !list.contains("results") || !list["results"].is_array())
        return nullptr;
    return list;
}

constexpr char kIndexKeySeparator = '\x1f';

} // namespace

ZCFixedString<2047> ZCPresetBrowser::EntryKey(const json& entry, bool trimDots) {
    std::string name = entry.at(eName).get<std::string>();
    if (trimDots && name.ends_with("...")) name.resize(name.size() - 3);
    return ZCFixedString<2047>((name + ":" + entry.at(ePath).get<std::string>()).c_str());
}

std::string ZCPresetBrowser::IndexKey(const std::string& name, const std::string& group) {
    return name + kIndexKeySeparator + group;
}

bool ZCPresetBrowser::IsContainedInPath(const FM::ZCStPath& a, const FM::ZCStPath& b) {
    return std::string_view(a.c_str()).starts_with(b.c_str());
}

int ZCPresetBrowser::AddTitlesAndSeparators(std::string& text) {
    std::vector<Preset::ZCDynamicFactoryPreset> records;
    const int result = fAlgorithm.GetPluginDynamicFactoryPresetsDirectories(records);
    if (result != eNoErr) return result;
    return AddTitlesAndSeparators(text, std::move(records));
}

int ZCPresetBrowser::AddTitlesAndSeparators(std::string& text, std::vector<Preset::ZCDynamicFactoryPreset> records) {
    if (records.empty()) return eNoErr;
    const json list = readList(text);
    if (list.is_null() || list["results"].empty()) return eNoErr;
    try {
        json entries = json::array();
        std::string previous;
        for (const json& source : list["results"]) {
            const FM::ZCStPath folder = FM::ZCStPath(source.at(ePath).get<std::string>().c_str()).GetParent();
            if (previous != folder.c_str()) {
                const auto record = std::find_if(records.begin(), records.end(), [&folder](const auto& r) {
                    return IsContainedInPath(folder, r.folder);
                });
                if (record != records.end()) {
                    if (record->separatorBefore) entries.push_back(CreateNewJsonItem(source, eSeparatorItem, ""));
                    if (!record->sectionTitle.empty())
                        entries.push_back(CreateNewJsonItem(source, eTitleItem, record->sectionTitle.c_str()));
                    records.erase(record);
                }
                previous = folder.c_str();
            }
            entries.push_back(source);
        }
        RewriteFromResults(text, json{{"results", entries}});
    } catch (const json::exception&) {
    }
    return eNoErr;
}

json ZCPresetBrowser::CreateNewJsonItem(const json& source, int itemType, const char* title) {
    return json::array({source.at(eType), source.at(ePlugin), title, "", source.at(eCategory), source.at(5), "", "", "", 0,
                        itemType});
}

int ZCPresetBrowser::GetCategoryTypeFromJson(int32_t& category, const json& request) {
    if (!request.is_object() || !request.contains("args") || !request["args"].is_array() || request["args"].empty() ||
        !request["args"][0].is_string())
        return eNoErr;
    const std::string word = request["args"][0].get<std::string>();
    if (word == "User") category = Preset::eCategoryUser;
    else if (word == "ExternalFile") category = Preset::eCategoryExternal;
    else if (word == "Factory") category = Preset::eCategoryFactory;
    return eNoErr;
}

int ZCPresetBrowser::BuildJsonEntriesPerPresetMap(const std::string& text, EntriesByKey& map) {
    const json list = readList(text);
    if (list.is_null()) return eNoErr;
    try {
        for (const json& entry : list["results"]) {
            const bool grouped = entry.size() > eMenuType && !(entry[eMenuType].is_number() && entry[eMenuType] == 0);
            map[EntryKey(entry, grouped)].push_back(entry);
        }
    } catch (const json::exception&) {
    }
    return eNoErr;
}

int ZCPresetBrowser::InsertToAllPresetsMap(const json& request, const std::string& text) {
    int32_t category = Preset::eCategoryOther;
    GetCategoryTypeFromJson(category, request);
    EntriesByKey map;
    BuildJsonEntriesPerPresetMap(text, map);
    fCache[category] = std::move(map);
    return eNoErr;
}

void ZCPresetBrowser::AddPresetIndexPerCategory(std::string& text) {
    json list = readList(text);
    if (list.is_null() || list["results"].empty()) return;
    try {
        const std::string word = list["results"][0].at(eCategory).get<std::string>();
        Preset::CPresetInfoPtrVec owned;
        Preset::CPresetInfoPtrVec factory;
        const Preset::CPresetInfoPtrVec* presets = &owned;
        Preset::CPresetsManager* presetsManager = manager();
        if (word == "Factory") {
            int64_t index = 0;
            presetsManager->GetPresetsVecAndIndexForFactoryAndDynamicFactorySections(Preset::eFactorySection, factory,
                                                                                    index);
            presets = &factory;
        } else if (word == "User" || word == "ExternalFile") {
            const Preset::CPresetsFileInfo& file = word == "User" ? presetsManager->GetUserMenuPresetsFile()
                                                                  : presetsManager->GetUserExternalPresetsFile();
            Preset::CPresetAPI::GetPresetList(fAlg, file, owned, fAlgorithm.GetAlgType(),
                                              fAlgorithm.GetCD().componentSubType, -1, false);
        }
        std::map<std::string, int64_t> index;
        for (const Preset::CPresetInfo* preset : *presets)
            index[IndexKey(preset->name.c_str(), preset->group.c_str())] = preset->indexInList;
        Preset::ClearPresetInfoPtrVec(owned);
        for (json& entry : list["results"]) {
            const auto found = index.find(IndexKey(entry.at(eName).get<std::string>(), entry.at(eGroup).get<std::string>()));
            while (entry.size() <= std::size_t(kEntryIndexElement)) entry.push_back(nullptr);
            entry[kEntryIndexElement] = found == index.end() ? int64_t(-1) : found->second;
        }
        text = Serialise(list);
    } catch (const json::exception&) {
    }
}

int ZCPresetBrowser::GetSearchPresetsDetailsPerCategory(json& result, const json& hits, int32_t category) const {
    const auto cached = fCache.find(category);
    if (cached == fCache.end() || hits.empty()) return eNoErr;
    json& results = result["results"];
    for (const json& hit : hits) {
        const auto entries = cached->second.find(EntryKey(hit, false));
        if (entries == cached->second.end()) continue;
        for (const json& entry : entries->second) results.push_back(entry);
    }
    return eNoErr;
}

int ZCPresetBrowser::GetSearchPresetsDetails(std::string& text) {
    const json list = readList(text);
    if (list.is_null() || list["results"].empty()) return eNoErr;
    try {
        json result = json::object();
        result["results"] = nullptr;
        for (const int32_t category : {Preset::eCategoryFactory, Preset::eCategoryUser, Preset::eCategoryExternal})
            GetSearchPresetsDetailsPerCategory(result, list["results"], category);
        RewriteFromResults(text, result);
    } catch (const json::exception&) {
    }
    return eNoErr;
}

bool ZCPresetBrowser::IsPresetsListCompatible(const std::string& text) {
    const json list = readList(text);
    if (list.is_null()) return true;
    Preset::CPresetInfoPtrVec dynamic;
    int64_t index = 0;
    manager()->GetPresetsVecAndIndexForFactoryAndDynamicFactorySections(Preset::eDynamicFactorySection, dynamic, index);
    if (dynamic.size() != list["results"].size()) return false;
    try {
        for (std::size_t i = 0; i < dynamic.size(); ++i)
            if (list["results"][i].at(eName).get<std::string>() != dynamic[i]->name.c_str()) return false;
    } catch (const json::exception&) {
        return true;
    }
    return true;
}

void ZCPresetBrowser::CalculateLocalSearchHTMLSize(const std::string& text) {
    const json list = json::parse(text);
    const json& results = list.at("results");
    std::size_t ungrouped = 0;
    std::set<std::string> groups;
    for (const json& entry : results) {
        const std::string group = entry.at(eGroup).get<std::string>();
        if (group.empty()) ++ungrouped;
        else groups.insert(group);
    }
    ZCHtmlManager* panels = html();
    if (results.empty() || panels == nullptr) return;
    const std::size_t rows = ungrouped + groups.size();
    const std::size_t height = std::max<std::size_t>(450, std::min<std::size_t>(1000, 30 * rows));
    panels->SetWindowSize(0, ZCPoint2D<short>{250, short(height)});
}

} // namespace qrQuarviV12_6_0_140::Browser
