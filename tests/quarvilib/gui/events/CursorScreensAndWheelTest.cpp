// The MIDI menu press, the screens the cursor logic keeps, the endless-drag centring and the
// wheel's group limits.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/params/ParamFlags.h"
#include "tests/quarvilib/gui/events/DispatchTestSupport.h"

namespace {

using namespace dispatchtest;
namespace pvm = qr::PluginViewManager;

// The GUI is initialised without XML, so tests place the controls they need themselves.
class CursorAndWheelTest : public ::testing::Test, protected DispatchFixture {
protected:
    CursorAndWheelTest() { gui.InitGuiFromXML(&algorithm, nullptr); }
    // Registers an automation control under the given name and hands its ownership to the manager.
    // The reference is taken before the move, which empties the unique pointer but leaves the
    // object where it is.
    qr::ZCAutomationControl& automation(const char* name, bool midi) {
        auto control = std::make_unique<qr::ZCAutomationControl>(&algorithm, name);
        if (midi) control->ControlFlags().set(qr::ZCBaseControl::CanAttachToMIDI);
        qr::ZCAutomationControl& kept = *control;
        algorithm.AutomationManager().AddNewAutomationControl(std::move(control));
        return kept;
    }
    // Takes the sides in reading order and reorders them, since the rectangle is stored as top,
    // left, bottom, right.
    static qr::ZURect<int> screen(int left, int top, int right, int bottom) { return {top, left, bottom, right}; }
    /** An event that claims a view of its own, so that the cursor logic runs without one. */
    Event located(short x, short y) {
        Event event = mouse(x, y, false, pvm::eNoClick);
        // The address only serves as a view pointer that is not null. No view object stands behind
        // it, so nothing may read through it.
        event.fParentView = reinterpret_cast<pvm::ZSPluginView*>(&fakeView);
        return event;
    }
    int fakeView = 0;
};

// The menu opens on a single secondary click if the automation control of the same name can attach
// to MIDI, or if the control itself allows real-time MIDI. The GUI's own rule opens it even for a
// primary click.
TEST_F(CursorAndWheelTest, ASecondaryClickOnAMidiAttachableControlOpensItsMenu) {
    struct Case {
        const char* what;
        bool automationExists, automationMidi, controlRealTime, secondary, custom;
        pvm::ZEClickCount clicks;
        const char* expected;
    };
    const Case cases[] = {
        {"secondary click, learnable", true, true, false, true, false, pvm::eSingleClick, "midi menu"},
        {"primary click", true, true, false, false, false, pvm::eSingleClick, "mdown"},
        {"secondary double click", true, true, false, true, false, pvm::eDoubleClick, "mdown"},
        {"no automation control of that name", false, false, false, true, false, pvm::eSingleClick, "mdown"},
        {"automation not attachable", true, false, false, true, false, pvm::eSingleClick, "mdown"},
        {"real-time MIDI control", true, false, true, true, false, pvm::eSingleClick, "midi menu"},
        {"the GUI's own menu rule", true, true, false, false, true, pvm::eSingleClick, "midi menu"},
    };
    short left = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own control, 40 wide and 50 further right: knob0, knob50, knob100.
        // Neither names nor areas of earlier cases can interfere.
        const std::string name = "knob" + std::to_string(left);
        RecordingControl& knob = add(name.c_str(), left, 10, short(left + 40), 50);
        if (c.automationExists) automation(name.c_str(), c.automationMidi);
        knob.ControlFlags().set(qr::ZCBaseControl::CanAttachToRTMIDI, c.controlRealTime);
        gui.customMidiMenu = c.custom;
        // Exactly one button is down: the primary one whenever the case does not ask for the
        // secondary one.
        Event down = mouse(short(left + 10), 20, !c.secondary, c.clicks);
        down.SetMouseButtonPressed(pvm::eSecondaryButton, c.secondary);
        gui.DoMouseDownBase(down);
        // The whole log is compared, so the menu must replace the normal mouse-down and not come
        // in addition to it.
        EXPECT_EQ(joined(), name + ":" + c.expected + "|");
        Event up = mouse(short(left + 10), 20, false, c.clicks);
        gui.DoMouseUpBase(up);
        // Drops what the release may have logged, so that the next case starts with an empty log.
        log.clear();
        left = short(left + 50);
    }
}

