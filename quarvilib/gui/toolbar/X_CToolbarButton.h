#pragma once
// The base of toolbar buttons: a text knob that broadcasts its command to its GUI. This form
// has no text or bitmap modes of its own yet.
#include "quarvilib/gui/toolbar/ZCSystemBarBroadcaster.h"
#include "quarvilib/gui/widgets/Toggles.h"

namespace qrQuarviV12_6_0_140 {

/** Its GUI is its one listener. */
class X_CToolbarButton : public CButton_X, public ZCSystemBarBroadcaster {
public:
    explicit X_CToolbarButton(CStandardGUI_X* owner);
};

} // namespace qrQuarviV12_6_0_140
