// GUI control mouse, touch, key and text handling and hit tests.
#include "quarvilib/controls/ZCGUIControl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using PluginViewManager::ZCEventData;
using tonaro::testing::ControlFixture;
using T = ERegisterType;

namespace {

/** The host's automation selectors (16 value, 17 touch, 18 release) in order. */
struct AutomationHost {
    static int Callback(int operation, int64_t refCon, void*, void*, void*) {
        // refCon carries the address of the AutomationHost, which the test passes in as an integer
        // along with this function. Other selectors are answered with 0 and not recorded.
        if (operation >= 16 && operation <= 18) reinterpret_cast<AutomationHost*>(refCon)->selectors.push_back(operation);
        return 0;
    }
    std::vector<int> selectors;
};

/** Answers a buffer of its own from the drag hook. */
class ChainingControl final : public ZCGUIControl {
public:
    using ZCGUIControl::ZCGUIControl;
    // Tests recognise the hook's chain by this object's address, so its contents don't matter.
    Buffer own;

protected:
    Buffer* MouseDragSelf(Event&, ZURect<double>&, double, double) override { return &own; }
};

class ZCGUIControlEventsTest : public ::testing::Test, protected ControlFixture {
protected:
    ZCEventData event;
    ZURect<double> range{1000, 1000, 0, 0};
    bool track = true;

    // Sets both keys on every call, held or not, so that a key from one case doesn't stay down in
    // the next one that shares the event.
    void press(bool primary, bool shift = false) {
        event.SetKeyModifier(PluginViewManager::ePrimaryKey, primary);
        event.SetKeyModifier(PluginViewManager::eShiftKey, shift);
    }
    void at(short x, short y) { event.SetMouseLocation({x, y}); }
};

} // namespace

TEST_F(ZCGUIControlEventsTest, DragsMoveContinuousDiscreteAndCyclicParametersThroughTheirRegistrations) {
    struct Case {
        unsigned long param;
        bool opposite;
        double dy;
        double start;
        double expected;
    };
    // Gain adds the drag and stops at its limit: 500 + 10 = 510, but 500 - 600 ends at 0. Mode
    // moves one step, and the opposite flag turns the same drag from 1 to 2 into 1 to 0. Phase
    // wraps round: 990 + 30 = 1020 becomes 20.
    const Case cases[] = {
        {kGain, false, 10, 500, 510}, {kGain, false, -600, 500, 0},  {kMode, false, 1, 1, 2},
        {kMode, true, 1, 1, 0},        {kPhase, false, 30, 990, 20},
    };
    for (const Case& c : cases) {
        // The start state is written before the control exists, so registration, FinishCreate and
        // the mouse press all meet the value that the drag is measured from.
        algorithm.Params()[c.param].dState[0] = c.start;
        ZCGUIControl control(&gui);
        control.ControlFlags().set(ZCBaseControl::SetOppositeNextState, c.opposite);
        control.Register(registration(c.param, {T::MouseVertical}));
        control.FinishCreate();
        control.MouseDown(event, range, track);
        control.MouseDrag(event, 0, c.dy, range);
        EXPECT_NEAR(state(c.param), c.expected, 1e-9) << c.param << " " << c.opposite << " " << c.dy;
    }
}

TEST_F(ZCGUIControlEventsTest, PrimaryNeverBlocksADragButTheOtherModifiersMustMatch) {
    struct Case {
        bool registeredPrimary;
        bool heldPrimary;
        bool heldShift;
        bool moves;
    };
    // A registration that asks for Primary moves without it, and one that doesn't ask for it moves
    // while it is held. Shift, held but not registered, blocks the movement.
    for (const Case& c : {Case{true, false, false, true}, Case{true, true, false, true}, Case{false, true, false, true},
                          Case{false, false, true, false}}) {
        algorithm.Params()[kGain].dState[0] = 500;
        ZCGUIControl control(&gui);
        ZCParamRegistrationData knob = registration(kGain, {T::MouseVertical});
        knob.SetRegisterModifier(ZEModifier::Primary, c.registeredPrimary);
        control.Register(knob);
        press(c.heldPrimary, c.heldShift);
        control.MouseDrag(event, 0, 5, range);
        // The wheel gets a zeroed range of its own, separate from the one used for the drag.
        ZURect<double> wheelRange{};
        control.MouseWheel(event, 0, 5, wheelRange);
        // One check covers both inputs: in the blocked case neither the drag nor the wheel may
        // move the state away from 500.
        EXPECT_EQ(state(kGain) != 500, c.moves) << c.registeredPrimary << c.heldPrimary << c.heldShift;
        // The events must leave the registration's Primary setting as it was registered, even
        // where it was passed over in matching.
        EXPECT_EQ(control.GetRegistrations()[0].GetRegisterModifier(ZEModifier::Primary), c.registeredPrimary);
    }
}

