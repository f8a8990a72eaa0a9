/*
 * Steps a hover state machine through its four states, HOVER_OFF, HOVER_WILL_BE_ON, HOVER_ON and
 * HOVER_WILL_BE_OFF, with a test clock in place of real waiting. With time measuring on, which is
 * the default, a change first enters a waiting state; with it off, SetMouseHover goes straight to
 * HOVER_ON.
 */
#include "quarvilib/gui/events/ZCMouseHover.h"

#include <gtest/gtest.h>

#include "../LibraryClock.h"

using namespace qrQuarviV12_6_0_140;

namespace {
using H = ZCMouseHover;
}

TEST(ZCMouseHover, TheDelayIsStrictAtItsEdge) {
    guitest::LibraryClock clock;
    H hover;
    hover.SetMouseHover();
    EXPECT_EQ(hover.GetHoverState(), H::HOVER_WILL_BE_ON);
    // Exactly one second is not enough; the hover shows only once more than that has passed, here
    // at 1.01 s.
    clock.advanceSeconds(1.0);
    EXPECT_FALSE(hover.GetHoverVisibility());
    clock.advanceMillis(10);
    EXPECT_TRUE(hover.GetHoverVisibility());
    EXPECT_EQ(hover.GetHoverState(), H::HOVER_ON);
}

TEST(ZCMouseHover, TransitionsFollowTheTable) {
    guitest::LibraryClock clock;
    using Op = void (H::*)();
    struct Case {
        const char* what;
        std::vector<Op> steps;
        int state;
    };
    const Case cases[] = {
        {"hover without delay", {}, H::HOVER_ON},
        {"clear from on", {&H::ClearMouseHover}, H::HOVER_WILL_BE_OFF},
        {"clear twice", {&H::ClearMouseHover, &H::ClearMouseHover}, H::HOVER_OFF},
        {"hover again while going off", {&H::ClearMouseHover, &H::SetMouseHover}, H::HOVER_ON},
        {"a key while on changes nothing", {&H::SetKeyOnHover}, H::HOVER_ON},
        {"mouse up after a direct on", {&H::SetMouseUpOnHover}, H::HOVER_WILL_BE_OFF},
        {"mouse down while on", {&H::SetMouseDownOnHover}, H::HOVER_ON},
    };
    for (const Case& c : cases) {
        H hover;
        // Each case starts from HOVER_ON, reached without a delay, and then applies its steps in
        // order.
        hover.SetMeasureTime(false);
        hover.SetMouseHover();
        for (Op op : c.steps) (hover.*op)();
        EXPECT_EQ(hover.GetHoverState(), c.state) << c.what;
    }
    H waiting;
    waiting.SetMouseHover();
    // A key cuts the wait short and turns a pending hover on at once.
    waiting.SetKeyOnHover();
    EXPECT_EQ(waiting.GetHoverState(), H::HOVER_ON);
    H idle;
    // From the idle state a key shows the hover straight away and starts its switch-off delay,
    // which has run out after 1001 ms.
    idle.SetKeyOnHover();
    EXPECT_EQ(idle.GetHoverState(), H::HOVER_WILL_BE_OFF);
    EXPECT_TRUE(idle.GetHoverVisibility());
    clock.advanceMillis(1001);
    EXPECT_FALSE(idle.GetHoverVisibility());
}

TEST(ZCMouseHover, CleaningIsAskedForOnceAfterTheHoverWent) {
    H hover;
    hover.SetMeasureTime(false);
    EXPECT_FALSE(hover.IsHoverToBeCleaned());
    hover.SetMouseHover();
    hover.ClearMouseHover();
    hover.ClearMouseHover();
    EXPECT_TRUE(hover.IsHoverToBeCleaned());
    // The first query uses up the request, so a caller must clean when it gets true; asking again
    // returns false.
    EXPECT_FALSE(hover.IsHoverToBeCleaned());
    const H copy(hover);
    EXPECT_TRUE(copy == hover);
}
