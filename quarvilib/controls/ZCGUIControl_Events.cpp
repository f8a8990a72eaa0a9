// Mouse, touch, key and text handling of GUI controls, and their hit tests.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using T = ERegisterType;
// Index of the Primary key in the modifier arrays.
constexpr int kPrimary = int(ZEModifier::Primary);

/** The event's modifiers with Primary cleared: the high-precision key never blocks a drag. */
struct ModifiersWithoutPrimary {
    // Works on a copy, so the event keeps its real modifiers for other handlers.
    explicit ModifiersWithoutPrimary(const PluginViewManager::ZCEventData& event) {
        event.GetAllKeyModifiers(keys);
        keys[kPrimary] = false;
    }
    bool keys[kModifierCount] = {false, false, false, false};
};

/** Clears a registration's own Primary setting for its lifetime. */
class PrimaryCleared {
public:
    // The old setting is read in the initializer list, before the body clears it. Together with
    // ModifiersWithoutPrimary this takes Primary out of both sides of the comparison.
    explicit PrimaryCleared(ZCParamRegistrationData& registration)
        : fRegistration(registration), fSaved(registration.GetRegisterModifier(ZEModifier::Primary)) {
        registration.SetRegisterModifier(ZEModifier::Primary, false);
    }
    // Runs on every way out of the scope, so the registration gets its setting back after each
    // loop pass.
    ~PrimaryCleared() { fRegistration.SetRegisterModifier(ZEModifier::Primary, fSaved); }
    // A copy would restore the setting a second time, at a moment of its own.
    PrimaryCleared(const PrimaryCleared&) = delete;
    PrimaryCleared& operator=(const PrimaryCleared&) = delete;

private:
    ZCParamRegistrationData& fRegistration;
    bool fSaved;
};

// The right and bottom edges are outside: a rectangle from 0 to 10 contains 9 but not 10, so two
// neighbours sharing an edge never both claim a point.
bool InHalfOpen(const ZURect<short>& rect, ZCPoint2D<short> point) {
    return rect.left <= point.h && point.h < rect.right && rect.top <= point.v && point.v < rect.bottom;
}

// Strict comparisons, so rectangles that merely share an edge do not overlap.
bool Overlap(const ZURect<short>& a, const ZURect<short>& b) {
    return a.left < b.right && a.top < b.bottom && b.left < a.right && b.top < a.bottom;
}

// Writes the dragged item into the event: ID in slot 0, group in slot 1. Null values reset all
// fields to -1, which MouseDrag reads as no drag.
void SetDragFields(PluginViewManager::ZCEventData& event, const sDragDropValues* values) {
    event.fDragSource[0] = values != nullptr ? values->dragID : -1;
    event.fDragSource[1] = values != nullptr ? values->group : -1;
    event.fDragStartLocation = values != nullptr ? values->hotspot : ZCPoint2D<short>{-1, -1};
}

/** An image without a resource has no transparent pixel. */
bool IsTransparent(ZCBaseImage& image, ZCPoint2D<short> point) {
    return image.GetResID() != ZCBaseImage::kNoResID && image.IsPixelTransparent(point);
}

bool DisplayOnly(const ZCParamRegistrationData& registration) {
    return registration.GetRegisterFlag(T::DisplayOnly);
}

} // namespace

// Automation gestures.

void ZCGUIControl::Touch() {
    // Display-only registrations are left out here and in Release(), so the two calls stay paired.
    for (ZCParamRegistrationData& registration : GetRegistrations())
        if (!DisplayOnly(registration)) registration.Touch();
}

void ZCGUIControl::Release() {
    SetMouseUpOnHover();
    for (ZCParamRegistrationData& registration : GetRegistrations())
        if (!DisplayOnly(registration)) registration.Release();
}

// Like Touch(), but limited to registrations whose modifiers agree with the keys held.
void ZCGUIControl::touchMatching(const bool* modifiers) {
    for (ZCParamRegistrationData& registration : GetRegistrations())
        if (!DisplayOnly(registration) && registration.GetRegisterInfo().CompareParamModifiers(modifiers))
            registration.Touch();
}

// The first Drag registration decides for the control as a drag source; null means the control
// cannot be dragged.
const ZCParamRegistrationData* ZCGUIControl::firstDragRegistration() const {
    for (const ZCParamRegistrationData& registration : GetRegistrations())
        if (registration.GetRegisterFlag(T::Drag)) return &registration;
    return nullptr;
}

