// Selection by clicks, touches and the selection rectangle; assign mode; what the event paths
// forget of a deleted control.
#include <algorithm>
#include <set>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {
namespace {

// Turns clicks and selection rectangles into selection levels on the controls. From those levels
// PrepareCurrSelectedList rebuilds fSelectedControls and fActiveControl, which the undo and link
// methods read. A click passes through CreateClickedList, FilterHiddenClickedControls,
// AdjustSelectionToClick and PrepareCurrSelectedList, in that order; a drag goes from
// UpdateSelectRect to UpdateControlsSelectionToSelectionRect, which sets levels only. Assign mode
// has its own path, which toggles the clicked controls and reports their automation indexes. The
// lists hold raw pointers, so a control that goes away has to be taken out with
// ForgetControlInEvents.
ZCGUIControl* asControl(CSelectable* s) { return dynamic_cast<ZCGUIControl*>(s); }

} // namespace

bool CStandardGUI_X::IsViewInFullScreen() const {
    bool fullScreen = false;
    // The flag is read only after the query has returned 0, so a failed query, like a missing
    // view, counts as not in full screen.
    return fPluginView != nullptr && PluginViewManager::IsViewInFullScreenWindow(fPluginView, fullScreen) == 0 && fullScreen;
}

void CStandardGUI_X::SetSelectionLevels() {
    SetHomeLevels(kHomeLevel, kSelectedLevel, kResetLevel);
    SetMinMax(kResetLevel, kHomeLevel);
}

void CStandardGUI_X::FilterHiddenClickedControls(SelectableList& clicked) {
    // Entries that are not controls go as well as hidden ones, so callers may cast what is left
    // without a null test.
    std::erase_if(clicked, [](CSelectable* s) {
        const ZCGUIControl* control = asControl(s);
        return control == nullptr || control->IsHidden(true);
    });
}

void CStandardGUI_X::GetFilteredClickedList(SelectableList& clicked, bool filter, ZCPoint2D<short> point, Event* event) {
    // Without filter the caller's own list is used as it came; with it the controls under the
    // point are appended to that list.
    if (filter) CreateClickedList(clicked, point, event);
    FilterHiddenClickedControls(clicked);
    // With fNoAdjust the caller gets the filtered list, but neither the levels nor
    // fSelectedControls change.
    if (event != nullptr && event->fNoAdjust) return;
    AdjustSelectionToClick(clicked, event != nullptr ? event->GetKeyModifiers() : nullptr);
    PrepareCurrSelectedList();
}

ZCGUIControl* CStandardGUI_X::PrepareCurrSelectedList() {
    fSelectedControls.clear();
    for (ZCGUIControl* control : *fControlList)
        if (control->GetSelection() > resetLevel_ && !control->IsHidden(true)) fSelectedControls.push_back(control);
    CSelectable* highest = CurrMaxSelected();
    // The GUI takes part in the selection itself; while it holds the highest level, no control is
    // active.
    fActiveControl = highest == this ? nullptr : asControl(highest);
    return fActiveControl;
}

// Picks one control for each set of linked ones. With A and B linked in enabled group 3, C
// unlinked and B active, the order becomes B, A, C: B claims group 3, A finds it taken, and the
// result is B, C.
CStandardGUI_X::ControlList CStandardGUI_X::FilterNotLinkedFromSelected() const {
    ControlList ordered = fSelectedControls;
    const auto active = std::find(ordered.begin(), ordered.end(), fActiveControl);
    // The active control goes first so that it, and not an earlier linked one, claims its groups.
    if (active != ordered.end() && active != ordered.begin()) std::iter_swap(ordered.begin(), active);
    ControlList result;
    std::set<int32_t> seenGroups;
    for (ZCGUIControl* control : ordered) {
        bool add = false;
        bool linkedAny = false;
        for (const ZCParamRegistrationData& registration : control->GetRegistrations()) {
            bool linked = false;
            const std::vector<int32_t>& groups = registration.GetParamLinkGroups(linked);
            if (!linked) continue;
            linkedAny = true;
            // One unclaimed group is enough: a control in groups 3 and 4 still gets in through 4
            // when 3 is taken.
            for (int32_t group : groups)
                if (registration.IsLinkGroupEnabled(group) && seenGroups.insert(group).second) add = true;
        }
        if (!linkedAny) add = true;
        if (add && (result.empty() || result.back() != control)) result.push_back(control);
    }
    return result;
}

void CStandardGUI_X::AddUndoEventForSaveableSelectedControllers() {
    if (fUndoManager == nullptr) return;
    for (ZCGUIControl* control : fSelectedControls)
        if (control->AreRegisteredParamsSavableToUndo())
            Undo::API::AddUndoEvent(fUndoManager, ZCFixedString<63>(control->GetName().c_str()));
}

void CStandardGUI_X::UpdateSelectRect(Event& event) {
    const ZCPoint2D<short> at = event.GetMouseLocation();
    const Rect drawable = GetDrawableRect();
    // The right and bottom edges lie outside: with left 0 and right 200, h 199 is taken and 200
    // ignored. Outside the area the last rectangle and selection stay.
    if (at.h < drawable.left || at.h >= drawable.right || at.v < drawable.top || at.v >= drawable.bottom) return;
    Rect rect;
    // The drag may run in any direction: from h 50, v 80 to h 20, v 90 gives left 20, right 50,
    // top 80, bottom 90.
    rect.top = std::min(fMouseDownPoint.v, at.v);
    rect.left = std::min(fMouseDownPoint.h, at.h);
    rect.bottom = std::max(fMouseDownPoint.v, at.v);
    rect.right = std::max(fMouseDownPoint.h, at.h);
    if (rect == fLastDrawnSelectionRect) return;
    SetNeedToRedrawGUI();
    fSelectionRect = rect;
    UpdateControlsSelectionToSelectionRect(rect, event);
}

