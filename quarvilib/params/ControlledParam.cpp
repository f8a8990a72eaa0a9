#include "quarvilib/params/ControlledParam.h"

#include <utility>

namespace qrQuarviV12_6_0_140 {

void ControlledParam::Reset() { *this = ControlledParam(m_Index); }

double ControlledParam::GetStateNormalized() const {
    const double span = m_MaxState - m_MinState;
    return span == 0.0 ? 0.0 : (m_State - m_MinState) / span;
}

void ControlledParam::SetStateLatching(double x) {
    const double middle = GetMiddleValue();
    if (!(m_State > middle))
        m_State = x;
    else
        m_State = x > middle ? m_MinState : m_MaxState;
}

double ControlledParam::GetState(double x) {
    if (m_Latching) SetStateLatching(x);
    return m_State;
}

void ControlledParam::SetReversed() { std::swap(m_MinState, m_MaxState); }

} // namespace qrQuarviV12_6_0_140