// One registration with the flag is enough, so a flag such as LeftButtonOnly acts on the whole
// control.
bool ZCGUIControl::hasAnyRegistrationFlag(ERegisterType type) const {
    return std::any_of(GetRegistrations().begin(), GetRegistrations().end(),
                       [type](const ZCParamRegistrationData& r) { return r.GetRegisterFlag(type); });
}

bool ZCGUIControl::IsRegisteredToType(ERegisterType type) const {
    return hasAnyRegistrationFlag(type);
}

// Mouse down.

ZCGUIControl::Buffer* ZCGUIControl::MouseDown(Event& event, ZURect<double>& valueRange, bool& track) {
    AssertGUIThread();
    Buffer* chain = nullptr;
    // Both conditions suppress the whole press, while the ignore flag is cleared below in either
    // case and therefore swallows one press at most.
    if (!fIgnoreNextMouseDown && !ShouldIgnoreMouseRightClick(event)) {
        SetMouseDownOnHover();
        fReleasePosition = event.GetMouseLocation();
        const bool* modifiers = event.GetKeyModifiers();
        // The touch has to come before anything that can change a value, including the resets
        // below.
        for (ZCParamRegistrationData& registration : GetRegistrations())
            if (!DisplayOnly(registration) && registration.ShouldSendTouch(modifiers)) registration.Touch();
        const ZCParamRegistrationData* drag = firstDragRegistration();
        // Also runs without a Drag registration, to clear fields left over in the event.
        SetDragFields(event, drag != nullptr ? &drag->GetRegisterInfo().dragDropValues : nullptr);
        chain = MouseDownSelf(event, valueRange, track);
        for (ZCParamRegistrationData& registration : GetRegistrations()) {
            if (!NeedToResetParam(modifiers, registration)) continue;
            // The flag is up only around this one Reset() and is taken down before the next
            // registration is looked at.
            SetNeedToResetParams(true);
            chain = Join(chain, registration.Reset());
            SetNeedToResetParams(false);
        }
        // A double click on a control that accepts text is not followed as a drag.
        if (event.GetMouseClickCount() == PluginViewManager::eDoubleClick && GetControlFlag(ReciveTextEntery) &&
            !GetRegistrations().empty())
            track = false;
        // Read after the resets, so MouseDrag compares with the value the drag really starts from.
        if (!GetRegistrations().empty()) fValueAtMouseDown = GetRegistrations().front().GetValue();
    }
    fIgnoreNextMouseDown = false;
    return chain;
}

ZCGUIControl::Buffer* ZCGUIControl::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)track;
    // Widens the caller's range to cover the current values, and never narrows it. With top 0.2
    // and bottom 0.6, a value of 0.8 moves bottom to 0.8. Top holds the minimum and bottom the
    // maximum.
    const bool* modifiers = event.GetKeyModifiers();
    for (const ZCParamRegistrationData& registration : GetRegistrations()) {
        const double value = registration.GetValue();
        // The draw types are crossed: MouseDrawHorizontal shares the vertical bounds and
        // MouseDrawVertical the horizontal ones.
        if (registration.IsRegisteredToType(T::MouseVertical, modifiers) ||
            registration.IsRegisteredToType(T::MouseDrawHorizontal, modifiers)) {
            valueRange.top = std::min(valueRange.top, value);
            valueRange.bottom = std::max(valueRange.bottom, value);
        }
        if (registration.IsRegisteredToType(T::MouseHorizontal, modifiers) ||
            registration.IsRegisteredToType(T::MouseDrawVertical, modifiers)) {
            valueRange.left = std::min(valueRange.left, value);
            valueRange.right = std::max(valueRange.right, value);
        }
    }
    return nullptr;
}

// Applies only while the secondary button is pressed and some registration asks for the left
// button only.
bool ZCGUIControl::ShouldIgnoreMouseRightClick(const Event& event) const {
    return hasAnyRegistrationFlag(T::LeftButtonOnly) &&
           event.GetMouseButtonPressed()[PluginViewManager::eSecondaryButton];
}

// Mouse drag.

