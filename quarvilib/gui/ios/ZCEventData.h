#pragma once
// One mouse, wheel, key, drop or touch event as the GUI's dispatch sees it.

#include <array>
#include <cstdint>

#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

struct ZSPluginView;

using ZEKeyCode = int32_t;
using ZEMouseWheel = int32_t;

enum ZEModifier { ePrimaryKey = 0, eSecondaryKey = 1, eShiftKey = 2, eAltKey = 3, eNoModifier = -1 };
enum ZEMouseButton { ePrimaryButton = 0, eMiddleButton = 1, eSecondaryButton = 2 };
enum ZEClickCount { eNoClick = 0, eSingleClick = 1, eDoubleClick = 2, eTouchDown = 4, eTouchFurther = 5 };

/** The point that stands for no location. */
inline constexpr ZCPoint2D<short> kIllegalMousePoint{0x7fff, 0x7fff};

/** Refilled for every event by the GUI that owns it; controls read it through the accessors.
    Coordinates are in view points; 16-bit arithmetic wraps around. */
class ZCEventData {
public:
    using Point = ZCPoint2D<short>;
    static constexpr int kModifierCount = 4;
    static constexpr int kButtonCount = 3;
    static constexpr ZEMouseWheel kDefaultWheelAxis = 2;

    ZCEventData() { Reset(); }
    virtual ~ZCEventData() = default;

    void SetMouseDownLocation(Point p) { mouseDownLocation_ = p; }
    Point GetMouseDownLocation() const { return mouseDownLocation_; }
    void SetCursorReleaseLocation(Point p) { cursorReleaseLocation_ = p; }
    Point GetCursorReleaseLocation() const { return cursorReleaseLocation_; }
    /** The current location becomes the old one, the point the current one. */
    void SetMouseLocation(Point p) {
        mouseOldLocation_ = mouseLocation_;
        mouseLocation_ = p;
    }
    Point GetMouseLocation() const { return mouseLocation_; }
    void SetMouseOldLocation(Point p) { mouseOldLocation_ = p; }
    Point GetMouseOldLocation() const { return mouseOldLocation_; }
    void SetMouseDelta(Point p) { mouseDelta_ = p; }
    Point GetMouseDelta() const { return mouseDelta_; }
    /** Delta since the old location, y counted upward; then the old location catches up. */
    void CalcMouseDelta();
    Point GetMouseDistanceFromDragStart() const;

    void SetParentOffset(Point p) { parentOffset_ = p; }
    Point GetParentOffset() const { return parentOffset_; }
    void SetDragOffset(Point p) { dragOffset_ = p; }
    Point GetDragOffset() const { return dragOffset_; }

    void SetMouseWheelAxis(ZEMouseWheel axis) { wheelAxis_ = axis; }
    ZEMouseWheel GetMouseWheelAxis() const { return wheelAxis_; }
    /** The wheel delta and the touch id share one member. */
    void SetMouseWheelDelta(int delta) { wheelDeltaOrTouchId_ = delta; }
    int GetMouseWheelDelta() const { return wheelDeltaOrTouchId_; }
    void SetTouchEventID(int id) { wheelDeltaOrTouchId_ = id; }
    int GetTouchEventID() const { return wheelDeltaOrTouchId_; }

    void SetMouseButtonPressed(ZEMouseButton button, bool pressed) { buttons_[button] = pressed; }
    const bool* GetMouseButtonPressed() const { return buttons_.data(); }
    void ResetMouseButtonState() { buttons_.fill(false); }

    /** eNoModifier is ignored. */
    void SetKeyModifier(ZEModifier modifier, bool on);
    void SetAllKeyModifiers(const bool* modifiers);
    void GetAllKeyModifiers(bool* modifiers) const;
    const bool* GetKeyModifiers() const { return modifiers_.data(); }
    bool CompareKeyModifiers(const bool* modifiers) const;
    /** There is no keyboard state to read on this platform: all four become false. */
    void UpdateKeyModifiersStateFromSys() { modifiers_.fill(false); }

    void SetKeyChar(char c) { keyChar_ = c; }
    int GetKeyChar() const { return keyChar_; }
    void SetKeyCode(ZEKeyCode code) { keyCode_ = code; }
    ZEKeyCode GetKeyCode() const { return keyCode_; }
    void SetMouseClickCount(ZEClickCount count) { clickCount_ = count; }
    ZEClickCount GetMouseClickCount() const { return clickCount_; }
    void SetMenuRef(void* menu) { menuRef_ = menu; }
    void* GetMenuRef() const { return menuRef_; }

    /** Clears the event's own state; the view rectangle, the other-window block, the mouse-down
        location, the parent and drag offsets and the drag fields stay. */
    void Reset();
    /** Scales the view rectangle and the locations (the mouse-down one only when asked),
        truncating toward zero; the scale becomes s. */
    void ScaleEventData(double s, bool alsoDownLocation);
    /** Moves the locations and the view rectangle by d. */
    void Translate(const ZCPoint2D<short>& d);

    ZURect<short> fViewRect;
    std::array<uint64_t, 4> fOtherWindowDragBlock{};
    ZSPluginView* fParentView = nullptr;
    double fScale = 1.0;
    int32_t fDropPending = 0;
    Utils::ZCStMemObj fDropData;
    bool fNoAdjust = false;
    bool fConsumed = false;
    bool fComingFromOtherWindow = false;
    int32_t fDragSource[2] = {-1, -1};
    Point fDragStartLocation{-1, -1};
    /** Set by a control that showed a popup menu for the event. */
    bool fPopupShown = false;

private:
    Point mouseDownLocation_;
    Point cursorReleaseLocation_;
    Point mouseLocation_;
    Point mouseOldLocation_;
    Point parentOffset_;
    Point mouseDelta_;
    Point dragOffset_;
    int32_t wheelDeltaOrTouchId_ = 0;
    ZEMouseWheel wheelAxis_ = kDefaultWheelAxis;
    char keyChar_ = 0;
    ZEKeyCode keyCode_ = 0;
    ZEClickCount clickCount_ = eNoClick;
    std::array<bool, kModifierCount> modifiers_{};
    void* menuRef_ = nullptr;
    std::array<bool, kButtonCount> buttons_{};
};

} // namespace qrQuarviV12_6_0_140::PluginViewManager
