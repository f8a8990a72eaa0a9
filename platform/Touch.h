#pragma once
// Touches as the views receive them.

#include <cstdint>

#include "platform/Geometry.h"

namespace platform {

class View;

enum class TouchPhase : int64_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

/** One finger (or the mouse) while it touches; locations in the view's points, origin
    top-left. The object stays the same from began to ended. */
struct Touch {
    /** Stable while the touch lasts; its low 32 bits identify it. */
    uint64_t hash = 0;
    TouchPhase phase = TouchPhase::Began;
    CGPoint location;
    CGPoint previousLocation;
    /** Seconds on the monotonic clock. */
    double timestamp = 0;
    View* view = nullptr;
};

} // namespace platform
