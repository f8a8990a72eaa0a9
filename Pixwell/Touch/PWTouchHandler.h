#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Pixwell/Touch/PWGeometry.h"
#include "platform/Sync.h"

namespace platform {
struct Touch;
}

namespace tonaro {

class PWTouch;

/** The set of active touches, owned by the scene root. Every operation holds the touch
    lock while it reads or changes the set (any thread). */
class PWTouchHandler final {
public:
    using Touches = std::vector<std::shared_ptr<PWTouch>>;

    PWTouchHandler();

    /** A new record of the touch, added to the set. */
    std::shared_ptr<PWTouch> createTouchForUITouch(const platform::Touch& touch);
    /** Updates the newest record of the touch and returns it; nullptr when there is none. */
    std::shared_ptr<PWTouch> updateTouchWithUITouch(const platform::Touch& touch);
    void removeTouch(const std::shared_ptr<PWTouch>& touch);
    void removeAllTouches();
    /** Removes every record whose flag is 0. */
    void removeAllNoneFlaggedTouches();

    /** pos of one record; (0, 0) when there is none. */
    CGPoint getFirstTouchPoint() const;
    std::vector<CGPoint> getAllTouchPoints() const;
    Touches getTouchesWithStartPosInRect(const CGRect& rect) const;
    Touches getTouchesWithPosInRect(const CGRect& rect) const;
    uint8_t getTouchCount() const;
    uint8_t getTouchCountWithStartPosInRect(const CGRect& rect) const;
    uint8_t getTouchCountWithPosInRect(const CGRect& rect) const;

    // Two-finger gestures with the first other record whose pos lies in the rectangle

    /** Growth of the x and y finger distances since the previous update; (0, 0) alone. */
    CGPoint getDistanceChangeFromTouch(const PWTouch& touch, const CGRect& rect) const;
    /** Midpoint of the two positions; (0, 0) alone. */
    CGPoint getCenterOfTouch(const PWTouch& touch, const CGRect& rect) const;

private:
    static constexpr size_t kInitialCapacity = 10;

    const PWTouch* otherTouchInRect(const PWTouch& touch, const CGRect& rect) const;

    mutable platform::Semaphore touchesLock_{1};
    Touches touches_; // guarded by touchesLock_
};

} // namespace tonaro
