// Mouse, wheel, hover, draw mode, tool-bar presses and file drops.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/foundation/utils/DesktopServices.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/params/ZCParamRegistrationData.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {
namespace {

using PluginViewManager::ePrimaryButton;
using PluginViewManager::ePrimaryKey;
using PluginViewManager::eAltKey;

constexpr double kHighestState = 1000.0;
constexpr double kFinePrecision = 0.25;
/** The drop copy of the graph data: at most this many bytes, the end mark included. */
constexpr std::size_t kDropCopyBytes = 255;

bool primaryPressed(const PluginViewManager::ZCEventData& event) { return event.GetMouseButtonPressed()[ePrimaryButton]; }
bool anyButtonPressed(const PluginViewManager::ZCEventData& event) {
    const bool* b = event.GetMouseButtonPressed();
    return b[0] || b[1] || b[2];
}

ZURect<double> neutralLimits() {
    ZURect<double> rect;
    rect.top = rect.left = kHighestState;
    rect.bottom = rect.right = 0;
    return rect;
}

bool isVerticalGroup(const ZCParamRegistrationData& r) {
    return r.GetRegisterFlag(ERegisterType::MouseVertical) || r.GetRegisterFlag(ERegisterType::ZoomY) ||
           r.GetRegisterFlag(ERegisterType::ScrollY);
}
bool isHorizontalGroup(const ZCParamRegistrationData& r) {
    return r.GetRegisterFlag(ERegisterType::MouseHorizontal) || r.GetRegisterFlag(ERegisterType::ZoomX) ||
           r.GetRegisterFlag(ERegisterType::ScrollX);
}
bool isDrawRegistration(const ZCParamRegistrationData& r) {
    return r.GetRegisterFlag(ERegisterType::MouseDrawVertical) || r.GetRegisterFlag(ERegisterType::MouseDrawHorizontal);
}
bool hasRegistration(const ZCGUIControl& control, bool (*test)(const ZCParamRegistrationData&)) {
    const auto& registrations = control.GetRegistrations();
    return std::any_of(registrations.begin(), registrations.end(), test);
}
bool usable(const ZCGUIControl& control) { return !control.IsDisabled() && !control.IsHidden(true); }

} // namespace

CStandardGUI_X::Limits& CStandardGUI_X::LimitsOf(const Event& event) { return fLimits[event.GetKeyModifiers()[eAltKey] ? 1 : 0]; }

void CStandardGUI_X::LimitsRect_Reset() { fLimits[0] = fLimits[1] = neutralLimits(); }

void CStandardGUI_X::LimitsRect_Update(ZCPoint2D<double>& delta, Limits& rect) {
    if (delta.h > 0) delta.h = std::min(delta.h, kHighestState - rect.right);
    if (delta.h < 0) delta.h = std::max(delta.h, -rect.left);
    if (delta.v > 0) delta.v = std::min(delta.v, kHighestState - rect.bottom);
    if (delta.v < 0) delta.v = std::max(delta.v, -rect.top);
    rect.left += delta.h;
    rect.right += delta.h;
    rect.top += delta.v;
    rect.bottom += delta.v;
}

void CStandardGUI_X::MouseDelta_Calculate(ZCPoint2D<double>& delta, const ZCPoint2D<short>& point) const {
    delta.h = point.h - fLastMousePoint.h;
    delta.v = fLastMousePoint.v - point.v;
}

void CStandardGUI_X::MouseDelta_RestrictToAxis(ZCPoint2D<double>& delta, bool restrict) {
    const ControlList controls = FilterNotLinkedFromSelected();
    const bool twoAxes = std::any_of(controls.begin(), controls.end(), [](const ZCGUIControl* c) { return c->IsControllerOnTwoAxes(); });
    if (!restrict || !twoAxes) {
        fAxisLocked[0] = fAxisLocked[1] = false;
        return;
    }
    if (fAxisLocked[0] || (std::fabs(delta.v) >= std::fabs(delta.h) && !fAxisLocked[1])) {
        delta.h = 0;
        fAxisLocked[0] = true;
    } else {
        delta.v = 0;
        fAxisLocked[1] = true;
    }
}

void CStandardGUI_X::MouseDelta_HighPrecision(ZCPoint2D<double>& delta, const bool& primary, const bool& secondary) const {
    if (!primary) return;
    const ControlList controls = FilterNotLinkedFromSelected();
    if (!std::all_of(controls.begin(), controls.end(),
                     [&secondary](const ZCGUIControl* c) { return c->DoesControlSupportHighPrecision(secondary); }))
        return;
    delta.h *= kFinePrecision;
    delta.v *= kFinePrecision;
}

