#pragma once
// The drawn plug-in control; here only the part that parameter records call.

#include "quarvilib/controls/ZCBaseControl.h"

namespace qrQuarviV12_6_0_140 {

/** A control that parameter records keep in their lists and tell about changes. */
class ZCGUIControl : public ZCBaseControl {
public:
    void UpdatePointer(int64_t registrationKey) override { (void)registrationKey; }
    void UpdateDisabledMode(int64_t registrationKey) override { (void)registrationKey; }
};

} // namespace qrQuarviV12_6_0_140