// fRectSelectionLevel is the level the next control caught will get. The first one swaps the home
// level with the GUI and the rest get kSelectedLevel. When the home control leaves the rectangle,
// it swaps the level back and the next one caught can take it.
void CStandardGUI_X::UpdateControlsSelectionToSelectionRect(const Rect& rect, Event& event) {
    for (ZCGUIControl* control : *fControlList) {
        const int32_t level = control->GetSelection();
        // A control that refuses multiple selection counts as outside, even under the rectangle.
        const bool inside = !control->GetSelectableFlag(eNoMultipleSelection) && control->DoYouIntersect(rect, &event);
        if (inside && level < fRectSelectionLevel) {
            if (fRectSelectionLevel != kHomeLevel) {
                control->SetSelection(fRectSelectionLevel);
                continue;
            }
            if (CSelectable::CanSwapSelections(control, this))
                CSelectable::SwapSelections(control, this);
            else
                control->SetSelection(fRectSelectionLevel);
            if (control->GetSelection() == kHomeLevel) fRectSelectionLevel = kSelectedLevel;
        } else if (!inside) {
            if (level == kHomeLevel) {
                CSelectable::SwapSelections(control, this);
                fRectSelectionLevel = kHomeLevel;
            } else {
                control->SetSelection(kResetLevel);
            }
        }
    }
}

int CStandardGUI_X::SelectControl(unsigned index) {
    if (index >= fControlList->size()) return 0;
    GoHome(true);
    (*fControlList)[index]->SetSelection(kHomeLevel);
    MinSelect();
    return 0;
}

void CStandardGUI_X::DeSelectAllControls() {
    fActiveControl = nullptr;
    GoHome(true);
    fSelectedControls.clear();
}

void CStandardGUI_X::DeSelectControl(ZCGUIControl* control) {
    std::erase(fSelectedControls, control);
    fActiveControl = fSelectedControls.empty() ? nullptr : fSelectedControls.front();
}

void CStandardGUI_X::SetAssignMode(bool on) {
    GoHome(true);
    fSelectedControls.clear();
    fActiveControl = nullptr;
    // The flag is set before SetAssignModeSelf, so code called from there already sees the new
    // mode.
    fAssignMode = on;
    SetAssignModeSelf(on);
}

void CStandardGUI_X::GetControlsForMacroAssign(ControlList& list, Event& event) {
    SelectableList clicked;
    CreateClickedList(clicked, event.GetMouseLocation(), &event);
    FilterHiddenClickedControls(clicked);
    for (CSelectable* s : clicked) list.push_back(asControl(s));
}

int CStandardGUI_X::DoMouseDownAssignMode(Event& event) {
    fMouseDownPoint = fLastMousePoint = event.GetMouseLocation();
    ControlList controls;
    GetControlsForMacroAssign(controls, event);
    std::vector<int> indexes;
    for (ZCGUIControl* control : controls) {
        if (!control->GetControlFlag(ZCBaseControl::Automatable)) continue;
        control->SetSelection(control->GetSelection() == kHomeLevel ? kResetLevel : kHomeLevel);
        // Indexes are gathered here and reported only after DoMouseDownAssignModeSelf has handled
        // the click.
        indexes.push_back(fAlgorithm != nullptr ? fAlgorithm->GetAutomationControlIndexByName(control->GetName().c_str()) : -1);
    }
    DoMouseDownAssignModeSelf(event, fMouseDownPoint);
    for (int index : indexes) ReportAssignedControl(index);
    return 0;
}

void CStandardGUI_X::ReportAssignedControl(int automationIndex) {
    constexpr int kAssignControlSelector = 87;
    constexpr intptr_t kAssignControlCode = 1212;
    // The code and the index travel as pointer values, not as addresses; going through intptr_t
    // keeps -1 intact.
    if (fAlgorithm != nullptr)
        fAlgorithm->Memory().Call(kAssignControlSelector, reinterpret_cast<void*>(kAssignControlCode),
                                  reinterpret_cast<void*>(intptr_t(automationIndex)), nullptr);
}

void CStandardGUI_X::ClearEventState() {
    fTouchMap.clear();
    fSelectedControls.clear();
    fActiveControl = nullptr;
    fCurrentToolbarControl = nullptr;
    fMouseDownInProgress = fSelectRectMode = fTextInputPending = fDrawMode = false;
}

// The control must still be alive, because its parents are asked for below.
void CStandardGUI_X::ForgetControlInEvents(const ZCGUIControl* control) {
    const auto same = [control](const ZCGUIControl* other) { return other == control; };
    std::erase_if(fSelectedControls, same);
    for (auto it = fTouchMap.begin(); it != fTouchMap.end();) {
        std::erase_if(it->second.controls, same);
        // A touch that holds no more controls is dropped; erase returns the next valid iterator.
        it = it->second.controls.empty() ? fTouchMap.erase(it) : std::next(it);
    }
    for (ZCGUIControl** link : {&fActiveControl, &fCurrentToolbarControl})
        if (*link == control) *link = nullptr;
    std::erase_if(fToolbarControls, same);
    auto* member = const_cast<ZCGUIControl*>(control);
    // A copy, so the loop does not depend on a parent list that RemoveControl may change.
    const std::vector<CDrawable*> parents = control->GetParents();
    for (CDrawable* parent : parents)
        if (auto* group = dynamic_cast<ControlGroup*>(parent)) group->RemoveControl(member);
}

} // namespace qrQuarviV12_6_0_140