void CStandardGUI_X::MouseDelta_GetActiveControlParamDeltas() {
    fAxisParams[0] = fAxisParams[1] = 0;
    if (fActiveControl == nullptr) return;
    const auto& registrations = fActiveControl->GetRegistrations();
    bool foundX = false, foundY = false;
    for (std::size_t i = 0; i < registrations.size(); ++i) {
        if (!foundX && registrations[i].GetRegisterFlag(ERegisterType::MouseHorizontal)) fAxisParams[0] = i, foundX = true;
        if (!foundY && registrations[i].GetRegisterFlag(ERegisterType::MouseVertical)) fAxisParams[1] = i, foundY = true;
    }
}

void CStandardGUI_X::MouseDelta_ActiveControlChangeResolution(ZCPoint2D<double>& delta) {
    if (fActiveControl == nullptr || fActiveControl->GetRegistrations().empty()) return;
    MouseDelta_GetActiveControlParamDeltas();
    const Rect rect = fActiveControl->GetMouseDragRect();
    delta.h = fActiveControl->ConvertMouseDeltaFromPixelsToState(delta.h, fRemainder[0], fAxisParams[0], rect.Width());
    delta.v = fActiveControl->ConvertMouseDeltaFromPixelsToState(delta.v, fRemainder[1], fAxisParams[1], rect.Height());
}

// Entry points.

int CStandardGUI_X::DoMouseDownBase(Event& event) {
    fMouseDownPoint = fLastMousePoint = event.GetMouseLocation();
    return fAssignMode ? DoMouseDownAssignMode(event) : DoMouseDown(event);
}

int CStandardGUI_X::DoMouseMoveBase(Event& event) { return fAssignMode ? 0 : DoMouseMove(event); }

int CStandardGUI_X::DoMouseUpBase(Event& event) { return fAssignMode ? 0 : DoMouseUp(event); }

int CStandardGUI_X::DoMouseWheelBase(Event& event) { return fAssignMode ? 0 : DoMouseWheel(event); }

int CStandardGUI_X::DoMouseDown(Event& event) {
    if (event.fParentView == nullptr) PluginViewManager::PVMSetCapture(fPluginView);
    if (IsFingerTracked() || (IsEditModeEnabled() && fEditModes.DoMouseDown(&event))) return 0;
    bool hideCursor = false;
    fMouseDownInProgress = true;
    fActiveControl = nullptr;
    fRemainder[0] = fRemainder[1] = 0;
    SelectableList clicked;
    GetFilteredClickedList(clicked, true, fMouseDownPoint, &event);
    if (!clicked.empty()) {
        if (event.GetKeyModifiers()[PluginViewManager::eShiftKey]) {
            Buffer* chain = nullptr;
            for (CSelectable* s : clicked)
                if (auto* control = dynamic_cast<ZCGUIControl*>(s); control != nullptr && control->ControlHandlesMultiSelect())
                    chain = chainInto(chain, control->MouseDown(event, LimitsOf(event), hideCursor));
            ExecuteAndDisposeBuffer(&chain);
        } else {
            MouseDelta_GetActiveControlParamDeltas();
            if (primaryPressed(event)) hideCursor = GetControlsDefaultHideMouse();
            ModifyControlsOnMouseDown(event, hideCursor);
        }
    } else if (!ModifyToolBarControlsOnMouseDown(event, hideCursor) && !HasGUIFlag(kNoSelectRect)) {
        fSelectRectMode = true;
    }
    if (hideCursor && !IsCursorHidden() && !fTextInputPending && (fPluginView != nullptr || event.fParentView != nullptr))
        Utils::HideCursor();
    fRectSelectionLevel = kHomeLevel;
    SetNeedToRedrawGUI();
    return 0;
}

void CStandardGUI_X::ModifyControlsOnMouseDown(Event& event, bool& hideCursor) {
    AddUndoEventForSaveableSelectedControllers();
    LimitsRect_Reset();
    fAxisLocked[0] = fAxisLocked[1] = false;
    UpdateGlobalDevicesRec(event);
    if (event.GetMouseClickCount() == PluginViewManager::eDoubleClick && fActiveControl != nullptr &&
        fActiveControl->CanEnterText() && !fActiveControl->GetRegistrations().empty()) {
        fTextInputPending = true;
        hideCursor = false;
        return;
    }
    Buffer* chain = nullptr;
    for (ZCGUIControl* control : FilterNotLinkedFromSelected()) {
        if (event.fConsumed || fSelectedControls.empty()) break;
        if (WantsMidiMenu(*control, event))
            control->DoControlPopupMenuSelf(event);
        else
            chain = chainInto(chain, control->MouseDown(event, LimitsOf(event), hideCursor));
    }
    ExecuteAndDisposeBuffer(&chain);
}

