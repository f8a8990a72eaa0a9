#pragma once
// The mouse wheel as the gestures of a touch screen.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Touch.h"

namespace platform {

/** Turns turns of the mouse wheel into two fingers at the pointer: they slide (vertically;
    horizontally with Shift or a sideways wheel) or, with Ctrl, pinch apart (wheel up) or
    together. The fingers stay down while the wheel turns and lift once it has rested for
    kRestSeconds, when the kind of gesture changes or when a mouse button is pressed.
    Locations are window points, origin top-left. Main thread. */
class WheelGesture final {
public:
    /** Finger travel per notch of the wheel. */
    static constexpr double kPointsPerNotch = 40;
    /** Half the distance between the two fingers of a slide; apart enough to count as a
        two-finger gesture, close enough to start inside one view. */
    static constexpr double kSlideHalfSpread = 40;
    /** Half the distance at which a pinch starts, and the least it closes to. */
    static constexpr double kPinchHalfSpread = 100;
    static constexpr double kPinchMinHalfSpread = 30;
    static constexpr double kRestSeconds = 0.15;
    /** Identifiers of the two fingers. */
    static constexpr uint64_t kFirstFingerId = 0x776865656c31ull;
    static constexpr uint64_t kSecondFingerId = 0x776865656c32ull;

    enum class Kind { VerticalSlide, HorizontalSlide, Pinch };

    /** One finger's change, as a touch event would bring it. */
    struct FingerChange {
        uint64_t id;
        TouchPhase phase;
        CGPoint location;
    };

    /** The gesture that a wheel turn of (x, y) notches with these modifiers makes; positive y
        turns the wheel away from the user, positive x to the right. */
    static Kind kindOf(double x, double y, bool shift, bool ctrl);

    /** A turn of the wheel at `pointer` at time `now` (seconds): the finger changes it makes,
        a lift of the fingers of another gesture first. */
    std::vector<FingerChange> turn(CGPoint pointer, double x, double y, bool shift, bool ctrl, double now);
    /** Lifts the fingers when the wheel has rested long enough, or at once with `force`. */
    std::vector<FingerChange> lift(double now, bool force);
    /** The fingers are down. */
    bool active() const { return active_; }
    /** When the resting wheel lifts its fingers (seconds, as `now`); none while they are up. */
    std::optional<double> liftDue() const {
        if (!active_) return std::nullopt;
        return lastTurn_ + kRestSeconds;
    }

private:
    std::vector<FingerChange> fingers(TouchPhase phase) const;

    bool active_ = false;
    Kind kind_ = Kind::VerticalSlide;
    CGPoint first_{0, 0};
    CGPoint second_{0, 0};
    double lastTurn_ = 0;
};

} // namespace platform
