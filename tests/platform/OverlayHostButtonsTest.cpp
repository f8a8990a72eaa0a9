// The mouse's buttons over overlay views: the button and click count of a press reach the view
// with the press and stay with the moves and the release that follow it, also when the press
// opened something that took other presses meanwhile; another button's release leaves it alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/OverlayHost.h"

namespace {

using namespace platform;
using Phase = OverlayPointerEvent::Phase;
using Button = OverlayPointerEvent::Button;

// The frames don't overlap, so a point alone decides the view: x below 200 is the editor, 300 to
// 400 the menu. The handlers capture `this`, so a TwoViews must stay where it was built and not be
// copied.
struct TwoViews {
    OverlayHost host;
    std::shared_ptr<OverlayView> editor = std::make_shared<OverlayView>("unit view");
    std::shared_ptr<OverlayView> menu = std::make_shared<OverlayView>("menu item");
    std::vector<OverlayPointerEvent> editorEvents, menuEvents;

    TwoViews() {
        editor->setFrame({{0, 0}, {200, 100}});
        menu->setFrame({{300, 0}, {100, 30}});
        editor->setPointerHandler([this](const OverlayPointerEvent& e) { editorEvents.push_back(e); });
        menu->setPointerHandler([this](const OverlayPointerEvent& e) { menuEvents.push_back(e); });
        host.addSubview(editor);
        host.addSubview(menu);
    }
};

TEST(OverlayMouseButtons, APressCarriesItsButtonAndClicksThroughItsMovesAndRelease) {
    const struct {
        Button button;
        int clicks;
    } presses[] = {{Button::Secondary, 1}, {Button::Middle, 1}, {Button::Primary, 2}, {Button::Secondary, 2}};
    for (const auto& press : presses) {
        SCOPED_TRACE("button " + std::to_string(int(press.button)) + ", " + std::to_string(press.clicks) + " clicks");
        // Built anew for each press, so the count of three events below starts from none.
        TwoViews v;
        // The button and clicks are given here alone. The move and release below pass neither, so
        // the host has to keep them from the press.
        EXPECT_TRUE(v.host.dispatchMouseDown(press.button, press.clicks, {20, 30}));
        EXPECT_TRUE(v.host.dispatchPointer(Phase::Moved, OverlayPointerEvent::kMouseId, {25, 35}));
        EXPECT_TRUE(v.host.dispatchPointer(Phase::Up, OverlayPointerEvent::kMouseId, {25, 35}));
        ASSERT_EQ(v.editorEvents.size(), 3u);
        for (const OverlayPointerEvent& e : v.editorEvents) {
            EXPECT_EQ(e.button, press.button);
            EXPECT_EQ(e.clicks, press.clicks);
            EXPECT_EQ(e.id, OverlayPointerEvent::kMouseId);
        }
        // The editor's frame starts at the window's origin, so its own points equal the window's.
        EXPECT_EQ(v.editorEvents[2].point, (CGPoint{25, 35}));
        EXPECT_FALSE(v.host.dispatchPointer(Phase::Up, OverlayPointerEvent::kMouseId, {25, 35}))
            << "released: the next up is nobody's";
    }
}

TEST(OverlayMouseButtons, AReleaseDuringItsPressesHandlingReachesTheViewAfterIt) {
    TwoViews v;
    std::vector<std::string> log;
    const auto note = [&log](const char* view, const OverlayPointerEvent& e) {
        // Indexed by the number of the phase, so the order of these names must follow that of
        // Phase.
        static const char* const phases[] = {"down", "moved", "up", "wheel"};
        log.push_back(std::string(view) + " " + phases[int(e.phase)] + " " + std::to_string(int(e.button)));
    };
    // The right click on the editor opens a menu, which takes a move, the release and a click of
    // its own before the click's handling ends.
    v.menu->setPointerHandler([&](const OverlayPointerEvent& e) { note("menu", e); });
    // Replaces the fixture's handler, so the events go to `log` and editorEvents stays empty. The
    // calls inside reach the host while its dispatch of the press is still running.
    v.editor->setPointerHandler([&](const OverlayPointerEvent& e) {
        note("editor", e);
        // The release comes back to this same handler later; without this return it would send the
        // whole nested sequence again.
        if (e.phase != Phase::Down) return;
        // Reported as taken, yet the expected log has no "editor moved": the view isn't told of a
        // move made while it still handles the press.
        EXPECT_TRUE(v.host.dispatchPointer(Phase::Moved, OverlayPointerEvent::kMouseId, {23, 31}));
        // Also taken at once but handed over later: in the log the editor's up comes after the
        // menu's events, once the press has been handled.
        EXPECT_TRUE(v.host.dispatchPointer(Phase::Up, OverlayPointerEvent::kMouseId, {22, 31}));
        // A second press under the same mouse id, delivered to the menu straight away. The
        // editor's waiting release must survive it with its own button.
        EXPECT_TRUE(v.host.dispatchMouseDown(Button::Primary, 1, {350, 10}));
        EXPECT_TRUE(v.host.dispatchPointer(Phase::Up, OverlayPointerEvent::kMouseId, {350, 10}));
    });
    EXPECT_TRUE(v.host.dispatchMouseDown(Button::Secondary, 1, {20, 30}));
    // The digits are the button's number, 1 for Secondary and 0 for Primary. "editor up 1" shows
    // that the menu's click did not overwrite the button of the first press.
    EXPECT_EQ(log, (std::vector<std::string>{"editor down 1", "menu down 0", "menu up 0", "editor up 1"}));
    EXPECT_FALSE(v.host.dispatchPointer(Phase::Up, OverlayPointerEvent::kMouseId, {20, 30})) << "nothing is down";
}

TEST(OverlayMouseButtons, AnotherButtonsReleaseLeavesThePressAlone) {
    TwoViews v;
    EXPECT_TRUE(v.host.dispatchMouseDown(Button::Primary, 1, {20, 30}));
    // Answers false and sends the editor nothing, so three events are counted below, not four. The
    // press stays open for the move that follows.
    EXPECT_FALSE(v.host.dispatchMouseUp(Button::Secondary, {22, 30})) << "a right click beside the drag";
    EXPECT_TRUE(v.host.dispatchPointer(Phase::Moved, OverlayPointerEvent::kMouseId, {24, 30}));
    EXPECT_TRUE(v.host.dispatchMouseUp(Button::Primary, {26, 30}));
    ASSERT_EQ(v.editorEvents.size(), 3u);
    EXPECT_EQ(v.editorEvents[1].phase, Phase::Moved) << "the drag went on";
    EXPECT_EQ(v.editorEvents[2].phase, Phase::Up);
    EXPECT_EQ(v.editorEvents[2].point, (CGPoint{26, 30}));
}

TEST(OverlayMouseButtons, FingersAndTheWheelArePrimary) {
    TwoViews v;
    // dispatchPointer() takes no button or clicks, so the view sees Primary and one click. The
    // finger is still down when the wheel turns, and the wheel reaches the view all the same.
    EXPECT_TRUE(v.host.dispatchPointer(Phase::Down, 7, {20, 30}));
    // The last two arguments are the wheel's x and y amounts; the 2 arrives as wheelY.
    EXPECT_TRUE(v.host.dispatchPointer(Phase::Wheel, OverlayPointerEvent::kMouseId, {20, 30}, 0, 2));
    ASSERT_EQ(v.editorEvents.size(), 2u);
    for (const OverlayPointerEvent& e : v.editorEvents) {
        EXPECT_EQ(e.button, Button::Primary);
        EXPECT_EQ(e.clicks, 1);
    }
    EXPECT_EQ(v.editorEvents[1].wheelY, 2);
}

} // namespace
