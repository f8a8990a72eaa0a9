#pragma once
// One preset and where it belongs, in the smallest form the algorithm's listeners read.
#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140::Preset {

enum EPresetSection : int32_t {
    eSectionNone = 0,
    eSectionExternalFile = 1,
    eSectionFactory = 2,
    eSectionDynamicFactory = 3,
    eSectionUser = 4,
    eSectionHostPresetChunk = 5,
    eSectionInternalPresetChunk = 6,
    eSectionStartup = 7,
    eSectionCloud = 8,
};

class CPresetInfo {
public:
    EPresetSection section = eSectionNone;
    ZCFixedString<127> name;
    /** The position in its list; -1 until a list reader sets it. */
    int64_t indexInList = -1;
};

} // namespace qrQuarviV12_6_0_140::Preset