int CStandardGUI_X::DoMouseMove(Event& event) {
    if (IsEditModeEnabled() && fEditModes.DoMouseMove(&event)) return 0;
    if (fTextBoxOpen || IsFingerTracked()) return 0;
    if (primaryPressed(event)) {
        if (event.GetMouseClickCount() == PluginViewManager::eSingleClick) {
            if (fSelectRectMode)
                UpdateSelectRect(event);
            else
                ModifyControlsOnMouseDrag(event);
        }
        SetNeedToRedrawGUI();
        return 0;
    }
    if (!anyButtonPressed(event) && event.GetMouseClickCount() == PluginViewManager::eNoClick) ModifyControlsOnMouseHover(event);
    if (anyButtonPressed(event)) SetNeedToRedrawGUI();
    return 0;
}

void CStandardGUI_X::ModifyControlsOnMouseDrag(Event& event) {
    const bool primaryKey = event.GetKeyModifiers()[ePrimaryKey];
    ZCPoint2D<double> delta;
    if (event.fParentView != nullptr) {
        delta = {double(event.GetMouseDelta().h), double(event.GetMouseDelta().v)};
    } else {
        MouseDelta_Calculate(delta, event.GetMouseLocation());
        MouseDelta_RestrictToAxis(delta, primaryKey);
    }
    if (!event.fNoAdjust) {
        MouseDelta_ActiveControlChangeResolution(delta);
        MouseDelta_HighPrecision(delta, primaryKey, false);
        event.SetMouseDelta({short(delta.h), short(delta.v)});
    }
    const bool allCyclic =
        std::all_of(fSelectedControls.begin(), fSelectedControls.end(), [](const ZCGUIControl* c) { return c->IsCyclicControl(); });
    if (!allCyclic) LimitsRect_Update(delta, LimitsOf(event));
    Buffer* chain = nullptr;
    if (fCurrentToolbarControl != nullptr) {
        Limits none{};
        chain = fCurrentToolbarControl->MouseDrag(event, delta.h, delta.v, none);
    } else {
        ModifyControlsOnMouseDraw(event, fSelectedControls);
        for (ZCGUIControl* control : FilterNotLinkedFromSelected())
            chain = chainInto(chain, control->MouseDrag(event, delta.h, delta.v, LimitsOf(event)));
        ZCPoint2D<short> location = event.GetMouseLocation();
        if (ShouldCenterMousePositionOnScreenLimits()) CenterMousePositionOnScreenLimits(&event, location);
        fLastMousePoint = location;
    }
    ExecuteAndDisposeBuffer(&chain);
}

void CStandardGUI_X::ModifyControlsOnMouseUp(Event& event) {
    if (fTextInputPending) {
        if (!fTextBoxOpen) TrackTextInput(event, true);
        return;
    }
    if (fActiveControl == nullptr) return;
    if (!fCaptureMouseUp && !fActiveControl->IsInside(event.GetMouseLocation())) return;
    Buffer* chain = nullptr;
    const ControlList selected = fSelectedControls;
    for (ZCGUIControl* control : selected) {
        chain = chainInto(chain, control->MouseUp(event));
        control->Release();
    }
    ExecuteAndDisposeBuffer(&chain);
}

int CStandardGUI_X::DoMouseUp(Event& event) {
    if (event.fDropPending == 1) return DoDropFile(event);
    fDrawMode = false;
    SetNeedToRedrawGUI();
    if (IsEditModeEnabled() && fEditModes.DoMouseUp(&event)) return 0;
    const PluginViewManager::ZEClickCount clicks = event.GetMouseClickCount();
    if (IsFingerTracked() && clicks != PluginViewManager::eDoubleClick && clicks != PluginViewManager::eTouchFurther) return 0;
    if (!(fSelectionRect == Rect{})) fSelectionRect = Rect{};
    if (!fSelectRectMode) {
        if (fCurrentToolbarControl != nullptr)
            ModifyToolBarControlsOnMouseUp(event);
        else
            ModifyControlsOnMouseUp(event);
    }
    if (event.fParentView == nullptr && IsCursorHidden() && fPluginView != nullptr) ShowAndCenterCursor(event, nullptr);
    PrepareCurrSelectedList();
    fSelectRectMode = fMouseDownInProgress = fCaptureMouseUp = false;
    fCurrentToolbarControl = nullptr;
    if (event.fParentView == nullptr) PluginViewManager::PVMReleaseCapture(fPluginView);
    RecordUndo(Undo::EInsertToStackType(0), Undo::EUndoType(2));
    return 0;
}