ZCGUIControl::Buffer* ZCGUIControl::MouseDrag(Event& event, double dx, double dy, ZURect<double>& valueRange) {
    AssertGUIThread();
    // Scaled once here, so the registrations and MouseDragSelf see the same deltas.
    dx *= fDragFactor;
    dy *= fDragFactor;
    const ModifiersWithoutPrimary modifiers(event);
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        // Lives for one pass of the loop and has to enclose both offsets.
        const PrimaryCleared cleared(registration);
        chain = Join(chain, registration.OffsetParamValue(dy, T::MouseVertical, modifiers.keys));
        chain = Join(chain, registration.OffsetParamValue(dx, T::MouseHorizontal, modifiers.keys));
    }
    // Only the first registration is compared with the value kept by MouseDown. MouseUp uses the
    // flag to keep the release from acting as a click.
    if (GetControlFlag(NoMouseUpAfterDrag) && !GetRegistrations().empty() &&
        GetRegistrations().front().GetValue() != fValueAtMouseDown)
        fValueChangedByDrag = true;
    const ZCParamRegistrationData* drag = firstDragRegistration();
    // fDragRunning lets the start happen once per drag, and a drag ID of -1 means there is nothing
    // to drag.
    if (!fDragRunning && drag != nullptr && drag->GetRegisterInfo().dragDropValues.dragID != -1) {
        const Point distance = event.GetMouseDistanceFromDragStart();
        // Either axis is enough, and the distance has to exceed the threshold, not just reach it.
        if (std::abs(distance.h) > kDragStartThreshold || std::abs(distance.v) > kDragStartThreshold) {
            // The fields must be in the event before the owner passes it on, because the targets
            // compare their group with fDragSource[1].
            SetDragFields(event, &drag->GetRegisterInfo().dragDropValues);
            if (fOwner != nullptr) fOwner->DragDropStart(event);
            fDragRunning = true;
        }
    }
    // Moves are reported as soon as the event carries a group, even before the threshold is
    // passed. Targets ignore them until DragDropStart has armed them.
    if (event.fDragSource[1] != -1 && fOwner != nullptr) chain = Join(chain, fOwner->DragDropMove(event));
    return Join(chain, MouseDragSelf(event, valueRange, dx, dy));
}

ZCGUIControl::Buffer* ZCGUIControl::MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) {
    (void)event;
    (void)valueRange;
    (void)dx;
    (void)dy;
    return nullptr;
}

// Mouse up.

ZCGUIControl::Buffer* ZCGUIControl::MouseUp(Event& event) {
    AssertGUIThread();
    Buffer* chain = nullptr;
    // An ignored release skips everything, including the step and the hover state, but still uses
    // up the flag below.
    if (!fIgnoreNextMouseUp) {
        // The full step of a click; a drag that changed the value lowers it to 0 further down.
        fMouseUpStep = 1.0;
        SetMouseUpOnHover();
        const bool secondaryClick = event.GetMouseClickCount() == PluginViewManager::eSingleClick &&
                                    event.GetMouseButtonPressed()[PluginViewManager::eSecondaryButton];
        // On a control that can attach to MIDI, a single secondary click changes no parameter.
        if (!(secondaryClick && GetControlFlag(CanAttachToMIDI))) {
            if (fValueChangedByDrag) {
                // With a step of 0 the loop below still calls the MouseUp offsets, but they add
                // nothing to the value reached by the drag.
                fMouseUpStep = 0.0;
                fValueChangedByDrag = false;
            }
            const ZCParamRegistrationData* drag = firstDragRegistration();
            if (drag != nullptr && drag->GetRegisterInfo().dragDropValues.group != -1) {
                fDragRunning = false;
                // The drop needs the drag fields in the event, so they are cleared only
                // afterwards.
                if (fOwner != nullptr) chain = fOwner->DragDropStop(event);
                SetDragFields(event, nullptr);
                // After a drag and drop the cursor is released where the mouse is now, not where
                // it was pressed.
                fReleasePosition = event.GetMouseLocation();
            }
            chain = Join(chain, MouseUpSelf(event));
            // The event gets the position before the offset is taken off; the subtraction below
            // changes only the member.
            event.SetCursorReleaseLocation(fReleasePosition);
            const Point offset = event.GetDragOffset();
            // With a release position of h 120 and a drag offset of 20 the member ends at h 100.
            fReleasePosition = {short(fReleasePosition.h - offset.h), short(fReleasePosition.v - offset.v)};
            // Without fClickOnlyInside a release anywhere counts as a click.
            const bool inside = !fClickOnlyInside || IsInside(event.GetMouseLocation());
            for (ZCParamRegistrationData& registration : GetRegistrations()) {
                // Runs for a release outside the control too, since the drag is over in any case.
                registration.FinishDragParam();
                if (inside)
                    chain = Join(chain, registration.OffsetParamValue(fMouseUpStep, T::MouseUp, event.GetKeyModifiers()));
            }
        }
    }
    fIgnoreNextMouseUp = false;
    return chain;
}

