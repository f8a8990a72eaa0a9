/*
 * Decides whether a preset origin is usable and whether two origins count as the same; the
 * equality test relies on the validity test before it compares any field.
 */
#include "quarvilib/params/presets/CPresetsFileInfo.h"

namespace qrQuarviV12_6_0_140::Preset {

bool CPresetsFileInfo::IsValidPresetFile() const { return IsExist() && IsValidFormat(format) && section != eNoSection; }

bool CPresetsFileInfo::operator==(const CPresetsFileInfo& other) const {
    if (!IsValidPresetFile()) return true;
    if (!other.IsValidPresetFile() || section != other.section || format != other.format) return false;
    return section == eFactorySection || FM::ZCStPath::operator==(other);
}

} // namespace qrQuarviV12_6_0_140::Preset