// Wheel.

int CStandardGUI_X::DoMouseWheel(Event& event) {
    if (fTextBoxOpen || IsFingerTracked() || anyButtonPressed(event)) return 0;
    fAxisParams[0] = fAxisParams[1] = 0;
    AddUndoEventForSaveableSelectedControllers();
    fActiveControl = nullptr;
    fRemainder[0] = fRemainder[1] = 0;
    const ZCPoint2D<short> at = event.GetMouseLocation();
    const auto axisRegistration = [](const ZCParamRegistrationData& r) { return isVerticalGroup(r) || isHorizontalGroup(r); };
    SelectableList clicked;
    ZCGUIControl* target = nullptr;
    for (ZCGUIControl* control : *fControlList) {
        if (!usable(*control) || !control->IsInside(at)) continue;
        if (control->ShouldAcceptMouseWheelEvent()) {
            clicked.push_back(control);
            fActiveControl = control;
            break;
        }
        if (hasRegistration(*control, axisRegistration)) {
            target = control;
            break;
        }
    }
    const bool byRegistration = target != nullptr || [&] {
        for (ZCGUIControl* control : *fControlList)
            if (usable(*control) && control->IsPointInsideMovementRect(at) && hasRegistration(*control, axisRegistration)) {
                target = control;
                return true;
            }
        return false;
    }();
    if (target == nullptr) target = fActiveControl;
    if (target != nullptr && !target->IsInside(at)) clicked.push_back(target);
    GetFilteredClickedList(clicked, byRegistration, at, &event);
    if (fActiveControl == nullptr) return 0;

    const auto& registrations = fActiveControl->GetRegistrations();
    const bool hasHorizontal = hasRegistration(*fActiveControl, isHorizontalGroup);
    const bool hasVertical = hasRegistration(*fActiveControl, isVerticalGroup);
    const bool verticalWheel = event.GetMouseWheelAxis() == 1;
    ZCPoint2D<double> delta{0, 0};
    bool discrete = false;
    if (event.GetMouseWheelAxis() == 0 || verticalWheel) {
        const auto primaryGroup = verticalWheel ? isVerticalGroup : isHorizontalGroup;
        const auto otherGroup = verticalWheel ? isHorizontalGroup : isVerticalGroup;
        const bool hasPrimary = verticalWheel ? hasVertical : hasHorizontal;
        const ZCParamRegistrationData* chosen = nullptr;
        bool onVertical = verticalWheel;
        for (std::size_t i = 0; i < registrations.size() && chosen == nullptr; ++i)
            if (primaryGroup(registrations[i])) chosen = &registrations[i], fAxisParams[verticalWheel ? 1 : 0] = i;
        if (chosen == nullptr && !hasPrimary)
            for (std::size_t i = 0; i < registrations.size() && chosen == nullptr; ++i)
                if (otherGroup(registrations[i])) chosen = &registrations[i], fAxisParams[verticalWheel ? 0 : 1] = i, onVertical = !verticalWheel;
        if (chosen != nullptr) {
            (onVertical ? delta.v : delta.h) = event.GetMouseWheelDelta();
            discrete = chosen->IsActiveControllerParameterDiscrete();
        }
    }
    MouseDelta_RestrictToAxis(delta, event.GetKeyModifiers()[ePrimaryKey]);
    if (delta.h != 0 || delta.v != 0) {
        if (discrete) {
            if (delta.h != 0) delta.h = delta.h > 0 ? 1 : -1;
            if (delta.v != 0) delta.v = delta.v > 0 ? 1 : -1;
        } else {
            MouseDelta_ActiveControlChangeResolution(delta);
        }
    }
    LimitsRectMouseWheel(event, delta, hasHorizontal, hasVertical);
    Buffer* chain = nullptr;
    if (fCurrentToolbarControl == nullptr)
        for (ZCGUIControl* control : fSelectedControls) chain = chainInto(chain, control->MouseWheel(event, delta.h, delta.v, LimitsOf(event)));
    ExecuteAndDisposeBuffer(&chain);
    RecordUndo(Undo::EInsertToStackType(1), Undo::EUndoType(3));
    return 0;
}