ZCGUIControl::Buffer* ZCGUIControl::MouseUpSelf(Event& event) {
    (void)event;
    return nullptr;
}

// Wheel and draw.

ZCGUIControl::Buffer* ZCGUIControl::wheelStep(ZCParamRegistrationData& registration, double delta, ERegisterType type,
                                              const bool* modifiers) {
    // Takes the plain step when it changes the real-world value. Otherwise it moves on to the next
    // value that differs, so a small wheel turn on a coarse parameter still has an effect.
    return registration.DoesNewStateChangeRealWorld(delta, type, modifiers)
               ? registration.OffsetParamValue(delta, type, modifiers)
               : registration.OffsetParamValueToNextDifferentValue(delta, type, modifiers);
}

ZCGUIControl::Buffer* ZCGUIControl::MouseWheel(Event& event, double dx, double dy, ZURect<double>& valueRange) {
    AssertGUIThread();
    SetMouseDownOnHover();
    // The wheel has no press and release of its own, so this method touches before the changes and
    // calls Release() after them.
    touchMatching(event.GetKeyModifiers());
    dx *= fDragFactor;
    dy *= fDragFactor;
    const ModifiersWithoutPrimary modifiers(event);
    // One registration with the flag blocks this axis for all of them. Scroll and zoom types are
    // not affected.
    const bool vertical = !hasAnyRegistrationFlag(T::NoMouseWheelVertical);
    const bool horizontal = !hasAnyRegistrationFlag(T::NoMouseWheelHorizontal);
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        const PrimaryCleared cleared(registration);
        // Ends any drag state of the parameter before the wheel steps are applied.
        registration.FinishDragParam();
        if (vertical) chain = Join(chain, wheelStep(registration, dy, T::MouseVertical, modifiers.keys));
        if (horizontal) chain = Join(chain, wheelStep(registration, dx, T::MouseHorizontal, modifiers.keys));
        // The same deltas are offered under every type, and each call passes its type so that the
        // registration can tell whether it is meant.
        chain = Join(chain, wheelStep(registration, dx, T::ScrollX, modifiers.keys));
        chain = Join(chain, wheelStep(registration, dy, T::ScrollY, modifiers.keys));
        chain = Join(chain, wheelStep(registration, dx, T::ZoomX, modifiers.keys));
        chain = Join(chain, wheelStep(registration, dy, T::ZoomY, modifiers.keys));
    }
    chain = Join(chain, MouseWheelSelf(event, valueRange, dx, dy));
    // Has to stay behind MouseWheelSelf(), so that changes made there fall inside the gesture too.
    Release();
    return chain;
}

ZCGUIControl::Buffer* ZCGUIControl::MouseWheelSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) {
    (void)event;
    (void)valueRange;
    (void)dx;
    (void)dy;
    return nullptr;
}

// Wraps MouseDrawSelf() in a complete gesture of touch and release, as the wheel does, and leaves
// the values to the override.
ZCGUIControl::Buffer* ZCGUIControl::MouseDraw(Event& event, double dx, double dy, ZURect<double>& valueRange) {
    AssertGUIThread();
    SetMouseDownOnHover();
    touchMatching(event.GetKeyModifiers());
    Buffer* chain = MouseDrawSelf(event, valueRange, dx, dy);
    Release();
    return chain;
}

ZCGUIControl::Buffer* ZCGUIControl::MouseDrawSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) {
    (void)event;
    (void)valueRange;
    (void)dx;
    (void)dy;
    return nullptr;
}

ZCGUIControl::Buffer* ZCGUIControl::MouseOver(Event& event, bool entering, bool out) {
    ChangeCursor(event, entering, out);
    // Any call that is not an entry clears the hover, whatever the value of out.
    if (entering) SetMouseHover();
    else ClearMouseHover();
    return MouseOverSelf(event, entering, out);
}