TEST_F(ZCGUIControlEventsTest, MouseUpStepsClicksUnlessADragChangedTheValueOrItOpensTheMIDIMenu) {
    struct Case {
        bool noMouseUpAfterDrag;
        double dragBy;
        bool secondaryMIDIClick;
        double expected;
    };
    // From 1, a plain click steps to 2 with or without the flag. With the flag, a drag to 2
    // suppresses the click's step. Without it the drag and the release both count, giving 3. A
    // secondary click on a control that can attach to MIDI steps nothing.
    for (const Case& c : {Case{false, 0, false, 2}, Case{true, 0, false, 2}, Case{true, 1, false, 2},
                          Case{false, 1, false, 3}, Case{false, 0, true, 1}}) {
        algorithm.Params()[kMode].dState[0] = 1;
        ZCGUIControl control(&gui);
        control.ControlFlags().set(ZCBaseControl::NoMouseUpAfterDrag, c.noMouseUpAfterDrag);
        control.ControlFlags().set(ZCBaseControl::CanAttachToMIDI, c.secondaryMIDIClick);
        control.Register(registration(kMode, {T::MouseUp, T::MouseVertical}));
        ZCEventData click;
        click.SetMouseClickCount(PluginViewManager::eSingleClick);
        click.SetMouseButtonPressed(PluginViewManager::eSecondaryButton, c.secondaryMIDIClick);
        control.MouseDown(click, range, track);
        // Without a drag distance no drag event is sent at all, so the flag is also tried on a
        // pure click.
        if (c.dragBy != 0) control.MouseDrag(click, 0, c.dragBy, range);
        control.MouseUp(click);
        EXPECT_EQ(state(kMode), c.expected) << c.noMouseUpAfterDrag << c.dragBy << c.secondaryMIDIClick;
    }
}

TEST_F(ZCGUIControlEventsTest, DragAndDropStartsOnlyPastThreeAndStopsOnRelease) {
    ZCGUIControl control(&gui);
    ZCParamRegistrationData source = registration(kMode, {T::Drag});
    sDragDropValues values;
    values.dragID = 5;
    values.group = 2;
    values.hotspot = {1, 1};
    // The values are put into the registration before it is handed to the control. The ID 5 is
    // what the press writes into the event and what the GUI's log shows.
    source.GetRegisterInfo().SetDragDropValues(values);
    control.Register(source);
    event.SetMouseDownLocation({0, 0});
    at(0, 0);
    control.MouseDown(event, range, track);
    EXPECT_EQ(event.fDragSource[0], 5);
    event.fDragSource[1] = -1; // the GUI has not started a drag yet
    // The press was at 0,0, so this is a distance of exactly 3 on both axes. The next position, 4
    // on one axis alone, is enough to start.
    at(3, -3);
    control.MouseDrag(event, 0, 0, range);
    EXPECT_TRUE(gui.calls.empty()) << "3 pixels on both axes is no drag";
    at(4, 0);
    control.MouseDrag(event, 0, 0, range);
    control.MouseDrag(event, 0, 0, range);
    control.MouseUp(event);
    // The event that passes the threshold both starts the drag and moves it, the second one only
    // moves it, and the release stops it. Afterwards both source slots are back at -1.
    EXPECT_EQ(gui.calls, (std::vector<std::string>{"start 5", "move", "move", "stop"}));
    EXPECT_EQ(event.fDragSource[0], -1);
    EXPECT_EQ(event.fDragSource[1], -1);
    EXPECT_FALSE(control.IsDragDropRunning());
}

