#pragma once
// Controls that bind parameters without being seen: one for host automation and one that is
// never drawn.
#include <cstdint>

#include "quarvilib/controls/ZCGUIControl.h"

namespace qrQuarviV12_6_0_140 {

/** "ControlForAutomation": binds its parameters for the host and draws nothing. "Steps" and
    "DiscreteStep" are kept for the description only. */
class CControlForAutomation_X : public ZCGUIControl {
public:
    using ZCGUIControl::ZCGUIControl;
    ZCBaseControl* Clone() const override { return new CControlForAutomation_X(*this); }
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override {
        (void)writer;
        return 0;
    }
    int32_t GetSteps() const { return fSteps; }
    bool IsDiscreteStep() const { return fDiscreteStep; }

private:
    int32_t fSteps = 0;
    bool fDiscreteStep = false;
};

/** "NoGUI": never drawn. */
class CNoGUI : public ZCGUIControl {
public:
    using ZCGUIControl::ZCGUIControl;
    ZCBaseControl* Clone() const override { return new CNoGUI(*this); }
    bool IsDrawable() const override { return false; }
};

} // namespace qrQuarviV12_6_0_140