// Hover and draw mode.

void CStandardGUI_X::ModifyControlsOnMouseHover(Event& event) {
    if (IsCursorHidden()) return;
    const ZCPoint2D<short> at = event.GetMouseLocation();
    Buffer* chain = nullptr;
    ZURect<int> bounds;
    const bool inView = fPluginView == nullptr || PluginViewManager::GetViewBounds(fPluginView, bounds) != 0 ||
                        (at.h >= 0 && at.v >= 0 && at.h < bounds.Width() && at.v < bounds.Height());
    if (!inView || fControlList->empty()) {
        Utils::ResetCursor();
        return;
    }
    bool hovered = false;
    for (ZCGUIControl* control : *fControlList) {
        if (control->IsHidden(true)) continue;
        const bool inside = control->IsInside(at);
        if (control->IsMouseOver() && !inside) {
            control->SetMouseOver(false);
            chain = chainInto(chain, control->MouseOver(event, false, false));
        }
        if (inside && (int32_t(control->GetMaxSelection()) > resetLevel_ || control->GetControlFlag(ZCBaseControl::ForceMouseOver))) {
            control->SetMouseOver(true);
            hovered = true;
            chain = chainInto(chain, control->MouseOver(event, true, false));
        }
    }
    if (!hovered) Utils::ResetCursor();
    ExecuteAndDisposeBuffer(&chain);
}

void CStandardGUI_X::ModifyControlsOnMouseDraw(Event& event, ControlList& controls) {
    if (controls.size() != 1 || !primaryPressed(event)) return;
    const ZCParamRegistrationData* drive = nullptr;
    for (const ZCParamRegistrationData& r : controls.front()->GetRegistrations())
        if (isDrawRegistration(r)) {
            drive = &r;
            break;
        }
    if (drive == nullptr) return;
    const long param = long(drive->GetParamIndex());
    fDrawMode = true;
    ZCGUIControl* found = FindUpdatedControlForDraw(event, param, false);
    Buffer* chain = nullptr;
    if (found != nullptr && found != fActiveControl) {
        AddUndoEventForSaveableSelectedControllers();
        fRemainder[0] = 0;
        SelectableList clicked{found};
        Event adjusted = event;
        GetFilteredClickedList(clicked, false, event.GetMouseLocation(), &adjusted);
        chain = InterpolateSkippedControlsForDraw(event, param, false);
        fActiveControl = found;
    }
    if (fActiveControl == nullptr) return;
    chain = chainInto(chain, fActiveControl->MouseDraw(event, event.GetMouseLocation().h, event.GetMouseLocation().v, LimitsOf(event)));
    ExecuteAndDisposeBuffer(&chain);
}

ZCGUIControl* CStandardGUI_X::FindUpdatedControlForDraw(Event& event, long paramIndex, bool vertical) {
    const ZCPoint2D<short> at = event.GetMouseLocation();
    const auto matches = [this, paramIndex](ZCGUIControl& control) {
        const auto& registrations = control.GetRegistrations();
        return !registrations.empty() &&
               (fAlgorithm == nullptr || fAlgorithm->DoParamsMatch(paramIndex, registrations.front().GetParamIndex(), 0) != 0);
    };
    for (ZCGUIControl* control : *fControlList)
        if (usable(*control) && control->IsInside(at) && hasRegistration(*control, isDrawRegistration) && matches(*control))
            return control;
    for (ZCGUIControl* control : *fControlList) {
        if (!usable(*control) || !matches(*control)) continue;
        const Rect b = control->GetBounds();
        if (vertical ? (at.v >= b.top && at.v <= b.bottom) : (at.h >= b.left && at.h <= b.right)) return control;
    }
    return nullptr;
}

