#pragma once

#include <string>
#include <vector>

#include "brimvale/base/FUID.h"
#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** One preset-compatibility record: presets of `otherClassId` (the class `otherName`) are
    accepted by the class `classId`. */
struct PlugPresetComp {
    FUID classId;
    std::u16string otherName;
    FUID otherClassId;
    int32_t value = -1;
};

/** The process-wide list of preset-compatibility records, empty at start-up. Main thread. */
std::vector<PlugPresetComp>& presetCompatibilityList();

/** Appends `record` unless the list holds one of the same class and other class already;
    answers whether it was added. */
bool addPresetCompatibility(const PlugPresetComp& record);

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
