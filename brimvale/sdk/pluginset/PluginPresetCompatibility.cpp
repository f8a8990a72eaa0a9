#include "brimvale/sdk/pluginset/PluginPresetCompatibility.h"

#include <algorithm>
#include <cstring>

#include "brimvale/sdk/pluginset/PlugPresetComp.h"
#include "brimvale/sdk/pluginset/PluginSetFactory.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

tresult PluginPresetCompatibility::findInterface(const FUID& iid, void** obj) {
    if (iid == IPluginBase::iid) return answerInterface(static_cast<IPluginBase*>(this), obj);
    if (iid == IPluginPresetCompatibility::iid)
        return answerInterface(static_cast<IPluginPresetCompatibility*>(this), obj);
    return FObject::findInterface(iid, obj);
}

int32_t PluginPresetCompatibility::recordCount() const {
    return int32_t(presetCompatibilityList().size());
}

int32_t PluginPresetCompatibility::compatibilityCount() {
    return recordCount();
}

tresult PluginPresetCompatibility::compatibilityInfo(int32_t index, PresetCompatibilityInfo& out) {
    const std::vector<PlugPresetComp>& records = presetCompatibilityList();
    if (index < 0 || size_t(index) >= records.size()) return kResultFalse;
    const PlugPresetComp& record = records[size_t(index)];
    PresetCompatibilityInfo info;
    std::memset(&info, 0, sizeof(info));
    record.classId.copyBytesTo(info.classId);
    record.otherClassId.copyBytesTo(info.compatibleClassId);
    const size_t nameUnits = std::min(record.otherName.size(), size_t(PresetCompatibilityInfo::kTextUnits));
    std::copy_n(record.otherName.begin(), nameUnits, info.compatibleName);
    const char* vendor = PluginSetFactory::kVendor;
    for (size_t i = 0; vendor[i] != 0 && i < size_t(PresetCompatibilityInfo::kTextUnits); ++i)
        info.vendor[i] = char16_t(uint8_t(vendor[i]));
    info.value = record.value;
    out = info;
    return kResultOk;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
