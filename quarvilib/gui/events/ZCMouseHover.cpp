/*
 * Steps a four-state hover machine from input calls, with no timer of its own: a waiting state
 * moves on only when GetHoverVisibility is polled after the delay. ChangeState keeps the previous
 * state, which SetMouseUpOnHover and IsHoverToBeCleaned use to tell how the current one was
 * reached. StartDelay stamps the time that both kinds of waiting are measured from.
 */
#include "quarvilib/gui/events/ZCMouseHover.h"

#include "quarvilib/foundation/utils/ClockServices.h"

namespace qrQuarviV12_6_0_140 {

void ZCMouseHover::ChangeState(int state) {
    m_lastHoverState = m_hoverState;
    m_hoverState = state;
}

void ZCMouseHover::StartDelay() { m_ulStartTime = Utils::GetSecondsCount(); }

void ZCMouseHover::SetMouseHover() {
    if (m_hoverState == HOVER_OFF) {
        if (m_bMeasureTime) {
            ChangeState(HOVER_WILL_BE_ON);
            StartDelay();
        } else {
            ChangeState(HOVER_ON);
        }
    } else if (m_hoverState == HOVER_WILL_BE_OFF) {
        ChangeState(HOVER_ON);
    }
}

void ZCMouseHover::ClearMouseHover() {
    if (m_hoverState == HOVER_WILL_BE_ON || m_hoverState == HOVER_WILL_BE_OFF)
        ChangeState(HOVER_OFF);
    else if (m_hoverState == HOVER_ON)
        ChangeState(HOVER_WILL_BE_OFF);
}

void ZCMouseHover::SetKeyOnHover() {
    if (m_hoverState == HOVER_OFF || m_hoverState == HOVER_WILL_BE_OFF) {
        ChangeState(HOVER_WILL_BE_OFF);
        StartDelay();
    } else if (m_hoverState == HOVER_WILL_BE_ON) {
        ChangeState(HOVER_ON);
    }
}

void ZCMouseHover::SetMouseDownOnHover() {
    if (m_hoverState == HOVER_OFF || m_hoverState == HOVER_WILL_BE_ON) ChangeState(HOVER_ON);
}

void ZCMouseHover::SetMouseUpOnHover() {
    // Acts only if the hover came on straight from HOVER_OFF, as after SetMouseDownOnHover; one
    // that passed through HOVER_WILL_BE_ON stays.
    if (m_hoverState == HOVER_ON && m_lastHoverState == HOVER_OFF) {
        ChangeState(HOVER_WILL_BE_OFF);
        StartDelay();
    }
}

bool ZCMouseHover::GetHoverVisibility() {
    // The comparison is strict: started at 10.0, a wait still holds at 11.0 and ends at 11.2.
    if (m_bMeasureTime && Utils::GetSecondsCount() - m_ulStartTime > kHoverDelaySeconds) {
        if (m_hoverState == HOVER_WILL_BE_OFF)
            ClearMouseHover();
        else if (m_hoverState == HOVER_WILL_BE_ON)
            ChangeState(HOVER_ON);
    }
    return m_hoverState == HOVER_ON || m_hoverState == HOVER_WILL_BE_OFF;
}

bool ZCMouseHover::IsHoverToBeCleaned() {
    // A last state of HOVER_WILL_BE_ON never showed, so nothing needs removing.
    if (m_hoverState != HOVER_OFF || (m_lastHoverState != HOVER_ON && m_lastHoverState != HOVER_WILL_BE_OFF))
        return false;
    m_hoverState = m_lastHoverState = HOVER_OFF;
    return true;
}

} // namespace qrQuarviV12_6_0_140