TEST_F(ZCGUIControlEventsTest, ChainsOfOneEventAreJoinedInOrderThroughTheGUI) {
    ChainingControl control(&gui);
    EXPECT_EQ(control.MouseDrag(event, 0, 0, range), &control.own) << "a lone chain comes back as it is";
    EXPECT_TRUE(gui.joined.empty());

    ZCGUIControl::Buffer moved;
    gui.moveAnswer = &moved;
    // A source in the second slot makes the control treat a drag-and-drop as running, so the GUI's
    // move answer joins the hook's buffer. The returned pointer is the head of the joined chain.
    event.fDragSource[1] = 3; // a drag-and-drop runs
    EXPECT_EQ(control.MouseDrag(event, 0, 0, range), &moved);
    const std::vector<std::pair<ZCGUIControl::Buffer*, ZCGUIControl::Buffer*>> expected = {{&moved, &control.own}};
    EXPECT_EQ(gui.joined, expected) << "the GUI's move chain first, the hook's behind it";
}

TEST_F(ZCGUIControlEventsTest, WheelStepsSkipAnAxisThatAnyRegistrationBars) {
    ZCGUIControl control(&gui);
    ZCParamRegistrationData barred = registration(kGain, {T::MouseVertical, T::NoMouseWheelVertical});
    control.Register(barred);
    control.Register(registration(kMode, {T::MouseHorizontal}));
    control.Register(registration(kPhase, {T::MouseVertical}));
    algorithm.Params()[kPhase].dState[0] = 100;
    // One event steps both axes. Gain bars the vertical wheel, which also holds back Phase,
    // registered for vertical movement without any bar. Mode listens to the horizontal axis and
    // goes from its starting state 1 to 2.
    control.MouseWheel(event, 1, 1, range);
    EXPECT_EQ(state(kGain), 500);
    EXPECT_EQ(state(kPhase), 100) << "no vertical wheel on any registration";
    EXPECT_EQ(state(kMode), 2) << "the horizontal axis still steps";
}

TEST_F(ZCGUIControlEventsTest, DirectionKeysStepTheirAxisAndClaimTheEvent) {
    struct Case {
        int key;
        T type;
        double expected;
        bool handled;
        bool changed;
    };
    // Keys 7 and 8 step the vertical axis up and down, 10 and 9 the horizontal one. A direction
    // key is claimed even if no parameter follows its axis, as with 8 on a horizontal
    // registration: handled, but nothing changed. Key 7 also steps a parameter registered for
    // MouseUp, and 12 is left alone.
    const Case cases[] = {
        {7, T::MouseVertical, 2, true, true},   {8, T::MouseVertical, 0, true, true},
        {8, T::MouseHorizontal, 1, true, false}, {10, T::MouseHorizontal, 2, true, true},
        {9, T::MouseHorizontal, 0, true, true},  {7, T::MouseUp, 2, true, true},
        {12, T::MouseVertical, 1, false, false},
    };
    for (const Case& c : cases) {
        algorithm.Params()[kMode].dState[0] = 1;
        ZCGUIControl control(&gui);
        control.Register(registration(kMode, {c.type}));
        ZCEventData key;
        key.SetKeyCode(c.key);
        bool handled = false;
        // Starts as true, so a false afterwards proves that HandleKeyEvent wrote it, including for
        // the key it doesn't handle.
        bool changed = true;
        control.HandleKeyEvent(key, handled, changed);
        EXPECT_EQ(state(kMode), c.expected) << c.key << " " << int(c.type);
        EXPECT_EQ(handled, c.handled) << c.key;
        EXPECT_EQ(changed, c.changed) << c.key;
    }
}

