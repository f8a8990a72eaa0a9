/*
 * Resets the button's parameters when the mouse is released over it, after the toolbar button's
 * own handling.
 */
#include "quarvilib/gui/widgets/CToolReset_X.h"

#include "quarvilib/gui/ios/ZCEventData.h"

namespace qrQuarviV12_6_0_140 {

CToolReset_X::Buffer* CToolReset_X::MouseUpSelf(Event& event) {
    Buffer* chain = X_CToolbarButton::MouseUpSelf(event);
    if (!IsPointInDrawableRect(*this, event.GetMouseLocation())) return chain;
    // The flag spans the whole loop and is lowered before the broadcast goes out.
    SetNeedToResetParams(true);
    for (ZCParamRegistrationData& registration : GetRegistrations()) chain = Join(chain, registration.Reset());
    SetNeedToResetParams(false);
    Broadcast_ExecuteReset();
    return chain;
}

} // namespace qrQuarviV12_6_0_140
