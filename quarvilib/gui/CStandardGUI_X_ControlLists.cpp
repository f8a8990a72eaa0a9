/*
 * Adds controls to the GUI and deletes them. Deletion looks the control up, has ForgetControl
 * strip it from the shared lists, tab links and events, and then frees it; either operation can
 * finish by rebuilding the selectable and selected lists.
 */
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
    // Only pointers are compared, so an unlisted control gives -1 without being read or freed.
    if (std::find(fControlList->begin(), fControlList->end(), control) == fControlList->end()) return -1;
    // Must come before the delete, while the pointer handed to the event cleanup still refers to a
    // live object.
    ForgetControl(control);
    delete control;
    if (rebuild) {
        BuildSelectableList();
        PrepareCurrSelectedList();
    }
    return 0;
}

void CStandardGUI_X::ForgetControl(const ZCGUIControl* control) {
    const auto same = [control](const ZCGUIControl* other) { return other == control; };
    std::erase_if(*fControlList, same);
    std::erase_if(fOwnedControls, same);
    std::erase_if(children_, [control](const CSelectable* other) { return other == control; });
    // Tab entries stay in place and only matching links become null: removing B from A-B-C does
    // not join A to C.
    for (auto* tabs : {&fTabHorizontal, &fTabVertical})
        for (TabEntry& entry : *tabs)
            for (ZCGUIControl** link :
                 {&entry.control, &entry.previousHorizontal, &entry.previousVertical, &entry.nextHorizontal, &entry.nextVertical})
                if (*link == control) *link = nullptr;
    for (auto& [name, members] : fTabGroups) std::erase_if(members, same);
    for (auto& [type, members] : fDroppable) std::erase_if(members, same);
    std::erase_if(fControlRects, [control](const control_rects_type& rects) { return rects.control == control; });
    if (fTopmost == control) fTopmost = nullptr;
    ForgetControlInEvents(control);
}

} // namespace qrQuarviV12_6_0_140
