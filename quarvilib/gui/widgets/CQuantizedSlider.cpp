/*
 * Keeps a thumb position from 0 to 1000 apart from the stepped lead parameter, so the thumb can
 * glide between steps. A drag stores the pointer's position, turns it into a state change for the
 * base slider and asks for a redraw. fFollow then decides whether GetSliderPosition reports the
 * stored position or takes it anew from the parameter.
 */
#include "quarvilib/gui/widgets/CQuantizedSlider.h"

#include <algorithm>

#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"

namespace qrQuarviV12_6_0_140 {

int32_t CQuantizedSlider::leadStates() const {
    const ZCParamRegistrationData* lead = LeadRegistration();
    return lead != nullptr ? lead->GetNumStates() : 0;
}

// With 5 states, state 2 gives 2 / 4 * 1000 = 500. The test also keeps a single state from
// dividing by zero.
double CQuantizedSlider::GetSliderPositionFromState(double state, int32_t states) {
    return states > 1 ? state / double(states - 1) * 1000.0 : 0.0;
}

double CQuantizedSlider::GetSliderPositionFromMouse(const Event& event) const {
    const Point at = event.GetMouseLocation();
    const CStandardGUI_X* gui = GetOwnerGUI();
    const Point last = gui != nullptr ? gui->GetLastMousePoint() : at;
    double movement = 0;
    int range = 1;
    if (GetDirection() == eVertical) {
        // Vertical coordinates grow downwards, so the difference is reversed to make an upward
        // move positive.
        movement = last.v - at.v;
        range = GetThumbArea().Height();
    } else if (GetDirection() == eHorizontal) {
        movement = at.h - last.h;
        range = GetThumbArea().Width();
    }
    // Moving 10 pixels along a 200 pixel thumb area adds 50.
    return std::clamp(fSliderPosition + movement / std::max(1, range) * 1000.0, 0.0, 1000.0);
}

double CQuantizedSlider::CalcMouseDelta() const {
    const ZCParamRegistrationData* lead = LeadRegistration();
    if (lead == nullptr) return 0.0;
    // At position 600 with 5 states the target is 2.4; from state 2 the delta is 0.4.
    return fSliderPosition / 1000.0 * std::max(0, leadStates() - 1) - lead->GetValue();
}

CQuantizedSlider::Buffer* CQuantizedSlider::MouseDrag(Event& event, double dx, double dy, ZURect<double>& valueRange) {
    fSliderPosition = GetSliderPositionFromMouse(event);
    return DragAccordingToSliderPosition(event, dx, dy, valueRange);
}

CQuantizedSlider::Buffer* CQuantizedSlider::DragAccordingToSliderPosition(Event& event, double dx, double dy,
                                                                          ZURect<double>& valueRange) {
    if (GetDirection() == eVertical) dy = CalcMouseDelta();
    else if (GetDirection() == eHorizontal) dx = CalcMouseDelta();
    Buffer* chain = CSlider_X::MouseDrag(event, dx, dy, valueRange);
    SetGUIUpdate();
    // Cleared after the base drag, because a GetSliderPosition call during it would set the flag
    // back to true.
    fFollow = false;
    return chain;
}

CQuantizedSlider::Buffer* CQuantizedSlider::MouseUpSelf(Event& event) {
    Buffer* chain = CSlider_X::MouseUpSelf(event);
    SetGUIUpdate();
    fFollow = true;
    return chain;
}

double CQuantizedSlider::GetSliderPosition() {
    const ZCParamRegistrationData* lead = LeadRegistration();
    if (fFollow && lead != nullptr) fSliderPosition = GetSliderPositionFromState(lead->GetValue(), leadStates());
    // The hold lasts for one query; the next one follows the parameter unless another drag comes
    // first.
    fFollow = true;
    return fSliderPosition;
}

void CQuantizedSlider::SetGUIUpdate() {
    if (const ZCParamRegistrationData* lead = LeadRegistration()) lead->SetParamToUpdateFlag();
}

int ZCMultiThumbSlider::FinishCreateSelf() {
    for (ZCGUIControl* thumb : GetDependents()) thumb->SetFatherControl(this);
    return 0;
}

} // namespace qrQuarviV12_6_0_140
