#pragma once
// Names of repeated controls in a GUI-XML description.
#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace qrQuarviV12_6_0_140 {

/** The name with "ReplaceByIndex" replaced by the decimal index, or with the index appended
    when the name does not hold it. */
void ChangeNameAccordingToIndex(const char* name, int index, ZCFixedStringBase& out);

} // namespace qrQuarviV12_6_0_140
