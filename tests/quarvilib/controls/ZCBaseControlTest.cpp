#include "quarvilib/controls/ZCBaseControl.h"

#include <gtest/gtest.h>

using namespace qrQuarviV12_6_0_140;

TEST(ZCBaseControlTest, LeadParameterIsTheFirstRegistration) {
    ZCBaseControl control;
    EXPECT_EQ(control.GetLeadParamID(), -1) << "no registration, no lead";
    control.AddRegistration(ZCParamRegistrationData(4));
    control.AddRegistration(ZCParamRegistrationData(0));
    EXPECT_EQ(control.GetLeadParamID(), 4);
    EXPECT_EQ(control.GetRegistrations().size(), 2u);
}
