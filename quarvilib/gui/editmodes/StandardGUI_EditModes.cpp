// The standard GUI's side of its edit modes.
#include "quarvilib/gui/CStandardGUI_X.h"

namespace qrQuarviV12_6_0_140 {

bool CStandardGUI_X::IsEditModeEnabled() const { return CQuarviEditModes_X::IsEnabled(fAlgorithm); }

} // namespace qrQuarviV12_6_0_140