void ZCGUIControl::ChangeCursor(Event& event, bool entering, bool out) {
    // The view layer of this platform has no cursor to change.
    (void)event;
    (void)entering;
    (void)out;
}

ZCGUIControl::Buffer* ZCGUIControl::MouseOverSelf(Event& event, bool entering, bool out) {
    (void)event;
    (void)entering;
    (void)out;
    return nullptr;
}

// Touch.

ZCGUIControl::Buffer* ZCGUIControl::TouchDown(Event& event, ZURect<double>& valueRange, bool& track) {
    // The ignore flag is meant for mouse presses, and clearing it first makes sure that a touch is
    // handled.
    fIgnoreNextMouseDown = false;
    Buffer* chain = MouseDown(event, valueRange, track);
    // When the event has a menu reference, the press is completed at once by a release.
    if (event.GetMenuRef() != nullptr) chain = Join(chain, MouseUp(event));
    return chain;
}

ZCGUIControl::Buffer* ZCGUIControl::TouchDrag(Event& event, double dx, double dy, ZURect<double>& valueRange) {
    return MouseDrag(event, dx, dy, valueRange);
}

ZCGUIControl::Buffer* ZCGUIControl::TouchUp(Event& event) {
    // Clears the flag as TouchDown does, so the release is handled.
    fIgnoreNextMouseUp = false;
    return MouseUp(event);
}

ZCGUIControl::Buffer* ZCGUIControl::TouchPinchGesture(double horizontal, double vertical) {
    AssertGUIThread();
    // Touches before any value changes. No Release() follows here, so the touch is still open when
    // the method returns.
    Touch();
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        if (!registration.GetRegisterFlag(T::TouchPinchHorizontal)) continue;
        chain = Join(chain, registration.OffsetParamValue(vertical, T::TouchPinchVertical));
        chain = Join(chain, registration.OffsetParamValue(horizontal, T::TouchPinchHorizontal));
    }
    return chain;
}

// Keys.

ZCGUIControl::Buffer* ZCGUIControl::HandleKeyEvent(Event& event, bool& handled, bool& changed) {
    AssertGUIThread();
    // Only changed is reset here; handled is raised but never lowered, so the caller has to set it
    // beforehand.
    changed = false;
    const int key = event.GetKeyCode();
    const bool* modifiers = event.GetKeyModifiers();
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        // The value doubles as the mark for no change: if neither key test below applies, next
        // stays equal and the registration is skipped.
        const double current = registration.GetValue();
        double next = current;
        // Press and release types count as vertical, so the vertical keys also work on controls
        // that react to clicks.
        const bool verticalKind = registration.IsRegisteredToType(T::MouseVertical, modifiers) ||
                                  registration.IsRegisteredToType(T::MouseDown, modifiers) ||
                                  registration.IsRegisteredToType(T::MouseUp, modifiers);
        const bool horizontalKind = registration.IsRegisteredToType(T::MouseHorizontal, modifiers);
        // Keys 7 and 10 raise the value and 8 and 9 lower it. The step leads to the next differing
        // state, with fDragFactor giving size and direction.
        if ((key == 7 || key == 8) && verticalKind)
            next = current + registration.OffsetToNextDifferentState(key == 7 ? fDragFactor : -fDragFactor);
        if ((key == 9 || key == 10) && horizontalKind)
            next = current + registration.OffsetToNextDifferentState(key == 10 ? fDragFactor : -fDragFactor);
        // These keys count as handled even when the value cannot move or the registration is of
        // another kind.
        if (key >= 7 && key <= 10) handled = true;
        if (next == current) continue;
        // Touched only when there is a real change, and before the value is set.
        registration.Touch();
        handled = true;
        changed = true;
        SetKeyOnHover();
        chain = Join(chain, registration.SetParamValue(next, T::None));
    }
    return Join(chain, KeySelf(event, handled));
}

ZCGUIControl::Buffer* ZCGUIControl::KeySelf(Event& event, bool& handled) {
    (void)event;
    (void)handled;
    return nullptr;
}

// Typed values.

bool ZCGUIControl::CanEnterText() const {
    // Needs the flag and at least one value window.
    return GetControlFlag(ReciveTextEntery) &&
           std::any_of(GetRegistrations().begin(), GetRegistrations().end(),
                       [](const ZCParamRegistrationData& r) { return r.GetValueWin() != nullptr; });
}

