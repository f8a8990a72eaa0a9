#include "quarvilib/params/presets/CDynamicPresetsScanner.h"

#include <vector>

#include "quarvilib/foundation/files/FileFilterFunctor.h"
#include "quarvilib/foundation/files/ZCStFolderIterator.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::Preset {

int CDynamicPresetsScanner::ParseFolderContents(const FM::ZCStPath& folder, CPresetInfoPtrVec& list,
                                                const Group& group, const char* orderFile, int depth) const {
    std::vector<FM::SFolderItem> tree;
    FM::ZCStFolderIterator::GetFolderTree(folder, FM::OnlyFoldersXPSAndText(), tree, orderFile, false);
    for (const FM::SFolderItem& entry : tree) {
        CPresetInfoPtrVec local;
        if (entry.fKind == FM::SFolderItem::kFolder && depth > 0 && fRecord.includeSubFolders)
            ParseFolderContents(entry.fPath, local, GetGroupName(group, entry.fPath.GetLeaf().c_str()), orderFile,
                                depth - 1);
        else
            ParsePresetFile(entry.fPath, local, group);
        list.insert(list.end(), local.begin(), local.end());
    }
    return 0;
}

void CDynamicPresetsScanner::ParsePresetFile(const FM::ZCStPath& file, CPresetInfoPtrVec& list,
                                             const Group& group) const {
    CPresetInfoPtrVec local;
    AddPresetFileToPresetInfoVec(fAlg, fParseType, file, local, fRecord.readAll, fRecord.typeFilter, fRecord.category);
    SetPresetsGroups(local, group);
    list.insert(list.end(), local.begin(), local.end());
}

CDynamicPresetsScanner::Group CDynamicPresetsScanner::GetGroupName(const Group& group, const char* leaf) const {
    return fRecord.concatenateGroupNames ? ConcatenateGroupNames(group, leaf) : group;
}

CDynamicPresetsScanner::Group CDynamicPresetsScanner::ConcatenateGroupNames(const Group& group,
                                                                          const char* name) const {
    if (name == nullptr || *name == '\0') return group;
    Group joined(group.c_str());
    if (!group.empty()) joined << "/";
    joined << name;
    return joined;
}

void CDynamicPresetsScanner::SetPresetsGroups(CPresetInfoPtrVec& list, const Group& group) const {
    if (list.empty()) return;
    Group g(group.c_str());
    if (fRecord.groupByFileName || (fRecord.groupByFileNameWhenSeveral && list.size() >= 2))
        g = ConcatenateGroupNames(g, list.front()->GetBase().c_str());
    if (fRecord.nameSinglePresetAfterFile && list.size() == 1) list.front()->name = list.front()->GetBase().c_str();
    for (CPresetInfo* preset : list)
        preset->group = fRecord.concatenateGroupNames ? g : ConcatenateGroupNames(g, preset->group.c_str());
}

void CDynamicPresetsScanner::AddPresetFileToPresetInfoVec(const CPublicAlg& alg, int32_t parseType,
                                                          const FM::ZCStPath& file, CPresetInfoPtrVec& list,
                                                          bool readAll, ZCFourCC type, int32_t category) {
    CPresetsFileInfo origin(file);
    origin.readOnly = true;
    origin.section = category;
    origin.menuSection = category;
    origin.format = CPresetAPI::GetPresetFileFormat(alg, origin);
    if (!origin.IsFileFormatSupported()) return;
    const cALGORITHM& algorithm = *alg.Algorithm();
    if (uint32_t(type) == ZCFourCC::kUnknownCode) type = algorithm.GetAlgType();
    const ZCFourCC subType = algorithm.GetAlgSubType();
    if (parseType == eReadAllPresets)
        CPresetAPI::ReadAllPresetsInfo(alg, origin, list, type, readAll, subType, -1);
    else
        CPresetAPI::GetPresetList(alg, origin, list, type, subType, -1, false);
}

} // namespace qrQuarviV12_6_0_140::Preset
