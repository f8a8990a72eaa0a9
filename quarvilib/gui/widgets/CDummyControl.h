#pragma once
// A placeholder control: a position in the control order, or a control known only by its
// automation type.
#include "quarvilib/controls/ZCGUIControl.h"

namespace qrQuarviV12_6_0_140 {

/** Named "Dummy" until given another name; no behaviour of its own. */
class CDummyControl : public ZCGUIControl {
public:
    explicit CDummyControl(CStandardGUI_X* owner) : ZCGUIControl(owner) { SetName("Dummy"); }
    ZCBaseControl* Clone() const override { return new CDummyControl(*this); }
};

} // namespace qrQuarviV12_6_0_140