CStandardGUI_X::Buffer* CStandardGUI_X::InterpolateSkippedControlsForDraw(Event& event, long paramIndex, bool vertical) {
    const ZCPoint2D<short> from = fLastMousePoint;
    const ZCPoint2D<short> to = event.GetMouseLocation();
    if (std::abs(to.v - from.v) <= 1 && std::abs(to.h - from.h) < 2) return nullptr;
    const double lo = vertical ? std::min(from.v, to.v) : std::min(from.h, to.h);
    const double hi = vertical ? std::max(from.v, to.v) : std::max(from.h, to.h);
    const double slope = to.h == from.h ? 0.0 : double(to.v - from.v) / double(to.h - from.h);
    Buffer* chain = nullptr;
    for (ZCGUIControl* control : *fControlList) {
        if (control == fActiveControl || !usable(*control)) continue;
        const Rect b = control->GetBounds();
        const double a0 = vertical ? b.top : b.left;
        const double a1 = vertical ? b.bottom : b.right;
        if (a1 <= lo || a0 >= hi) continue;
        for (const ZCParamRegistrationData& r : control->GetRegistrations()) {
            if (!isDrawRegistration(r)) continue;
            if (fAlgorithm != nullptr && fAlgorithm->DoParamsMatch(paramIndex, r.GetParamIndex(), 0) == 0) continue;
            const double centreX = (b.left + b.right) / 2.0;
            const double y = from.v + slope * (centreX - from.h);
            chain = chainInto(chain, control->MouseDraw(event, centreX, y, LimitsOf(event)));
        }
    }
    return chain;
}

// Tool bar.

bool CStandardGUI_X::IsToolbarButtonUnderMouse(Event& event, ZCFixedStringBase& name, bool includeHiddenAndDisabled) {
    for (ZCGUIControl* control : fToolbarControls) {
        if (!control->IsInside(event.GetMouseLocation())) continue;
        if (!includeHiddenAndDisabled && !usable(*control)) continue;
        fCurrentToolbarControl = control;
        name = control->GetClassType().c_str();
        return true;
    }
    return false;
}

bool CStandardGUI_X::ModifyToolBarControlsOnMouseDown(Event& event, bool& hideCursor) {
    ZCFixedString<63> name;
    if (!IsToolbarButtonUnderMouse(event, name, false) || !primaryPressed(event)) return false;
    Limits limits = neutralLimits();
    Buffer* chain = fCurrentToolbarControl->MouseDown(event, limits, hideCursor);
    ExecuteAndDisposeBuffer(&chain);
    return true;
}

void CStandardGUI_X::ModifyToolBarControlsOnMouseUp(Event& event) {
    if (fCurrentToolbarControl == nullptr || !primaryPressed(event)) return;
    Buffer* chain = fCurrentToolbarControl->MouseUp(event);
    ExecuteAndDisposeBuffer(&chain);
}

bool CStandardGUI_X::GetControlsDefaultHideMouse() const {
    return std::any_of(fSelectedControls.begin(), fSelectedControls.end(), [](const ZCGUIControl* control) {
        return hasRegistration(*control, [](const ZCParamRegistrationData& r) {
            return r.GetRegisterFlag(ERegisterType::MouseVertical) || r.GetRegisterFlag(ERegisterType::MouseHorizontal) ||
                   r.GetRegisterFlag(ERegisterType::Vertices) || r.GetRegisterFlag(ERegisterType::Drag);
        });
    });
}

// File drop.

int CStandardGUI_X::DoDropFile(Event& event) {
    const std::size_t length = event.fDropData.GetPtrSize();
    const char* dropped = static_cast<const char*>(event.fDropData.GetPtr());
    fActiveControl = nullptr;
    for (ZCGUIControl* control : *fControlList)
        if (usable(*control) && control->IsInside(event.GetMouseLocation()) && control->GetControlFlag(ZCBaseControl::DropEnabled)) {
            fActiveControl = control;
            break;
        }
    int result = 0;
    Buffer* chain = nullptr;
    if (length == 0 || dropped == nullptr) {
        result = -1;
    } else if (fActiveControl != nullptr) {
        for (ZCParamRegistrationData& r : fActiveControl->GetRegistrations()) {
            ZCGraphDataBase* graph = r.GetGraphDataFromParam();
            char* target = graph != nullptr ? static_cast<char*>(graph->GetGraphData()) : nullptr;
            const std::size_t capacity = graph != nullptr ? std::min(graph->GetGraphSizeInBytes(), kDropCopyBytes) : 0;
            if (target == nullptr || capacity == 0) {
                result = -1;
                continue;
            }
            const std::size_t textLength = strnlen(dropped, length);
            const std::size_t copied = std::min(textLength, capacity - 1);
            std::memcpy(target, dropped, copied);
            target[copied] = '\0';
            chain = chainInto(chain, r.SetParamValue(r.GetValue(), ERegisterType::None));
        }
    }
    ExecuteAndDisposeBuffer(&chain);
    event.fDropPending = 0;
    event.fDropData.ResizePtr(0);
    return result;
}

} // namespace qrQuarviV12_6_0_140
