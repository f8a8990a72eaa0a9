#pragma once
// A folder tree of preset files as a flat list of presets whose groups follow the folders.
#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/params/presets/ZCDynamicFactoryPreset.h"
#include "quarvilib/runtime/CPublicAlg.h"

namespace qrQuarviV12_6_0_140::Preset {

enum EFolderParseType : int32_t { eListPresets = 1, eReadAllPresets = 2 };

/** Lives for one scan; the presets it makes belong to the caller's list. */
class CDynamicPresetsScanner {
public:
    using Group = ZCFixedString<127>;
    static constexpr const char* kOrderFileName = "List Order.txt";
    static constexpr int kDefaultDepth = 6;

    CDynamicPresetsScanner(const CPublicAlg& alg, const EFolderParseType& parseType,
                           const ZCDynamicFactoryPreset& folderRecord)
        : fAlg(alg), fParseType(parseType), fRecord(folderRecord) {}

    int ParseFolderContents(const FM::ZCStPath& folder, CPresetInfoPtrVec& list, const Group& group,
                            const char* orderFile, int depth) const;
    void ParsePresetFile(const FM::ZCStPath& file, CPresetInfoPtrVec& list, const Group& group) const;
    Group GetGroupName(const Group& group, const char* leaf) const;
    Group ConcatenateGroupNames(const Group& group, const char* name) const;
    void SetPresetsGroups(CPresetInfoPtrVec& list, const Group& group) const;
    static void AddPresetFileToPresetInfoVec(const CPublicAlg& alg, int32_t parseType, const FM::ZCStPath& file,
                                             CPresetInfoPtrVec& list, bool readAll, ZCFourCC type, int32_t category);

private:
    const CPublicAlg& fAlg;
    const EFolderParseType& fParseType;
    const ZCDynamicFactoryPreset& fRecord;
};

} // namespace qrQuarviV12_6_0_140::Preset
