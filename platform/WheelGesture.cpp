/*
 * Simulates two fingers from wheel turns. turn() picks the gesture kind, puts the fingers down if
 * they are up, moves them and returns the changes in the order a touch screen would report them.
 * lift() ends the gesture, and the caller has to call it once the wheel rests, since no timer runs
 * here.
 */
#include "platform/WheelGesture.h"

namespace platform {

WheelGesture::Kind WheelGesture::kindOf(double x, double y, bool shift, bool ctrl) {
    if (ctrl) return Kind::Pinch;
    // A diagonal turn such as (3, -1) without modifiers stays vertical; only a purely sideways one
    // slides horizontally.
    if (shift || (x != 0 && y == 0)) return Kind::HorizontalSlide;
    return Kind::VerticalSlide;
}

std::vector<WheelGesture::FingerChange> WheelGesture::fingers(TouchPhase phase) const {
    return {{kFirstFingerId, phase, first_}, {kSecondFingerId, phase, second_}};
}

std::vector<WheelGesture::FingerChange> WheelGesture::turn(CGPoint pointer, double x, double y, bool shift,
                                                           bool ctrl, double now) {
    const Kind kind = kindOf(x, y, shift, ctrl);
    std::vector<FingerChange> changes;
    // The forced lift clears active_, so the block below starts the new gesture in the same call:
    // Ended, Began, then Moved.
    if (active_ && kind != kind_) changes = lift(now, true);
    if (!active_) {
        active_ = true;
        kind_ = kind;
        const double half = kind == Kind::Pinch ? kPinchHalfSpread : kSlideHalfSpread;
        first_ = {pointer.x - half, pointer.y};
        second_ = {pointer.x + half, pointer.y};
        const std::vector<FingerChange> down = fingers(TouchPhase::Began);
        changes.insert(changes.end(), down.begin(), down.end());
    }
    lastTurn_ = now;
    // A touch screen's content follows the fingers: turning the wheel away from the user
    // shows what lies above, so the fingers move down.
    switch (kind_) {
    case Kind::VerticalSlide:
        first_.y += y * kPointsPerNotch;
        second_.y += y * kPointsPerNotch;
        break;
    case Kind::HorizontalSlide: {
        // A sideways notch x = 1 moves the fingers 40 points left; with Shift and x = 0, y = 1
        // moves them 40 right.
        const double dx = (x != 0 ? -x : y) * kPointsPerNotch;
        first_.x += dx;
        second_.x += dx;
        break;
    }
    case Kind::Pinch: {
        // Each finger takes half the travel: y = -1 gives -20, so the distance shrinks 200, 160,
        // 120, 80. A fourth notch would leave 40, under the minimum of 60, and is dropped whole.
        const double apart = (y != 0 ? y : x) * kPointsPerNotch / 2;
        // The fingers never come closer than a two-finger zoom needs.
        if (second_.x - first_.x + 2 * apart < 2 * kPinchMinHalfSpread) break;
        first_.x -= apart;
        second_.x += apart;
        break;
    }
    }
    const std::vector<FingerChange> moved = fingers(TouchPhase::Moved);
    changes.insert(changes.end(), moved.begin(), moved.end());
    return changes;
}

std::vector<WheelGesture::FingerChange> WheelGesture::lift(double now, bool force) {
    if (!active_ || (!force && now - lastTurn_ < kRestSeconds)) return {};
    active_ = false;
    return fingers(TouchPhase::Ended);
}

} // namespace platform