TEST_F(ZCGUIControlEventsTest, PinchAndTypedTextChangeTheirParameters) {
    ZCGUIControl control(&gui);
    control.Register(registration(kGain, {T::TouchPinchHorizontal}));
    control.Register(registration(kPhase, {T::TouchPinchVertical}));
    algorithm.Params()[kPhase].dState[0] = 100;
    // Gain follows the horizontal distance, 500 + 20 = 520. The vertical distance is 0, so Phase
    // keeps its 100.
    control.TouchPinchGesture(20, 0);
    EXPECT_EQ(state(kGain), 520);
    EXPECT_EQ(state(kPhase), 100) << "vertical pinch alone is not offset";

    ZCGUIControl field(&gui);
    // A control without registrations has no parameter to receive the text and returns null. The
    // temporary integer merely supplies a result argument that lives until the call is over.
    EXPECT_EQ(field.EnterText("6", *std::make_unique<int>(0)), nullptr);
    ZCParamRegistrationData value = registration(kGain, {});
    value.SetValueWin(new ZCStaticText(container));
    field.Register(value);
    // A value window alone isn't enough to accept typing; the control flag set next is needed as
    // well.
    EXPECT_FALSE(field.CanEnterText());
    field.ControlFlags().set(ZCBaseControl::ReciveTextEntery);
    EXPECT_TRUE(field.CanEnterText());
    int result = 0;
    field.EnterText("12", result);
    // The typed text is a value in the parameter's own unit, not a state, hence the comparison
    // with the real-world value.
    EXPECT_NEAR(algorithm.GetParamRealWorld(kGain), 12.0, 1e-6);
}

TEST_F(ZCGUIControlEventsTest, MouseDeltasBecomeStatesAccumulatingForDiscreteParameters) {
    ZCGUIControl control(&gui);
    control.Register(registration(kMode, {T::MouseVertical}));
    control.Register(registration(kGain, {T::MouseVertical}));
    const double step = control.GetRegistrations()[0].UpdateMouseDeltaStep(40);
    // The number of calls is found by dividing by this step, so the test can't go on with zero.
    ASSERT_GT(step, 0);
    // Small movements add up until they reach kDiscreteDragUnits. Were that 10 and the step 4, the
    // calls would collect 4, 8 and 12: two answers of 0, then one state step on the third, with 2
    // left as the remainder.
    const int calls = int(std::ceil(ZCGUIControl::kDiscreteDragUnits / step));
    double remainder = 0;
    for (int call = 1; call < calls; ++call)
        EXPECT_EQ(control.ConvertMouseDeltaFromPixelsToState(40, remainder, 0, 500), 0.0) << call;
    EXPECT_EQ(control.ConvertMouseDeltaFromPixelsToState(40, remainder, 0, 500),
              control.GetRegistrations()[0].GetActiveControllerParameterStateStep());
    EXPECT_NEAR(remainder, calls * step - ZCGUIControl::kDiscreteDragUnits, 1e-9);

    const double continuous = control.GetRegistrations()[1].UpdateMouseDeltaStep(50);
    double unused = 0;
    // Gain is continuous and collects nothing: a delta beyond 2 is scaled at once by 1000 over the
    // drag range of 500, so it doubles. Smaller deltas aren't compared here.
    if (std::fabs(continuous) > 2)
        EXPECT_DOUBLE_EQ(control.ConvertMouseDeltaFromPixelsToState(50, unused, 1, 500), continuous * 1000 / 500);
    EXPECT_FALSE(control.DoesControlSupportHighPrecision(true)) << "a discrete drag has no high precision";
    EXPECT_EQ(control.GetMouseDragRect(), (ZURect<short>{0, 0, 500, 500})) << "the default drag range";

    struct Case {
        ZCPoint2D<short> a, b;
        double dx, dy;
    };
    // The horizontal result follows a minus b and the vertical one b minus a. It grows faster than
    // the distance, 2 giving 4 and 3 giving 9, but 10 gives only 40. The sign is kept, so -1 stays
    // -1.
    for (const Case& c : {Case{{2, 0}, {0, 2}, 4, 4}, Case{{10, 0}, {0, 0}, 40, 0}, Case{{0, 0}, {-3, -1}, 9, -1}}) {
        const auto [dx, dy] = control.GetTouchDelta(c.a, c.b);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
    }
}