// Each screen loses 2 on every side before the cursor is looked up, and the index is -1 when no
// screen holds it.
TEST_F(CursorAndWheelTest, ScreensAreShrunkAndTheCursorsScreenNoted) {
    gui.screens = {screen(0, 0, 1920, 1080), screen(1920, 0, 3200, 1024)};
    struct Case {
        short x, y;
        bool ownView;
        int index;
    };
    // The first screen covers 2 up to but not including 1918, so x = 2 is inside and x = 1918 is
    // not. The second begins at 1922, which leaves 1921 on neither. The last point lies on the
    // first screen, but an event without a view notes none.
    const Case cases[] = {
        {100, 100, true, 0}, {1, 100, true, -1},   {2, 2, true, 0},    {1918, 10, true, -1},
        {1921, 10, true, -1}, {1922, 10, true, 1}, {3000, 1021, true, 1}, {100, 100, false, -1},
    };
    for (const Case& c : cases) {
        Event event = located(c.x, c.y);
        if (!c.ownView) event.fParentView = nullptr;
        gui.UpdateGlobalDevicesRec(event);
        EXPECT_EQ(gui.GetScreenIndex(), c.index) << c.x << "," << c.y;
    }
    ASSERT_EQ(gui.GetScreenCentres().size(), 2u);
    EXPECT_EQ(gui.GetScreenCentres()[0], (qr::ZCPoint2D<int>{960, 540}));
    // (1920 + 3200) / 2 is 2560 and 1024 / 2 is 512; shrinking both sides equally does not move
    // the centre.
    EXPECT_EQ(gui.GetScreenCentres()[1], (qr::ZCPoint2D<int>{2560, 512}));
    EXPECT_EQ(gui.GetScreenRects()[1], screen(1922, 2, 3198, 1022));
}

// UpdateGlobalDevicesRec() notes the screen of the first point, then the second point is tested
// against it. The order matters, because the centre used is that of the noted screen.
TEST_F(CursorAndWheelTest, APointOffEveryScreenReturnsToTheNotedScreensCentre) {
    gui.screens = {screen(0, 0, 1920, 1080)};
    gui.viewOrigin = {100, 0};
    struct Case {
        const char* what;
        short downX, downY;
        short x, y;
        double scale;
        short offset;
        short expectedX, expectedY;
    };
    // The view starts at 100, so x = 1900 is 2000 on the screen and off it; the centre 960 becomes
    // 860 in the view. With scale 0.5 and offset 4, x is 860 * 0.5 + 4 = 434 and y is 540 * 0.5 =
    // 270. If the first point was on no screen, the second is left as it is.
    const Case cases[] = {
        {"still on the screen", 10, 10, 500, 500, 1, 0, 500, 500},
        {"off to the right", 10, 10, 1900, 50, 1, 0, 860, 540},
        {"off the top, scaled and offset", 10, 10, 40, -20, 0.5, 4, 434, 270},
        {"no screen was noted", -200, 10, -300, 50, 1, 0, -300, 50},
    };
    for (const Case& c : cases) {
        Event event = located(c.downX, c.downY);
        event.fScale = c.scale;
        event.SetParentOffset({c.offset, 0});
        gui.UpdateGlobalDevicesRec(event);
        qr::ZCPoint2D<short> point{c.x, c.y};
        gui.CenterMousePositionOnScreenLimits(&event, point);
        EXPECT_EQ(point, (qr::ZCPoint2D<short>{c.expectedX, c.expectedY})) << c.what;
    }
    EXPECT_FALSE(gui.ShouldCenterMousePositionOnScreenLimits()) << "the cursor is never hidden here";
}

