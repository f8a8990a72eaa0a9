/*
 * Forwards the questions about automation controls to the algorithm and narrows its answers to
 * fixed-width numbers, with false or -1 for a control that cannot be resolved.
 */
#include "quarvilib/runtime/values/ZCAlgorithmValueControls.h"

#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

uint32_t ZCAlgorithmValueControls::GetNumAutomationControllers() const {
    return uint32_t(fAlgorithm.GetNumAutomationControllers());
}

bool ZCAlgorithmValueControls::GetControlLeadParam(unsigned long control, unsigned long& param) const {
    const ZCAutomationControl* found = fAlgorithm.GetAutomationControl(control);
    // A negative ID must be refused before the cast, which would turn -1 into the largest unsigned
    // index; `param` then keeps its old value.
    if (found == nullptr || found->GetLeadParamID() < 0) return false;
    param = static_cast<unsigned long>(found->GetLeadParamID());
    return true;
}

int32_t ZCAlgorithmValueControls::GetControlIndexByName(const char* name) const {
    return name == nullptr ? -1 : int32_t(fAlgorithm.GetAutomationControlIndexByName(name));
}

} // namespace qrQuarviV12_6_0_140
