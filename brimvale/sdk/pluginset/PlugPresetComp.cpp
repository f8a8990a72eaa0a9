/*
 * Keeps one list of compatibility records for the whole process and adds to it without duplicates.
 */
#include "brimvale/sdk/pluginset/PlugPresetComp.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

std::vector<PlugPresetComp>& presetCompatibilityList() {
    static std::vector<PlugPresetComp> list;
    return list;
}

bool addPresetCompatibility(const PlugPresetComp& record) {
    std::vector<PlugPresetComp>& list = presetCompatibilityList();
    for (const PlugPresetComp& entry : list) {
        // Only the two ids decide: a record with a new name or value but known ids is dropped.
        if (entry.classId == record.classId && entry.otherClassId == record.otherClassId) return false;
    }
    list.push_back(record);
    return true;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
