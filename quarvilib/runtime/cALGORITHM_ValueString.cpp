/*
 * Hands a text to the parameter at an index, ignoring null text and an index past the end.
 */
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

void cALGORITHM::SetParamValueString(unsigned long index, const char* text) {
    if (index < fParams.size() && text != nullptr) fParams[index].SetValueString(text);
}

} // namespace qrQuarviV12_6_0_140
