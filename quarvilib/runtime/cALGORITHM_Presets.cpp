// The algorithm's answers to the preset layer.
#include <cstring>

#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

int cALGORITHM::GetVersNumString(ZCFixedStringBase& text, bool flag) const {
    (void)flag;
    text = fComponent.pluginExternalVersion.GetString(4).c_str();
    return 0;
}

int cALGORITHM::QueryPresetFilter(int filter, ZCFixedStringBase& text, Preset::CPresetInfo* info, long index) {
    if (filter == 6 && std::strcmp(text.c_str(), "Separator") == 0) return 4;
    return QueryPresetFilterSelf(filter, text, info, index);
}

int cALGORITHM::QueryPresetFilterSelf(int filter, ZCFixedStringBase& text, Preset::CPresetInfo* info, long index) {
    (void)filter;
    (void)text;
    (void)info;
    (void)index;
    return 0;
}

void cALGORITHM::GetPresetSpecificDataAsYaml(YAML::Emitter& emitter) { (void)emitter; }

void cALGORITHM::SetPresetSpecificDataFromYaml(const YAML::Node& document) { (void)document; }

} // namespace qrQuarviV12_6_0_140
