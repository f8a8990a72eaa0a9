#pragma once
// Copies of resources between containers.

#include <cstdint>

#include "quarvilib/foundation/resources/ResHandles.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

class ZCRMUtils final {
public:
    /** Copies the source resource's data into the target key (another container, or the same
        under another key) and writes it: an update of a loaded or stored target, else a new
        file. The target stays loaded, owning its copy. The first failing step's code. */
    static int DuplicateResToRes(ZTResContainerType* source, const ZCFixedString<31>& sourceType,
                                 int16_t sourceID, ZTResContainerType* target, const ZCFixedString<31>& targetType,
                                 int16_t targetID, uint32_t options);
};

} // namespace qrQuarviV12_6_0_140
