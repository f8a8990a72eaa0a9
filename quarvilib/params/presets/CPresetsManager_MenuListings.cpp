// The presets listed for other consumers: YAML group trees and the JSON object of preset
// locations per category.
#include <nlohmann/json.hpp>
#include <yaml-cpp/yaml.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetsManager.h"

namespace qrQuarviV12_6_0_140::Preset {
namespace {

// Stands in as the map key for presets whose group string is empty. GroupPresets files them under
// it and MakeYaml_FromPresetsTree tests for it to write their names without a group heading, so
// the two must keep using the same constant.
constexpr const char* kUngrouped = "ExternalFile";

// An empty list writes nothing, not even the key, and still returns eNoErr. Readers of the YAML
// therefore see a missing key instead of an empty group.
int emitUnder(YAML::Emitter& emitter, const char* key, const CPresetInfoPtrVec& list) {
    if (list.empty()) return eNoErr;
    emitter << YAML::BeginMap << YAML::Key << key << YAML::Value;
    CPresetsManager::MakeYaml_FromPresetsTree(emitter, CPresetsManager::GroupPresets(list));
    emitter << YAML::EndMap;
    return eNoErr;
}

} // namespace

CPresetsManager::PresetGroups CPresetsManager::GroupPresets(const CPresetInfoPtrVec& list) {
    PresetGroups groups;
    for (const CPresetInfo* preset : list)
        groups[preset->group.empty() ? ZCFixedString<127>(kUngrouped) : preset->group].push_back(preset);
    return groups;
}

// A preset Lead in group Keys and a preset Bass with no group give one sequence that holds the map
// Keys: [Lead] and the plain name Bass.
int CPresetsManager::MakeYaml_FromPresetsTree(YAML::Emitter& emitter, const PresetGroups& groups) {
    emitter << YAML::BeginSeq;
    for (const auto& [group, presets] : groups) {
        if (group == ZCFixedString<127>(kUngrouped)) {
            for (const CPresetInfo* preset : presets) emitter << preset->name.c_str();
            continue;
        }
        emitter << YAML::BeginMap << YAML::Key << group.c_str() << YAML::Value << YAML::BeginSeq;
        for (const CPresetInfo* preset : presets) emitter << preset->name.c_str();
        emitter << YAML::EndSeq << YAML::EndMap;
    }
    emitter << YAML::EndSeq;
    return eNoErr;
}

int CPresetsManager::MakeYaml_FactoryPresets(YAML::Emitter& emitter) {
    return emitUnder(emitter, "Factory Presets", fFactoryList);
}

int CPresetsManager::MakeYaml_UserMenuPresetFile(YAML::Emitter& emitter, CPublicAlg alg) {
    // Emptied before the file check, so a user file that is no longer valid leaves an empty list
    // and not the presets of the last call.
    ClearPresetInfoPtrVec(fUserList);
    if (!fUserFile.IsValidPresetFile()) return eNoErr;
    const int result = MenuPresetsFile_LoadPresets(alg, fUserList, fUserFile);
    if (fUserList.empty()) return result;
    return emitUnder(emitter, "Default Presets", fUserList);
}

int CPresetsManager::MakeYaml_UserExternalPresetFile(YAML::Emitter& emitter) {
    return emitUnder(emitter, "User Presets", fExternalList);
}

int CPresetsManager::PrepareJsonLoadMenu(nlohmann::json& json, CPublicAlg alg) {
    nlohmann::json locations = nlohmann::json::object();
    FM::ZCStPath factory;
    if (RM::GetPathToActualFile(alg.ResourceContainer(),
                                ZCResKey(ZCResKey::Text(kPresetResourceType), alg.GetPresetResourceNumber()),
                                factory) == eNoErr &&
        factory.IsExist()) {
        locations["Factory"].push_back(factory.c_str());
        std::vector<ZCDynamicFactoryPreset> fresh;
        const bool asFactory = alg.GetAlgFlag("TreatDynamicPresetsAsFactoryPresets");
        if (asFactory) alg.GetPluginDynamicFactoryPresetsDirectories(fresh);
        // Dynamic folders are listed only when the factory file exists. With the flag set they are
        // asked for afresh, otherwise the manager's own records are used.
        for (const ZCDynamicFactoryPreset& record : asFactory ? fresh : fDynamicFolders)
            locations["Factory"].push_back(record.folder.c_str());
    }
    // The first push_back turns a missing key into an array, so a category without a location has
    // no key at all. With only a user file the entry is {"User": [path]}.
    if (fExternalFile.IsValidPresetFile()) locations["ExternalFile"].push_back(fExternalFile.c_str());
    if (fUserFile.IsValidPresetFile()) locations["User"].push_back(fUserFile.c_str());
    json["results"].push_back(locations);
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::Preset
