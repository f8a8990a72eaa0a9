#include "quarvilib/gui/toolbar/X_CToolbarButton.h"

#include "quarvilib/gui/CStandardGUI_X.h"

namespace qrQuarviV12_6_0_140 {

X_CToolbarButton::X_CToolbarButton(CStandardGUI_X* owner) : CButton_X(owner) { AddListener(owner); }

} // namespace qrQuarviV12_6_0_140
