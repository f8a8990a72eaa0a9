/*
 * Checks how turns of a mouse wheel become the touches of two fingers. A first turn puts both
 * fingers down around the pointer and moves them, later turns of the same kind move them on from
 * where they are, and a rest or a change of modifier lifts them. The gesture keeps its fingers
 * between calls, so the tests pass in rising times and depend on the order of the calls.
 */
#include "platform/WheelGesture.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

using Change = WheelGesture::FingerChange;
constexpr double kNotch = WheelGesture::kPointsPerNotch;

// A missing change is recorded as a failure without stopping the test, and the origin is returned
// so that the remaining checks still run.
CGPoint locationOf(const std::vector<Change>& changes, uint64_t id, TouchPhase phase) {
    for (const Change& c : changes)
        if (c.id == id && c.phase == phase) return c.location;
    ADD_FAILURE() << "no change of finger " << id << " in phase " << int(phase);
    return {};
}

TEST(WheelGesture, ATurnPutsTwoFingersDownAtThePointerAndMovesThemAsATouchScreenWould) {
    struct Case {
        const char* what;
        double x, y;
        bool shift, ctrl;
        double half;       // half spread at the start
        CGPoint moveFirst; // how the first finger moves
        CGPoint moveSecond;
    };
    const double slide = WheelGesture::kSlideHalfSpread, pinch = WheelGesture::kPinchHalfSpread;
    // A slide moves both fingers by the full distance, so y = -2 gives -2 * kNotch for each. A
    // pinch gives each finger half a notch in opposite directions, so the spread changes by one
    // whole notch.
    const Case cases[] = {
        {"wheel away: fingers slide down", 0, 1, false, false, slide, {0, kNotch}, {0, kNotch}},
        {"wheel towards: fingers slide up", 0, -2, false, false, slide, {0, -2 * kNotch}, {0, -2 * kNotch}},
        {"shift, wheel towards: fingers slide left", 0, -1, true, false, slide, {-kNotch, 0}, {-kNotch, 0}},
        {"sideways wheel right: fingers slide left", 1, 0, false, false, slide, {-kNotch, 0}, {-kNotch, 0}},
        {"ctrl, wheel away: fingers pinch apart",
         0,
         1,
         false,
         true,
         pinch,
         {-kNotch / 2, 0},
         {kNotch / 2, 0}},
        {"ctrl, wheel towards: fingers pinch together",
         0,
         -1,
         false,
         true,
         pinch,
         {kNotch / 2, 0},
         {-kNotch / 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs a fresh gesture, because fingers left down by the case before would
        // yield moves or lifts instead of a clean start.
        WheelGesture wheel;
        const CGPoint pointer{500, 300};
        const std::vector<Change> changes = wheel.turn(pointer, c.x, c.y, c.shift, c.ctrl, 1.0);
        // Two fingers going down and two moves make four changes.
        ASSERT_EQ(changes.size(), 4u);
        EXPECT_TRUE(wheel.active());
        const CGPoint down1 = locationOf(changes, WheelGesture::kFirstFingerId, TouchPhase::Began);
        const CGPoint down2 = locationOf(changes, WheelGesture::kSecondFingerId, TouchPhase::Began);
        EXPECT_EQ(down1, (CGPoint{pointer.x - c.half, pointer.y}));
        EXPECT_EQ(down2, (CGPoint{pointer.x + c.half, pointer.y}));
        const CGPoint moved1 = locationOf(changes, WheelGesture::kFirstFingerId, TouchPhase::Moved);
        const CGPoint moved2 = locationOf(changes, WheelGesture::kSecondFingerId, TouchPhase::Moved);
        EXPECT_EQ(moved1, (CGPoint{down1.x + c.moveFirst.x, down1.y + c.moveFirst.y}));
        EXPECT_EQ(moved2, (CGPoint{down2.x + c.moveSecond.x, down2.y + c.moveSecond.y}));
    }
}

TEST(WheelGesture, FingersStayDownWhileTheWheelTurnsAndLiftWhenItRestsOrTheGestureChanges) {
    WheelGesture wheel;
    wheel.turn({100, 100}, 0, 1, false, false, 1.0);
    // The next turn only moves the fingers on.
    const std::vector<Change> next = wheel.turn({130, 100}, 0, 1, false, false, 1.05);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].phase, TouchPhase::Moved);
    // The pointer has gone to x = 130, but the finger still counts from x = 100, where the gesture
    // began. Its y holds both notches, the one from the first turn included.
    EXPECT_EQ(next[0].location, (CGPoint{100 - WheelGesture::kSlideHalfSpread, 100 + 2 * kNotch}));
    EXPECT_TRUE(wheel.lift(1.05 + WheelGesture::kRestSeconds / 2, false).empty()) << "still turning";

    // Shift makes another gesture: the slide ends where it was, a new one starts at the pointer.
    const std::vector<Change> other = wheel.turn({300, 200}, 0, 1, true, false, 1.1);
    // Six changes are two lifts, two touches and two moves. The lifts must come first, because the
    // new gesture uses the same finger ids again.
    ASSERT_EQ(other.size(), 6u);
    EXPECT_EQ(other[0].phase, TouchPhase::Ended);
    EXPECT_EQ(other[1].phase, TouchPhase::Ended);
    EXPECT_EQ(other[0].location, next[0].location);
    EXPECT_EQ(other[2].phase, TouchPhase::Began);
    EXPECT_EQ(other[2].location, (CGPoint{300 - WheelGesture::kSlideHalfSpread, 200}));

    // The rest is measured from the latest turn at 1.1, not from the start of the gesture.
    const std::vector<Change> lifted = wheel.lift(1.1 + WheelGesture::kRestSeconds + 0.01, false);
    ASSERT_EQ(lifted.size(), 2u);
    EXPECT_EQ(lifted[1].phase, TouchPhase::Ended);
    EXPECT_FALSE(wheel.active());
    EXPECT_TRUE(wheel.lift(5, true).empty()) << "nothing is down";
}

TEST(WheelGesture, APinchNeverClosesTheFingersBelowTheirLeastSpread) {
    WheelGesture wheel;
    std::vector<Change> changes;
    for (int i = 0; i < 20; ++i)
        changes = wheel.turn({400, 100}, 0, -1, false, true, 1.0 + i * 0.01);
    // The last two changes are the final places of the first and the second finger, so the
    // difference is positive while they have not crossed.
    const double spread = changes.back().location.x - changes[changes.size() - 2].location.x;
    EXPECT_GE(spread, 2 * WheelGesture::kPinchMinHalfSpread);
    // The upper bound shows that the pinch really came within one notch of the limit. The lower
    // bound alone would also pass if the fingers had hardly moved.
    EXPECT_LT(spread, 2 * WheelGesture::kPinchMinHalfSpread + kNotch);
}

} // namespace
} // namespace platform
