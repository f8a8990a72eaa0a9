// Lists in the shape of a plug-in's own preset menu: the service's entries read into preset
// records, and a preset menu turned back into entries.
#include <nlohmann/json.hpp>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/gui/PluginViewManagerPopupMenuItem.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/runtime/browser/ZCPresetBrowser.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::Browser {

int ZCPresetBrowser::ParseJsonToPresetInfoVec(const std::string& text, Preset::CPresetInfoPtrVec& presets) {
    const json list = json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_object() || !list.contains("results")) return eNoErr;
    std::map<std::string, std::map<ZCFixedString<127>, Preset::CPresetInfo*>> byFile;
    try {
        const json& entries = list.at("results");
        presets.resize(entries.size(), nullptr);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const json& entry = entries[i];
            const std::string path = entry.at(ePath).get<std::string>();
            auto* preset = new Preset::CPresetInfo(Preset::CPresetsFileInfo(FM::ZCStPath(path.c_str())));
            presets[i] = preset;
            preset->genericType = ZCFourCC(ZCFixedString<4>(entry.at(eType).get<std::string>().c_str()).c_str());
            preset->pluginName = entry.at(ePlugin).get<std::string>().c_str();
            preset->name = entry.at(eName).get<std::string>().c_str();
            preset->SetAllLoadFlags(true);
            preset->indexInList = int64_t(i);
            preset->format = Preset::eXMLFileFormat;
            preset->section = Preset::eUserSection;
            const std::string group = entry.at(eGroup).get<std::string>();
            if (!group.empty()) preset->group = group.c_str();
            if (entry.at(eCategory) == "Factory") preset->section = Preset::eFactorySection;
            byFile[path][preset->name] = preset;
        }
    } catch (const json::exception&) {
        return eNoErr;
    }
    for (auto& [path, named] : byFile) Preset::CPresetAPI::ReadDefaultPresetsFromFile(fAlg, named);
    return eNoErr;
}

void ZCPresetBrowser::GetPresetGroupFromMap(std::string& group, const GroupsMap& groups, const std::string& name,
                                            const std::string& path) {
    std::string key = name;
    if (key.ends_with("...")) key.resize(key.size() - 3);
    const auto found = groups.find(ZCFixedString<127>(key.c_str()));
    if (found == groups.end()) return;
    for (const auto& [text, presetPath] : found->second)
        if (presetPath == FM::ZCStPath(path.c_str()) && !text.empty()) group = text.c_str();
}

void ZCPresetBrowser::FillJsonResultsGeneralTabs(json& result, std::size_t p, const json& source, int itemType) {
    json& entry = result["results"][p];
    for (const int element : {0, 1, 3, 4, 5, 7}) entry[std::size_t(element)] = source.at(std::size_t(element));
    entry[10] = itemType;
}

int ZCPresetBrowser::ParseInnerMenuDataToJson(const std::vector<std::unique_ptr<MenuItem>>& items, const json& sources,
                                              json& result, const std::string& groupName,
                                              const std::string& sectionName, std::size_t& p, std::size_t& q,
                                              bool grouped, const GroupsMap& groups) {
    for (const auto& item : items) {
        const std::string name = ZCFixedString<127>(item->title.c_str()).c_str();
        std::string section = item->kind == MenuItem::kMergingSubMenu ? name : sectionName;
        const json& source = sources.at(q);
        GetPresetGroupFromMap(section, groups, name, source.at(ePath).get<std::string>());
        if (!item->children.empty() && item->IsSubMenu()) {
            ParseInnerMenuDataToJson(item->children, sources, result, name, section, p, q,
                                     item->kind == MenuItem::kSubMenu, groups);
            continue;
        }
        json& entry = result["results"][p];
        entry = json::array({nullptr, nullptr, grouped ? groupName : name, nullptr, nullptr, nullptr, section, nullptr,
                             grouped ? name : "", grouped ? item->itemType : 0, 0});
        const int type = fAlgorithm.IsActionPresetItem(entry[eName].get<std::string>().c_str()) ? eActionItem : ePresetItem;
        FillJsonResultsGeneralTabs(result, p, source, type);
        ++p;
        if (!grouped) ++q;
    }
    if (grouped) ++q;
    return eNoErr;
}

int ZCPresetBrowser::ParseMenuDataToJson(const MenuItem& root, std::string& text, const GroupsMap& groups) {
    const json list = json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_object() || !list.contains("results")) return eNoErr;
    json result = json::object();
    std::size_t p = 0;
    std::size_t q = 0;
    try {
        ParseInnerMenuDataToJson(root.children, list["results"], result, "", "", p, q, false, groups);
    } catch (const json::exception&) {
    }
    RewriteFromResults(text, result);
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::Browser