ZCGUIControl::Buffer* ZCGUIControl::EnterText(const char* text, int& result) {
    AssertGUIThread();
    // Without registrations result is left as the caller set it.
    return GetRegistrations().empty() ? nullptr : EnterTextSelf(text, result);
}

ZCGUIControl::Buffer* ZCGUIControl::EnterTextSelf(const char* text, int& result) {
    Touch();
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        cALGORITHM* algorithm = registration.GetAlgorithm();
        // The index has to be below the algorithm's parameter count, which also keeps an
        // unassigned registration out if its index is too large.
        if (DisplayOnly(registration) || algorithm == nullptr || registration.GetParamIndex() >= algorithm->GetNumParams())
            continue;
        // Every registration gets the same text, and all calls write to the same result.
        chain = Join(chain, algorithm->UpdateParamFromText(registration.GetParamIndex(), text, result));
    }
    Release();
    return chain;
}

// Mouse deltas.

double ZCGUIControl::ConvertMouseDeltaFromPixelsToState(double pixels, double& remainder, std::size_t index,
                                                         int16_t range) const {
    // An index outside the list means no movement, and the remainder stays as it is.
    if (index >= GetRegistrations().size()) return 0.0;
    const ZCParamRegistrationData copy = GetRegistrations()[index];
    const double step = copy.UpdateMouseDeltaStep(pixels);
    if (copy.IsActiveControllerParameterDiscrete()) {
        // Movement too small for a whole unit is kept in remainder and added next time. A total of
        // 2.5 times kDiscreteDragUnits gives 2 states and leaves half a unit.
        const double total = step + remainder;
        // Truncation goes toward zero, so both directions behave alike: -2.5 units give -2 states
        // and leave minus half a unit.
        const double units = std::trunc(total / kDiscreteDragUnits);
        remainder = total - kDiscreteDragUnits * units;
        return units * copy.GetActiveControllerParameterStateStep();
    }
    // Large continuous steps are scaled by the range instead of the state step: a step of 3 with
    // range 500 gives 6. A range of 0 gives no movement, which avoids the division by zero.
    if (std::fabs(step) > 2.0) return range != 0 ? step * 1000.0 / range : 0.0;
    return step * copy.GetActiveControllerParameterStateStep();
}

// The two axes may come from different registrations, so a control with one parameter per axis
// counts as having both.
void ZCGUIControl::GetControllerAxes(bool& vertical, bool& horizontal) const {
    vertical = hasAnyRegistrationFlag(T::MouseVertical);
    horizontal = hasAnyRegistrationFlag(T::MouseHorizontal);
}

bool ZCGUIControl::IsControllerOnTwoAxes() const {
    bool vertical = false;
    bool horizontal = false;
    GetControllerAxes(vertical, horizontal);
    return vertical && horizontal;
}

bool ZCGUIControl::DoesControlSupportHighPrecision(bool allowTwoAxes) const {
    // One discrete parameter on a mouse axis rules out high precision for the whole control.
    for (const ZCParamRegistrationData& registration : GetRegistrations())
        if (registration.IsActiveControllerParameterDiscrete() &&
            (registration.GetRegisterFlag(T::MouseVertical) || registration.GetRegisterFlag(T::MouseHorizontal)))
            return false;
    bool vertical = false;
    bool horizontal = false;
    GetControllerAxes(vertical, horizontal);
    // With both axes present the caller has to allow it; without any axis the answer is false in
    // either case.
    if (!allowTwoAxes && vertical && horizontal) return false;
    return vertical || horizontal;
}

// The vertical difference is taken the other way round, b minus a. Each delta is multiplied by its
// own size up to 4, so slow moves stay fine: 3 becomes 9, -3 becomes -9 and 10 becomes 40.
std::pair<double, double> ZCGUIControl::GetTouchDelta(Point a, Point b) const {
    const double dx = double(a.h - b.h);
    const double dy = double(b.v - a.v);
    return {std::min(std::fabs(dx), 4.0) * dx, std::min(std::fabs(dy), 4.0) * dy};
}

// A null array counts as no key pressed. Otherwise it must have kModifierCount entries.
bool ZCGUIControl::AreAnyModifiersPressed(const bool* modifiers) {
    return modifiers != nullptr && std::any_of(modifiers, modifiers + kModifierCount, [](bool on) { return on; });
}

// Hit tests.

