/*
 * Feeds touches and SDL events into the shared Application and checks what the root view receives,
 * then checks how Screen reads its size text. A RecordingView stands as root view, or as next
 * responder behind a plain View, and keeps what each handler was given for the test to compare
 * afterwards. The Application is one object for the whole process, so the touch tests finish their
 * touches and take their local view off again before it goes out of scope. The wheel test needs a
 * real window, so it runs on a virtual display in a child process.
 */
#include "platform/Application.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Screen.h"
#include "platform/View.h"
#include "tests/support/VirtualDisplay.h"

namespace platform {
namespace {

/** Records each touch event: phase, location and previous location. */
class RecordingView final : public View {
public:
    // Holds copies of the touch's values, since the same finger changes its location with later
    // events; only `view` stays a pointer, good for comparing identity.
    struct Event {
        TouchPhase phase;
        CGPoint location, previous;
        View* view;
    };
    void touchesBegan(const Touches& t) override { record(t); }
    void touchesMoved(const Touches& t) override { record(t); }
    void touchesEnded(const Touches& t) override { record(t); }
    void touchesCancelled(const Touches& t) override { record(t); }
    std::vector<Event> events;
    // `events` is one flat list, so this is the only record of which touches arrived together.
    std::vector<size_t> eventSizes; // touches per event

private:
    // One call adds one size and as many events as it has touches: two fingers moving together add
    // the size 2 and two entries in `events`.
    void record(const Touches& touches) {
        eventSizes.push_back(touches.size());
        for (const Touch* t : touches)
            events.push_back({t->phase, t->location, t->previousLocation, t->view});
    }
};

TEST(Application, InjectedTouchesReachTheRootViewWithTheirPreviousLocation) {
    Application& app = Application::shared();
    RecordingView view;
    app.setRootView(&view);
    app.injectTouch(1, TouchPhase::Moved, {5, 5}); // never began: ignored
    app.injectTouch(1, TouchPhase::Began, {10, 20});
    app.injectTouch(1, TouchPhase::Moved, {15, 25});
    EXPECT_EQ(app.activeTouchCount(), 1u);
    app.injectTouch(1, TouchPhase::Ended, {16, 26});
    EXPECT_EQ(app.activeTouchCount(), 0u);
    app.injectTouch(1, TouchPhase::Ended, {16, 26}); // finished: ignored
    // The view is a local of this test and the Application outlives it, so the pointer is cleared
    // before the checks, any of which may end the test.
    app.setRootView(nullptr);

    // Five touches were injected, but the move before the beginning and the second end leave no
    // trace.
    ASSERT_EQ(view.events.size(), 3u);
    EXPECT_EQ(view.events[0].phase, TouchPhase::Began);
    EXPECT_EQ(view.events[0].previous, (CGPoint{10, 20}));
    // The previous location follows the finger from event to event: it is the touch's own location
    // at the beginning, then (10, 20) for the move to (15, 25), then (15, 25) for the end.
    EXPECT_EQ(view.events[1].previous, (CGPoint{10, 20}));
    EXPECT_EQ(view.events[1].location, (CGPoint{15, 25}));
    EXPECT_EQ(view.events[2].phase, TouchPhase::Ended);
    EXPECT_EQ(view.events[2].previous, (CGPoint{15, 25}));
    EXPECT_EQ(view.events[2].view, &view);
}

TEST(Application, ChangesInjectedTogetherArriveAsOneEventPerPhase) {
    Application& app = Application::shared();
    RecordingView view;
    app.setRootView(&view);
    // The batch mixes phases and fingers. Both beginnings arrive in one call and both moves in the
    // next, so a finger can begin and move within the same batch.
    app.injectTouches({{1, TouchPhase::Began, {10, 10}},
                       {2, TouchPhase::Began, {90, 10}},
                       {1, TouchPhase::Moved, {10, 30}},
                       {2, TouchPhase::Moved, {90, 30}},
                       {3, TouchPhase::Moved, {0, 0}}}); // never began: left out
    EXPECT_EQ(app.activeTouchCount(), 2u);
    app.injectTouches({{1, TouchPhase::Ended, {10, 30}}, {2, TouchPhase::Ended, {90, 30}}});
    EXPECT_EQ(app.activeTouchCount(), 0u);
    app.setRootView(nullptr);

    EXPECT_EQ(view.eventSizes, (std::vector<size_t>{2, 2, 2}));
    ASSERT_EQ(view.events.size(), 6u);
    // Entries 0 and 1 are the beginnings, 2 and 3 the moves, 4 and 5 the ends. Entry 3 is
    // therefore the second finger's move, from (90, 10) to (90, 30).
    EXPECT_EQ(view.events[3].location, (CGPoint{90, 30}));
    EXPECT_EQ(view.events[3].previous, (CGPoint{90, 10}));
}

TEST(Application, UnhandledTouchesGoOnToTheNextResponder) {
    RecordingView controller;
    View view;
    // The root view is a plain View that overrides no touch handler, so what reaches the recorder
    // has passed along the responder chain.
    view.setNextResponder(&controller);
    Application& app = Application::shared();
    app.setRootView(&view);
    app.injectTouch(9, TouchPhase::Began, {1, 1});
    app.injectTouch(9, TouchPhase::Cancelled, {1, 1});
    app.setRootView(nullptr);
    ASSERT_EQ(controller.events.size(), 2u);
    EXPECT_EQ(controller.events[1].phase, TouchPhase::Cancelled);
}

/** A Shift key event as the window's SDL queue holds it: the modifiers held after it. */
SDL_Event shiftEvent(bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_SCANCODE_LSHIFT;
    event.key.keysym.sym = SDLK_LSHIFT;
    // A release carries no modifier, so the state after the last queued event no longer shows that
    // Shift was held for the wheel.
    event.key.keysym.mod = down ? KMOD_LSHIFT : KMOD_NONE;
    return event;
}

/** Shift pressed, the wheel turned a notch and Shift let go, all queued before the window's
    events are pumped (as a busy main thread finds them); answers what went wrong, empty when
    nothing did. */
std::string turnTheWheelWithShiftReadLate() {
    tonaro::testing::VirtualDisplay display("800x600x24", 770);
    if (!display.start()) return "Xvfb did not start";
    setenv("TONARO_SCREEN", "640x480", 1);
    Application& app = Application::shared();
    if (!app.openWindow("wheel test")) return "no window opened";
    RecordingView view;
    app.setRootView(&view);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    // SDL_PushEvent copies the event into the queue and answers 1 only when it was added; 0 means
    // an event filter dropped it, and a negative value is an error.
    for (SDL_Event event : {shiftEvent(true), wheel, shiftEvent(false)})
        if (SDL_PushEvent(&event) != 1) return std::string("an event was not queued: ") + SDL_GetError();
    // One pump meets all three events. A Shift state asked for here, and not followed through the
    // queue, would already be the released one and would turn the slide vertical.
    app.pumpEvents();
    app.setRootView(nullptr);
    int moves = 0;
    for (const RecordingView::Event& e : view.events) {
        if (e.phase != TouchPhase::Moved) continue;
        ++moves;
        // A sideways step keeps y and changes x. A step from 100,50 to 100,40 fails on both counts
        // and is reported with its two positions.
        if (e.location.y != e.previous.y || e.location.x == e.previous.x)
            return "a finger moved from " + std::to_string(e.previous.x) + "," +
                   std::to_string(e.previous.y) + " to " + std::to_string(e.location.x) + "," +
                   std::to_string(e.location.y) + ", not sideways";
    }
    // A correct direction is not enough: with no moves at all the loop would find nothing wrong,
    // so the count has to be exactly two.
    return moves == 2 ? "" : std::to_string(moves) + " finger moves, not 2";
}

// The wheel's meaning is the keys held when it turned, not when the app got to its event.
TEST(ApplicationWindowDeathTest,
     AWheelTurnedWithShiftHeldSlidesSidewaysThoughShiftWasLetGoBeforeTheAppReadIt) {
    if (tonaro::testing::VirtualDisplay::serverPath().empty())
        GTEST_SKIP() << "Xvfb is not installed (package xvfb): the window is not checked";
    // The "threadsafe" style starts the test program afresh for the child instead of only forking,
    // so the child does not inherit a process whose other threads are gone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own that ends without the leak check: SDL's input methods and the
    // X libraries keep blocks for the life of the process.
    EXPECT_EXIT(
        {
            const std::string problem = turnTheWheelWithShiftReadLate();
            std::fprintf(stderr, "%s\n", problem.c_str());
            std::_Exit(problem.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Screen, ParsesSizeAndScaleAndRefusesOtherText) {
    struct Case {
        const char* text;
        std::optional<ScreenInfo> expected;
    };
    // Without "@" the scale is 1, and the accepted cases all get 60 as their last value. A number
    // has to follow "@", nothing may follow that number, and a zero width or a negative scale
    // refuses the whole text.
    const Case cases[] = {
        {"1024x768@2", ScreenInfo{1024, 768, 2.0f, 60}},
        {"568x320@3", ScreenInfo{568, 320, 3.0f, 60}},
        {"1280x720", ScreenInfo{1280, 720, 1.0f, 60}},
        {"1280x720@", std::nullopt},
        {"0x720@1", std::nullopt},
        {"1280x720@-2", std::nullopt},
        {"1280x720@2x", std::nullopt},
        {"wide", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Screen::parse(c.text), c.expected) << c.text;
}

} // namespace
} // namespace platform
