#include "quarvilib/controls/ZCBaseControl.h"

namespace qrQuarviV12_6_0_140 {

void ZCBaseControl::AddRegistration(const ZCParamRegistrationData& registration) {
    fRegistrations.push_back(registration);
    if (fLeadRegistration < 0) fLeadRegistration = 0;
}

int32_t ZCBaseControl::GetLeadParamID() const {
    if (fLeadRegistration < 0 || static_cast<std::size_t>(fLeadRegistration) >= fRegistrations.size()) return -1;
    return fRegistrations[static_cast<std::size_t>(fLeadRegistration)].GetParamIndex();
}

} // namespace qrQuarviV12_6_0_140
