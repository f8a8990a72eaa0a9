// The cursor and the screens it crosses, the MIDI menu press and the wheel's group limits.
#include <algorithm>
#include <cmath>

#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/utils/DesktopServices.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/params/ParamFlags.h"
#include "quarvilib/params/ZCParamRegistrationData.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {
namespace {

/** Each screen rectangle loses this much on every side. */
constexpr int kScreenMargin = 2;

bool holds(const ZURect<int>& rect, ZCPoint2D<int> point) {
    return rect.left <= point.h && point.h < rect.right && rect.top <= point.v && point.v < rect.bottom;
}

bool isVertical(const ZCParamRegistrationData& r, const bool* pressed) {
    return r.IsRegisteredToType(ERegisterType::MouseVertical, pressed) || r.IsRegisteredToType(ERegisterType::ZoomY, pressed) ||
           r.IsRegisteredToType(ERegisterType::ScrollY, pressed);
}
bool isHorizontal(const ZCParamRegistrationData& r, const bool* pressed) {
    return r.IsRegisteredToType(ERegisterType::MouseHorizontal, pressed) || r.IsRegisteredToType(ERegisterType::ZoomX, pressed) ||
           r.IsRegisteredToType(ERegisterType::ScrollX, pressed);
}
/** The wheel leaves out parameters that wrap or step to an opposite state. */
bool wheelSkips(const ZCGUIControl& control, const ZCParamRegistrationData& r) {
    const cALGORITHM* algorithm = r.GetAlgorithm();
    if (algorithm == nullptr || r.GetParamIndex() >= algorithm->GetNumParams()) return true;
    return algorithm->GetParamFlags(r.GetParamIndex()).test(std::size_t(eFlagCyclicContinuous)) ||
           control.GetControlFlag(ZCBaseControl::SetOppositeNextState);
}
void widenY(ZURect<double>& rect, double state) {
    rect.top = std::min(rect.top, state);
    rect.bottom = std::max(rect.bottom, state);
}
void widenX(ZURect<double>& rect, double state) {
    rect.left = std::min(rect.left, state);
    rect.right = std::max(rect.right, state);
}

} // namespace

bool CStandardGUI_X::IsCursorHidden() const { return Utils::IsCursorHidden(); }

ZCPoint2D<int> CStandardGUI_X::ViewToGlobal(const Event* event, ZCPoint2D<short> point) const {
    const double scale = event != nullptr && event->fScale != 0 ? event->fScale : 1.0;
    const ZCPoint2D<short> offset = event != nullptr ? event->GetParentOffset() : ZCPoint2D<short>{};
    const ZCPoint2D<int> origin = GetViewOriginInPixels();
    return {int(std::trunc((point.h - offset.h) / scale)) + origin.h, int(std::trunc((point.v - offset.v) / scale)) + origin.v};
}

void CStandardGUI_X::UpdateGlobalDevicesRec(const Event& event) {
    fScreenRects = GetScreensRectsInPixels();
    fScreenCentres.clear();
    for (ZURect<int>& screen : fScreenRects) {
        fScreenCentres.push_back({(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2});
        screen.left += kScreenMargin;
        screen.top += kScreenMargin;
        screen.right -= kScreenMargin;
        screen.bottom -= kScreenMargin;
    }
    fScreenIndex = -1;
    if (fPluginView == nullptr && event.fParentView == nullptr) return;
    ZCPoint2D<int> cursor = ViewToGlobal(&event, event.GetMouseLocation());
    Utils::GetCursorPos(cursor);
    const auto holder = std::find_if(fScreenRects.begin(), fScreenRects.end(),
                                     [cursor](const ZURect<int>& screen) { return holds(screen, cursor); });
    if (holder != fScreenRects.end()) fScreenIndex = int(holder - fScreenRects.begin());
}

void CStandardGUI_X::CenterMousePositionOnScreenLimits(const Event* event, ZCPoint2D<short>& point) const {
    const ZCPoint2D<int> global = ViewToGlobal(event, point);
    if (std::any_of(fScreenRects.begin(), fScreenRects.end(), [global](const ZURect<int>& screen) { return holds(screen, global); }))
        return;
    if (fScreenIndex < 0 || std::size_t(fScreenIndex) >= fScreenCentres.size()) return;
    ZCPoint2D<int> cursor = fScreenCentres[std::size_t(fScreenIndex)];
    Utils::MoveCursor(cursor);
    Utils::GetCursorPos(cursor);
    const double scale = event != nullptr && event->fScale != 0 ? event->fScale : 1.0;
    const ZCPoint2D<short> offset = event != nullptr ? event->GetParentOffset() : ZCPoint2D<short>{};
    const ZCPoint2D<int> origin = GetViewOriginInPixels();
    point = {short((cursor.h - origin.h) * scale + offset.h), short((cursor.v - origin.v) * scale + offset.v)};
}

void CStandardGUI_X::ShowAndCenterCursor(const Event& event, const ZCGUIControl* control) {
    if (control == nullptr) control = fActiveControl;
    const ZCPoint2D<short> target = control != nullptr ? control->GetCursorPosOnRelease() : fMouseDownPoint;
    const double scale = event.fScale != 0 ? event.fScale : 1.0;
    const ZCPoint2D<int> origin = GetViewOriginInPixels();
    Utils::MoveCursor({int(std::trunc(target.h / scale)) + origin.h, int(std::trunc(target.v / scale)) + origin.v});
    Utils::ShowCursor();
}

bool CStandardGUI_X::WantsMidiMenu(const ZCGUIControl& control, Event& event) {
    ZCAutomationControl* automation = fAlgorithm != nullptr ? fAlgorithm->GetAutomationControlByName(control.GetName().c_str()) : nullptr;
    if (automation == nullptr) return false;
    if (!automation->GetControlFlag(ZCBaseControl::CanAttachToMIDI) && !control.GetControlFlag(ZCBaseControl::CanAttachToRTMIDI))
        return false;
    const bool secondaryClick = event.GetMouseButtonPressed()[PluginViewManager::eSecondaryButton] &&
                                event.GetMouseClickCount() == PluginViewManager::eSingleClick;
    return secondaryClick || CustomDisplayMidiMenu(event);
}

void CStandardGUI_X::LimitsRectMouseWheel(const Event& event, ZCPoint2D<double>& delta, bool hasHorizontal, bool hasVertical) {
    LimitsRect_Reset();
    const bool* pressed = event.GetKeyModifiers();
    Limits& rect = LimitsOf(event);
    const int axis = event.GetMouseWheelAxis();
    for (ZCGUIControl* control : fSelectedControls)
        for (const ZCParamRegistrationData& r : control->GetRegistrations()) {
            const double state = r.GetValue();
            if (axis == 0) {
                if (isHorizontal(r, pressed)) {
                    widenX(rect, state);
                    break;
                }
                if (!hasHorizontal && isVertical(r, pressed)) {
                    widenY(rect, state);
                    break;
                }
            } else if (axis == 1) {
                if (wheelSkips(*control, r)) continue;
                if (isVertical(r, pressed))
                    widenY(rect, state);
                else if (!hasVertical && isHorizontal(r, pressed))
                    widenX(rect, state);
            }
        }
    LimitsRect_Update(delta, rect);
}

} // namespace qrQuarviV12_6_0_140
