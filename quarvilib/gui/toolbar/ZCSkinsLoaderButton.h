#pragma once
// The toolbar's skins button: a menu of the GUI's skins; the chosen one is applied.
#include "quarvilib/gui/toolbar/X_CToolbarButton.h"

namespace qrQuarviV12_6_0_140 {

/** "Skins": its text is the applied skin's name. */
class ZCSkinsLoaderButton : public X_CToolbarButton {
public:
    using X_CToolbarButton::X_CToolbarButton;
    ZCBaseControl* Clone() const override { return new ZCSkinsLoaderButton(*this); }
    int FinishCreate() override;
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    /** One item per skin in skin order; a choice broadcasts the skin change. */
    void ShowSkinsMenu(Event& event);

private:
    const char* appliedSkinName() const;
};

} // namespace qrQuarviV12_6_0_140
