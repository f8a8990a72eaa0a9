// The host's preset chunks: the state written as one preset in memory, restored from it, and
// whether a restored preset differs from the stored preset it came from.
#include <cstring>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::Preset {

namespace {

// With eChunkFormat the writer leaves the preset as text in chunkText, which is then copied into
// memory. When the write fails, memory is not assigned and the writer's code goes back to the
// caller.
int WriteChunk(CPublicAlg alg, CPresetInfo& preset, Utils::ZCStMemObj& memory) {
    const int result = CPresetAPI::WritePresetInfo(alg, preset);
    if (result == 0) return memory.Assign(preset.chunkText.data(), preset.chunkText.size());
    return result;
}

// The section tells which kind of chunk this is, while menuSection tells which list the preset
// came from; IsChangedPresetExists later chooses the list to search by menuSection.
CPresetInfo ChunkPreset(CPublicAlg alg, int32_t section, int32_t menuSection) {
    CPresetInfo preset;
    preset.section = section;
    preset.menuSection = menuSection;
    preset.format = eChunkFormat;
    preset.name = alg.GetSetupName().c_str();
    return preset;
}

} // namespace

// Besides the state itself, the chunk records the origin of the current preset: its menu section,
// its list index and the path of the external file. LoadPresetsOnChunkSet uses that path on
// restore to read the file again.
int CPresetsManager::PreparePresetChunk(CPublicAlg alg, Utils::ZCStMemObj& memory, bool flag, bool midiMap) {
    const CPresetInfo& current = fSetupPresets[fActiveSetup];
    CPresetInfo preset = ChunkPreset(alg, eHostPresetChunkSection, current.menuSection);
    preset.presetFlags |= CPresetInfo::kReadOnlyFlag;
    preset.externalPresetPath = fExternalFile.Path();
    if (midiMap) alg.SaveToMidiMap(preset, true, false, flag);
    else alg.SaveToPreset(preset, true, alg.GetSaveAllSetups(), flag, true);
    preset.indexInList = current.indexInList;
    return WriteChunk(alg, preset, memory);
}

// Both sections mark the chunk as internal, so no origin list is recorded. The third argument of
// SaveToPreset is a fixed false, so GetSaveAllSetups has no influence here, unlike in
// PreparePresetChunk.
int CPresetsManager::GetCurrentSetupPresetChunk(CPublicAlg alg, Utils::ZCStMemObj& memory, bool flag) {
    CPresetInfo preset = ChunkPreset(alg, eInternalPresetChunkSection, eInternalPresetChunkSection);
    alg.SaveToPreset(preset, true, false, flag, true);
    preset.indexInList = fSetupPresets[fActiveSetup].indexInList;
    return WriteChunk(alg, preset, memory);
}

int CPresetsManager::SetPresetChunk(CPublicAlg alg, const Utils::ZCStConstMemObj& chunk) {
    CPresetInfo preset;
    const int parsed = CPresetAPI::SetPresetChunk(alg, preset, chunk);
    if (parsed != 0) return parsed; // nothing of a broken chunk reaches the parameters
    preset.section = eHostPresetChunkSection;
    const int result = alg.LoadFromPreset(preset, true, true);
    // The comparison only decides whether an existing GUI is told; the returned code is that of
    // the load.
    if (IsChangedPresetExists(alg, preset))
        if (CStandardGUI_X* gui = alg.Algorithm()->GetGUIPtr("Primary")) gui->PresetModified(EPluginSetup(fActiveSetup));
    return result;
}

// Without a usable, existing external path the external file and list stay as they are; the user
// list is reread either way. Clearing before loading keeps entries of an earlier read out.
void CPresetsManager::LoadPresetsOnChunkSet(CPublicAlg alg, const CPresetInfo& info) {
    if (info.externalPresetPath.IsUsable() && info.externalPresetPath.IsExist()) {
        CPresetsFileInfo file(info.externalPresetPath);
        file.section = eExternalFileSection;
        file.menuSection = eExternalFileSection;
        file.format = CPresetAPI::GetPresetFileFormat(alg, file);
        SetUserExternalPresetsFile(alg, file);
        ClearPresetInfoPtrVec(fExternalList);
        UserExternalPresetFile_LoadPresets(alg);
    }
    ClearPresetInfoPtrVec(fUserList);
    UserMenuPresets_LoadPresets(alg);
}

// More than a query: it rereads the lists first and clears the external presets at the end. The
// cases break instead of returning so that this clearing always runs. A section without a case
// gives false.
bool CPresetsManager::IsChangedPresetExists(CPublicAlg alg, const CPresetInfo& info) {
    LoadPresetsOnChunkSet(alg, info);
    bool changed = false;
    switch (info.menuSection) {
        case eStartupSection: changed = FindChangedPreset(alg, fStartupList, info); break;
        case eUserSection: changed = FindChangedPreset(alg, fUserList, info); break;
        case eExternalFileSection: changed = FindChangedPreset(alg, fExternalList, info); break;
        case eNoSection:
            changed = FindChangedPreset(alg, fStartupList, info) || FindChangedPreset(alg, fUserList, info) ||
                      FindChangedPreset(alg, fExternalList, info);
            break;
        default: break;
    }
    ClearUserExternalPresets();
    return changed;
}

// The first entry that IsSamePreset accepts decides the answer, and no match gives false.
bool CPresetsManager::FindChangedPreset(CPublicAlg alg, const CPresetInfoPtrVec& list, const CPresetInfo& info) {
    for (const CPresetInfo* entry : list) {
        CPresetInfo copy(*entry);
        for (const auto& data : copy.presetData) data->SetLoadParams(true);
        CPresetAPI::ReadPresetInfo(alg, copy, ZCFourCC(ZCFourCC::kUnknownCode));
        if (!CPresetInfo::IsSamePreset(info, copy, false)) continue;
        // "SETUP_B" selects data block 1 of the restored preset, any other text block 0; the
        // stored preset is compared by its first block.
        const std::size_t restored = std::strcmp(info.activeSetup.c_str(), "SETUP_B") == 0 ? 1 : 0;
        // If either block is missing, the presets count as unchanged only when both hold no data
        // at all.
        if (restored >= info.presetData.size() || copy.presetData.empty()) return !info.presetData.empty() || !copy.presetData.empty();
        return !sPresetData::IsSameParamsData(*info.presetData[restored], *copy.presetData.front());
    }
    return false;
}

} // namespace qrQuarviV12_6_0_140::Preset
