// What the host asks of a GUI by index: the control order against the automation order, and
// the selected controls.
#include <algorithm>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

// Matches order names and selection levels to answer index queries, without changing any state. An
// index that cannot be converted comes back as it was given, while a selection without a matching
// control gives -1.
int CStandardGUI_X::ConvertToAutomatedControlIndex(int index) const {
    const std::vector<OrderName>& automation = fAutomationControlOrder;
    if (index < 0 || std::size_t(index) >= automation.size()) return index;
    const std::size_t reach = std::min(automation.size(), fControlOrder.size());
    // With control order A, B, C and automation order C, A, B, index 0 names C and gives 2.
    for (std::size_t at = 0; at < reach; ++at)
        if (fControlOrder[at] == automation[std::size_t(index)]) return int(at);
    return index;
}

int CStandardGUI_X::GetSelectedController() const {
    if (!IsGUIResourceLoaded() || fAlgorithm == nullptr) return -1;
    const CSelectable* highest = CurrMaxSelected();
    // When the GUI itself holds the highest level, no control matches.
    for (const ZCGUIControl* control : *fControlList)
        if (static_cast<const CSelectable*>(control) == highest)
            return fAlgorithm->GetAutomationControlIndexByName(control->GetName().c_str());
    return -1;
}

int CStandardGUI_X::GetNumSelectedControllers() const {
    if (!IsGUIResourceLoaded()) return 0;
    return int(std::count_if(fControlList->begin(), fControlList->end(), [](const ZCGUIControl* control) {
        return control->GetSelection() >= 2 && control->GetSelection() <= 3;
    }));
}

} // namespace qrQuarviV12_6_0_140
