#pragma once
// One group of presets as a tree node: its folder or file, its name, sub-groups and presets.
#include <cstdint>
#include <vector>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/params/presets/CPresetInfo.h"

namespace qrQuarviV12_6_0_140 {

/** The smallest length, not below `length`, that ends address + length on the alignment (not 0). */
int32_t AlignBytes(uint32_t alignment, uintptr_t address, int32_t length);

namespace Preset {

/** Owns its sub-groups and its preset records. */
struct SPresetGroupDesc {
    FM::ZCStPath path;
    ZCFixedString<255> groupName;
    std::vector<SPresetGroupDesc> subGroups;
    CPresetInfoPtrVec presets;

    SPresetGroupDesc() = default;
    SPresetGroupDesc(const SPresetGroupDesc& other);
    SPresetGroupDesc(SPresetGroupDesc&& other) noexcept;
    SPresetGroupDesc& operator=(const SPresetGroupDesc& other);
    SPresetGroupDesc& operator=(SPresetGroupDesc&& other) noexcept;
    ~SPresetGroupDesc();

    void TakeOver(SPresetGroupDesc& other);
    /** The name becomes the path's base name. */
    void SetGroupName(const FM::ZCStPath& from);
    /** A new last sub-group that takes `group` over (leaving it empty). */
    SPresetGroupDesc& AddSubGroup(SPresetGroupDesc& group);
    void Clear();
};

} // namespace Preset
} // namespace qrQuarviV12_6_0_140
