/*
 * Hands out a parameter's stored value text, or empty text for an index out of range.
 */
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

void cALGORITHM::GetParamValueString(unsigned long index, ZCFixedStringBase& text) const {
    if (index < fParams.size()) text = fParams[index].mValueString;
    else text.clear();
}

} // namespace qrQuarviV12_6_0_140