// The control reaches down to 640, but the view ends at 600. At y = 610 the mouse is over the
// control and still gets no hover, while 599 is the last row that does.
TEST_F(CursorAndWheelTest, HoverStopsAtTheViewsBounds) {
    HostedPluginView hosted(400, 600);
    ASSERT_NE(hosted.view, nullptr);
    gui.SetPluginView(hosted.view);
    RecordingControl& edge = add("edge", 0, 580, 50, 640);
    edge.ControlFlags().set(qr::ZCBaseControl::ForceMouseOver);
    struct Case {
        short x, y;
        const char* expected;
    };
    const Case cases[] = {{20, 590, "edge:enter|"}, {20, 610, ""}, {-5, 590, ""}, {20, 599, "edge:enter|"}};
    for (const Case& c : cases) {
        Event over = mouse(c.x, c.y, false, pvm::eNoClick);
        gui.DoMouseMoveBase(over);
        EXPECT_EQ(joined(), c.expected) << c.x << "," << c.y;
        // Clears the hover state, so that the next case can report entering again.
        edge.SetMouseOver(false);
    }
    // `hosted` is destroyed at the end of this test, before the GUI, which therefore has to let go
    // of the view first.
    gui.ResetPluginView();
}

// The wheel may move the group only as far as its tightest member allows: the parameter at 990
// leaves room for 10, the one at 500 for the full 50. Leaving out the first frees the whole delta.
// The exemption for cyclic parameters holds only for the vertical wheel, axis 1.
TEST_F(CursorAndWheelTest, TheVerticalWheelLeavesWrappingAndOppositeStepParametersOutOfTheLimits) {
    struct Case {
        const char* what;
        bool cyclic, opposite;
        int axis;
        double delta, expected;
    };
    // One registration sits at 990, the other at 500; a delta of 50 is cut by the first.
    const Case cases[] = {
        {"both count", false, false, 1, 50, 10},
        {"a cyclic continuous parameter is left out", true, false, 1, 50, 50},
        {"a control stepping to the opposite state is left out", false, true, 1, 50, 50},
        {"the horizontal wheel stops at the first registration", true, false, 0, 50, 10},
    };
    short left = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingControl& control = add("eq", left, 10, short(left + 40), 50);
        // Parameters pile up from case to case, so the two registered next are found at this index
        // and the one after it.
        const std::size_t first = algorithm.Params().size();
        registerAxis(control, qr::ERegisterType::MouseVertical, 1001);
        registerAxis(control, qr::ERegisterType::MouseVertical, 1001);
        algorithm.Params()[first].dState[0] = 990;
        algorithm.Params()[first + 1].dState[0] = 500;
        // Only the first parameter is made cyclic; the second still counts, but has room enough
        // for 50.
        if (c.cyclic) algorithm.Params()[first].fFlags.set(qr::eFlagCyclicContinuous);
        control.ControlFlags().set(qr::ZCBaseControl::SetOppositeNextState, c.opposite);
        Event event = mouse(short(left + 10), 20, false, pvm::eNoClick);
        qr::CStandardGUI_X::SelectableList clicked;
        // Fills the selection from the control under the point; the limits are then worked out for
        // the selected controls.
        gui.GetFilteredClickedList(clicked, true, {short(left + 10), 20}, &event);
        left = short(left + 50);
        ASSERT_EQ(gui.GetSelectedControls().size(), 1u);
        event.SetMouseWheelAxis(c.axis);
        qr::ZCPoint2D<double> delta{0, c.delta};
        // The delta is passed in and cut in place, so the result is read from the same variable.
        gui.LimitsRectMouseWheel(event, delta, false, true);
        EXPECT_DOUBLE_EQ(delta.v, c.expected);
    }
}

} // namespace