TEST_F(ZCGUIControlEventsTest, TouchAndReleaseReachTheHostOncePerGesture) {
    AutomationHost host;
    algorithm.SetExecCallBack(&AutomationHost::Callback, reinterpret_cast<int64_t>(&host));
    auto automation = std::make_unique<ZCAutomationControl>(&algorithm, "Gain");
    automation->AddRegistration(ZCParamRegistrationData(kGain));
    automation->SetAutomationRefCons(1, 2);
    // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
    // reference stays usable afterwards.
    ZCAutomationControl& added = *automation;
    algorithm.AutomationManager().AddNewAutomationControl(std::move(automation));
    added.SetAlgorithm(&algorithm); // the manager of an unfinished algorithm hands none
    ASSERT_TRUE(host.selectors.empty());

    ZCGUIControl control(&gui);
    control.Register(registration(kGain, {T::MouseVertical}));
    // The same parameter is registered on both axes, so a diagonal drag reaches it twice. The host
    // must still see one touch and one release, not one per registration.
    control.Register(registration(kGain, {T::MouseHorizontal}));
    control.TouchDown(event, range, track);
    control.TouchDrag(event, 3, 4, range);
    control.TouchDrag(event, 3, 4, range);
    control.TouchUp(event);
    // TouchUp has already ended the gesture, so this second ending must not send another release.
    control.Release(); // the GUI ends the gesture
    auto count = [&](int selector) { return std::count(host.selectors.begin(), host.selectors.end(), selector); };
    EXPECT_EQ(count(17), 1);
    EXPECT_EQ(count(18), 1);
    ASSERT_FALSE(host.selectors.empty());
    EXPECT_EQ(host.selectors.front(), 17);
    EXPECT_EQ(host.selectors.back(), 18);
    host.selectors.clear();
    // A wheel step has no separate press or release event, so this one call must send the touch
    // and the release itself.
    control.MouseWheel(event, 0, 1, range);
    EXPECT_EQ(count(17), 1);
    EXPECT_EQ(count(18), 1);
}

TEST_F(ZCGUIControlEventsTest, HitTestsCountTextWindowsUnlessTheControlIgnoresThem) {
    ZCGUIControl control(&gui);
    control.SetDrawableRect({0, 0, 20, 20});
    ZCParamRegistrationData value = registration(kGain, {});
    auto* window = new ZCStaticText(container);
    window->SetDrawableRect({20, 0, 30, 20});
    value.SetValueWin(window);
    control.Register(value);
    struct Case {
        ZCPoint2D<short> point;
        bool inside;
        bool ignoring;
    };
    // The control covers 0 to 19 on both axes and the text window lies directly below it, from 20
    // to 29. Right and bottom edges are outside: 19,19 hits and 20,5 misses. The point 5,25 hits
    // only through the window, so ignoring text windows turns it into a miss.
    for (const Case& c : {Case{{0, 0}, true, true}, Case{{19, 19}, true, true}, Case{{20, 5}, false, false},
                          Case{{5, 25}, true, false}, Case{{5, 30}, false, false}}) {
        control.ControlFlags().reset(ZCBaseControl::IgnoreMouseOnTextWin);
        EXPECT_EQ(control.IsInside(c.point), c.inside) << c.point.h << "," << c.point.v;
        control.ControlFlags().set(ZCBaseControl::IgnoreMouseOnTextWin);
        EXPECT_EQ(control.IsInside(c.point), c.ignoring) << c.point.h << "," << c.point.v;
    }
    control.ControlFlags().reset(ZCBaseControl::IgnoreMouseOnTextWin);
    // This rectangle lies entirely in the text window, so the intersection is found without
    // touching the control's own area.
    EXPECT_TRUE(control.DoYouIntersect({25, 5, 26, 6}, nullptr));
    EXPECT_FALSE(control.DoYouIntersect({20, 20, 40, 40}, nullptr)) << "touching edges do not overlap";
    control.SetControlFlag("NoMultipleSelection", true);
    // The rectangle lies within the control, so only the flag can make the answer false.
    EXPECT_FALSE(control.DoYouIntersect({0, 0, 10, 10}, nullptr));
}
