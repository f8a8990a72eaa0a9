#include "quarvilib/gui/ios/ZCEventData.h"

#include <algorithm>

namespace qrQuarviV12_6_0_140::PluginViewManager {

namespace {

short Wrap(int value) { return static_cast<short>(static_cast<uint16_t>(value)); }

ZCPoint2D<short> Scaled(ZCPoint2D<short> p, double s) { return {short(double(p.h) * s), short(double(p.v) * s)}; }

ZCPoint2D<short> Moved(ZCPoint2D<short> p, ZCPoint2D<short> d) { return {Wrap(p.h + d.h), Wrap(p.v + d.v)}; }

} // namespace

void ZCEventData::CalcMouseDelta() {
    mouseDelta_ = {Wrap(mouseLocation_.h - mouseOldLocation_.h), Wrap(mouseOldLocation_.v - mouseLocation_.v)};
    mouseOldLocation_ = mouseLocation_;
}

ZCEventData::Point ZCEventData::GetMouseDistanceFromDragStart() const {
    return {Wrap(mouseLocation_.h - mouseDownLocation_.h), Wrap(mouseLocation_.v - mouseDownLocation_.v)};
}

void ZCEventData::SetKeyModifier(ZEModifier modifier, bool on) {
    const int index = modifier;
    if (index >= 0 && index < kModifierCount) modifiers_[std::size_t(index)] = on;
}

void ZCEventData::SetAllKeyModifiers(const bool* modifiers) {
    std::copy(modifiers, modifiers + kModifierCount, modifiers_.begin());
}

void ZCEventData::GetAllKeyModifiers(bool* modifiers) const { std::copy(modifiers_.begin(), modifiers_.end(), modifiers); }

bool ZCEventData::CompareKeyModifiers(const bool* modifiers) const {
    return std::equal(modifiers_.begin(), modifiers_.end(), modifiers);
}

void ZCEventData::Reset() {
    mouseDelta_ = {};
    keyChar_ = 0;
    keyCode_ = 0;
    clickCount_ = eNoClick;
    menuRef_ = nullptr;
    fDropPending = 0;
    fParentView = nullptr;
    mouseOldLocation_ = {};
    cursorReleaseLocation_ = {};
    mouseLocation_ = {};
    fDropData.ResizePtr(0);
    wheelDeltaOrTouchId_ = 0;
    wheelAxis_ = kDefaultWheelAxis;
    fScale = 1.0;
    modifiers_.fill(false);
    fNoAdjust = fConsumed = fComingFromOtherWindow = fPopupShown = false;
    buttons_.fill(false);
}

void ZCEventData::ScaleEventData(double s, bool alsoDownLocation) {
    fViewRect.Scale(s);
    mouseOldLocation_ = Scaled(mouseOldLocation_, s);
    cursorReleaseLocation_ = Scaled(cursorReleaseLocation_, s);
    mouseLocation_ = Scaled(mouseLocation_, s);
    if (alsoDownLocation) mouseDownLocation_ = Scaled(mouseDownLocation_, s);
    fScale = s;
}

void ZCEventData::Translate(const ZCPoint2D<short>& d) {
    mouseLocation_ = Moved(mouseLocation_, d);
    mouseOldLocation_ = Moved(mouseOldLocation_, d);
    mouseDownLocation_ = Moved(mouseDownLocation_, d);
    cursorReleaseLocation_ = Moved(cursorReleaseLocation_, d);
    fViewRect.left = Wrap(fViewRect.left + d.h);
    fViewRect.right = Wrap(fViewRect.right + d.h);
    fViewRect.top = Wrap(fViewRect.top + d.v);
    fViewRect.bottom = Wrap(fViewRect.bottom + d.v);
}

} // namespace qrQuarviV12_6_0_140::PluginViewManager
