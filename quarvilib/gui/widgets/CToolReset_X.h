#pragma once
// The toolbar's reset button.
#include "quarvilib/gui/toolbar/X_CToolbarButton.h"

namespace qrQuarviV12_6_0_140 {

/** Released inside, it resets every registered parameter, then broadcasts the reset command;
    released outside it does nothing more than the toolbar button. */
class CToolReset_X : public X_CToolbarButton {
public:
    using X_CToolbarButton::X_CToolbarButton;
    ZCBaseControl* Clone() const override { return new CToolReset_X(*this); }

protected:
    Buffer* MouseUpSelf(Event& event) override;
};

} // namespace qrQuarviV12_6_0_140
