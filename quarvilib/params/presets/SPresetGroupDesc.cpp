#include "quarvilib/params/presets/SPresetGroupDesc.h"

namespace qrQuarviV12_6_0_140 {

int32_t AlignBytes(uint32_t alignment, uintptr_t address, int32_t length) {
    const uintptr_t pad = alignment - ((address + uintptr_t(int64_t(length))) % alignment);
    return length + int32_t(pad % alignment);
}

namespace Preset {

SPresetGroupDesc::SPresetGroupDesc(const SPresetGroupDesc& other)
    : path(other.path), groupName(other.groupName), subGroups(other.subGroups) {
    for (const CPresetInfo* preset : other.presets) presets.push_back(new CPresetInfo(*preset));
}

SPresetGroupDesc::SPresetGroupDesc(SPresetGroupDesc&& other) noexcept { TakeOver(other); }

SPresetGroupDesc& SPresetGroupDesc::operator=(const SPresetGroupDesc& other) {
    if (this == &other) return *this;
    Clear();
    path = other.path;
    groupName = other.groupName;
    subGroups = other.subGroups;
    for (const CPresetInfo* preset : other.presets) presets.push_back(new CPresetInfo(*preset));
    return *this;
}

SPresetGroupDesc& SPresetGroupDesc::operator=(SPresetGroupDesc&& other) noexcept {
    TakeOver(other);
    return *this;
}

SPresetGroupDesc::~SPresetGroupDesc() { Clear(); }

void SPresetGroupDesc::Clear() {
    ClearPresetInfoPtrVec(presets);
    subGroups.clear();
}

void SPresetGroupDesc::TakeOver(SPresetGroupDesc& other) {
    if (this == &other) return;
    path = other.path;
    groupName = other.groupName;
    other.path.Clear();
    other.groupName.clear();
    subGroups.clear();
    subGroups.swap(other.subGroups);
    ClearPresetInfoPtrVec(presets);
    presets.swap(other.presets);
}

void SPresetGroupDesc::SetGroupName(const FM::ZCStPath& from) { groupName = from.GetBase().c_str(); }

SPresetGroupDesc& SPresetGroupDesc::AddSubGroup(SPresetGroupDesc& group) {
    subGroups.emplace_back();
    subGroups.back().TakeOver(group);
    return subGroups.back();
}

} // namespace Preset
} // namespace qrQuarviV12_6_0_140
