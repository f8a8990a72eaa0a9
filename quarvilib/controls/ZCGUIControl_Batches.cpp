/*
 * Extends the dependent names of a control with a common postfix.
 */
#include "quarvilib/controls/ZCGUIControl.h"

namespace qrQuarviV12_6_0_140 {

// Changes each stored name in place, so a second call adds its postfix behind the first one.
void ZCGUIControl::AppendToDependentNames(const char* postfix) {
    for (ZCFixedString<63>& name : fDependentNames) name << postfix;
}

} // namespace qrQuarviV12_6_0_140
