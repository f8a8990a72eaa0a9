#include <algorithm>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/gui/CStandardGUI_X.h"

namespace qrQuarviV12_6_0_140 {

int CStandardGUI_X::AddNewControl(ZCGUIControl* control, bool rebuild) {
    if (control == nullptr) return 0;
    AddNewControl(control);
    if (rebuild) {
        BuildSelectableList();
        PrepareCurrSelectedList();
    }
    return 0;
}

int CStandardGUI_X::DeleteControl(ZCGUIControl* control, bool rebuild) {
    const auto found = std::find(fControlList->begin(), fControlList->end(), control);
    if (found == fControlList->end()) return -1;
    fControlList->erase(found);
    std::erase(fOwnedControls, control);
    delete control;
    if (rebuild) {
        BuildSelectableList();
        PrepareCurrSelectedList();
    }
    return 0;
}

} // namespace qrQuarviV12_6_0_140
