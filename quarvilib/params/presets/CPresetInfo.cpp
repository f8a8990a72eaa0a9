/*
 * Implements copying, resetting, lookup and comparison for preset records. Each assignment first
 * resets the record, then takes the origin through the base class, the data by deep copy or swap,
 * and the remaining members through one shared helper. The section name table serves both
 * directions of conversion between a section number and its word. The comparisons range from names
 * alone, through origin and group, to the data of the active setup.
 */
#include "quarvilib/params/presets/CPresetInfo.h"

#include <cstring>

#include "quarvilib/foundation/utils/ZCVersion.h"

namespace qrQuarviV12_6_0_140::Preset {
namespace {

// Indexed by section number, so the order must follow the section values. "Factory" stands at both
// 0 and 2, which makes the way back from the word ambiguous.
constexpr const char* kSectionNames[] = {"Factory", "ExternalFile", "Factory", "DynamicFactory", "User",
                                         "HostPresetChunk", "InternalPresetChunk", "Startup", "Cloud"};

/** The data compared for equality: the second of two when the preset's active setup is B. */
const sPresetData& comparedData(const CPresetInfo& preset) {
    // Needs at least one data entry, which IsSamePreset checks before calling. A record with a
    // single entry is compared by that one even if its active setup is B.
    if (preset.presetData.size() > 1 && preset.activeSetup == "SETUP_B") return *preset.presetData[1];
    return *preset.presetData.front();
}

} // namespace

// The list is treated as the sole owner: a pointer copied from it elsewhere dangles after this
// call.
void ClearPresetInfoPtrVec(CPresetInfoPtrVec& list) {
    for (CPresetInfo* preset : list) delete preset;
    list.clear();
}

// Written by hand because the data entries are held by unique_ptr, which rules out the implicit
// copy. Each entry is duplicated, so the two records share none.
CPresetInfo::CPresetInfo(const CPresetInfo& other) : CPresetsFileInfo(other) {
    CopyPresetData(other.presetData);
    copyMembers(other, true);
}

// Turns the record into a fresh one for the given origin: the old data and header texts are
// dropped, while messageToShell survives.
CPresetInfo& CPresetInfo::operator=(const CPresetsFileInfo& origin) {
    MembersDefaults();
    CPresetsFileInfo::operator=(origin);
    return *this;
}

CPresetInfo& CPresetInfo::operator=(const CPresetInfo& other) {
    // Without this check, self-assignment would clear the data before copying it.
    if (this == &other) return *this;
    MembersDefaults();
    CPresetsFileInfo::operator=(other);
    CopyPresetData(other.presetData);
    copyMembers(other, true);
    return *this;
}

void CPresetInfo::TakeOver(CPresetInfo& other) {
    if (this == &other) return;
    MembersDefaults();
    CPresetsFileInfo::operator=(other);
    // This record's list was emptied just above, so after the swap the other record has no data
    // left, though it keeps its header members.
    presetData.swap(other.presetData);
    copyMembers(other, false);
}

// Covers everything except the origin and the data list. A new member has to be added here and in
// MembersDefaults, or copies will silently lose it.
void CPresetInfo::copyMembers(const CPresetInfo& other, bool withMessage) {
    name = other.name;
    auxText1 = other.auxText1;
    presetFlags = other.presetFlags;
    fileVersion = other.fileVersion;
    group = other.group;
    auxText2 = other.auxText2;
    pluginName = other.pluginName;
    pluginSubComp = other.pluginSubComp;
    pluginVersion = other.pluginVersion;
    infoString = other.infoString;
    activeSetup = other.activeSetup;
    if (withMessage) messageToShell = other.messageToShell;
    indexInList = other.indexInList;
    genericType = other.genericType;
    auxValue = other.auxValue;
    resourceType = other.resourceType;
    resourceID = other.resourceID;
    sideChainActive = other.sideChainActive;
    externalPresetPath = other.externalPresetPath;
}

// The values repeat the member initializers in the class, so a changed default has to be changed
// in both places.
void CPresetInfo::MembersDefaults() {
    presetData.clear();
    name.clear();
    auxText1.clear();
    presetFlags = 0;
    fileVersion.clear();
    group.clear();
    auxText2.clear();
    pluginName.clear();
    pluginSubComp.clear();
    pluginVersion.clear();
    infoString.clear();
    activeSetup.clear();
    indexInList = -1;
    genericType = ZCFourCC(ZCFourCC::kUnknownCode);
    auxValue = 0;
    resourceType = "Presets";
    resourceID = -1;
    sideChainActive = 255;
    externalPresetPath.Clear();
}

// Appends without clearing, so callers start from an empty list. The argument must not be this
// record's own list, since growing it would invalidate the iteration.
void CPresetInfo::CopyPresetData(const std::vector<std::unique_ptr<sPresetData>>& list) {
    for (const auto& data : list) presetData.push_back(std::make_unique<sPresetData>(*data));
}

// Valid numbers run from 0 to 8; others, such as -1 or 9, give "Unknown" instead of reading past
// the table.
const char* CPresetInfo::GetPresetSectionName(int32_t value) {
    return value >= 0 && value < int32_t(std::size(kSectionNames)) ? kSectionNames[value] : "Unknown";
}

// The search starts at 1, so "Factory" yields 2 and never 0. A null or unknown word gives
// eNoSection, and letter case counts.
int32_t CPresetInfo::ConvertCategoryTypeToPresetSection(const char* word) {
    if (word == nullptr) return eNoSection;
    for (int32_t i = 1; i < int32_t(std::size(kSectionNames)); ++i)
        if (std::strcmp(word, kSectionNames[i]) == 0) return i;
    return eNoSection;
}

bool CPresetInfo::IsLessVersion(const char* version, int parts) const {
    return ZCVersion::less(ZCVersion(pluginVersion.c_str()), ZCVersion(version), parts);
}

// The first match in list order wins, and an entry tagged eCurrentSetup answers for whichever
// setup is asked. The returned pointer stays owned by the record and is null if nothing fits.
sPresetData* CPresetInfo::SetupPresetData(int32_t setup) const {
    for (const auto& data : presetData)
        if (data->setup == setup || data->setup == eCurrentSetup) return data.get();
    return nullptr;
}

// The argument governs only the plug-in specific blocks; loadParams is switched on for either
// value.
void CPresetInfo::SetAllLoadFlags(bool flag) {
    for (const auto& data : presetData) {
        data->loadParams = true;
        for (const auto& block : data->pluginSpecifics) block->loadData = flag;
    }
}

bool CPresetInfo::IsSamePreset(const CPresetInfo& a, const CPresetInfo& b, bool compareData) {
    const bool same = static_cast<const CPresetsFileInfo&>(a) == static_cast<const CPresetsFileInfo&>(b) &&
                      a.group == b.group && a.resourceType == b.resourceType && a.name == b.name;
    if (!same || !compareData) return same;
    // Two records without data count as equal, while one with and one without differ. This also
    // guards comparedData, which takes the front entry.
    if (a.presetData.empty() || b.presetData.empty()) return a.presetData.empty() && b.presetData.empty();
    return sPresetData::IsSameData(comparedData(a), comparedData(b));
}

bool CPresetInfo::IsSamePresetName(const CPresetInfo& a, const CPresetInfo& b) {
    return a.name == b.name && !a.IsSeperator() && !a.IsDummyTitle();
}

// Looks for the first block of b's first data entry among the blocks of all of a's entries. If a's
// first entry has no blocks, the answer is true at once; an empty entry further on is merely
// skipped. If b's first entry has no blocks, there is nothing to find, and only that early case
// can give true.
bool CPresetInfo::IsSameSpecificPreset(const CPresetInfo& a, const CPresetInfo& b) {
    if (a.presetData.empty() || b.presetData.empty() || a.presetData.size() != b.presetData.size()) return false;
    const auto& targetBlocks = b.presetData.front()->pluginSpecifics;
    const sPluginSpecific* target = targetBlocks.empty() ? nullptr : targetBlocks.front().get();
    bool earlierHadBlocks = false;
    for (const auto& data : a.presetData) {
        if (data->pluginSpecifics.empty()) {
            if (!earlierHadBlocks) return true;
            continue;
        }
        earlierHadBlocks = true;
        for (const auto& block : data->pluginSpecifics)
            if (target != nullptr && *block == *target) return true;
    }
    return false;
}

} // namespace qrQuarviV12_6_0_140::Preset