bool ZCGUIControl::IsPointInsideSelf(Point point, const Event* event) {
    (void)event;
    // The event plays no part in this default; the hit depends on the point alone.
    return IsInside(point);
}

// Tests the control's own area first, then the value and image windows, which may lie outside it.
bool ZCGUIControl::IsInside(Point point) {
    if (InHalfOpen(GetDrawableRect(), point)) {
        // Mask pixels are counted from the control, so the point has to be converted before the
        // masks are read.
        const Point relative = CalcRelativeClickPoint(point);
        // Without an alpha mask the whole rectangle is a hit.
        if (!IsTransparent(fAlphaSelection, relative)) return true;
        // Scale marks can make a transparent pixel clickable, but only with a mask loaded; a
        // missing mask must not count as opaque here.
        if (GetControlFlag(JumpToScaleMarks) && fScaleMarksMask.GetResID() != ZCBaseImage::kNoResID &&
            !fScaleMarksMask.IsPixelTransparent(relative))
            return true;
    }
    // Despite its name, the flag leaves out the image windows as well as the text windows.
    if (GetControlFlag(IgnoreMouseOnTextWin)) return false;
    for (const ZCParamRegistrationData& registration : GetRegistrations()) {
        if (registration.GetValueWin() != nullptr && InHalfOpen(registration.GetValueWin()->GetDrawableRect(), point))
            return true;
        const Rect& image = registration.GetBitmapWin();
        // An image window equal to the control's rectangle is skipped. It would otherwise turn
        // every point that the alpha mask has just rejected into a hit.
        if (!image.IsEmpty() && !(image == GetDrawableRect()) && InHalfOpen(image, point)) return true;
    }
    return false;
}

// Controls that refuse multiple selection are never caught by a selection rectangle.
bool ZCGUIControl::DoYouIntersect(const Rect& rect, const Event* event) {
    if (GetSelectableFlag(eNoMultipleSelection)) return false;
    return DoYouIntersectSelf(rect, event);
}

bool ZCGUIControl::DoYouIntersectSelf(const Rect& rect, const Event* event) {
    (void)event;
    // The rectangles are compared first because the pixel search is the costly part. Without a
    // mask, overlapping is enough.
    if (Overlap(rect, GetDrawableRect()) &&
        (fAlphaSelection.GetResID() == ZCBaseImage::kNoResID || AnalyzeIfSelectRectTouchesAlphaSelection(rect, nullptr)))
        return true;
    if (GetControlFlag(IgnoreMouseOnTextWin)) return false;
    for (const ZCParamRegistrationData& registration : GetRegistrations()) {
        if (registration.GetValueWin() != nullptr && Overlap(rect, registration.GetValueWin()->GetDrawableRect()))
            return true;
        // Unlike IsInside, this accepts an image window that covers the whole control.
        if (!registration.GetBitmapWin().IsEmpty() && Overlap(rect, registration.GetBitmapWin())) return true;
    }
    return false;
}

bool ZCGUIControl::AnalyzeIfSelectRectTouchesAlphaSelection(const Rect& rect, const Rect* controlRect) {
    const Rect own = GetRectSelf(controlRect);
    // The common part of both rectangles. A selection from left 120 to right 200 over a control
    // from 100 to 150 leaves 120 to 150, which is 20 to 50 in mask coordinates.
    const Rect cut{std::max(rect.top, own.top), std::max(rect.left, own.left), std::min(rect.bottom, own.bottom),
                   std::min(rect.right, own.right)};
    if (cut.IsEmpty()) return false;
    const Rect relative{short(cut.top - own.top), short(cut.left - own.left), short(cut.bottom - own.top),
                        short(cut.right - own.left)};
    // The opaque pixel found last is tried first, so a selection rectangle that keeps growing over
    // the control rarely needs the full search. It is not looked up in the mask again.
    if (InHalfOpen(relative, fLastOpaquePixel)) return true;
    // Goes through the common part column by column and stops at the first opaque pixel. A wholly
    // transparent part costs a look at every pixel.
    for (short x = relative.left; x < relative.right; ++x)
        for (short y = relative.top; y < relative.bottom; ++y)
            if (!IsTransparent(fAlphaSelection, {x, y})) {
                fLastOpaquePixel = {x, y};
                return true;
            }
    return false;
}

} // namespace qrQuarviV12_6_0_140
