/*
 * Drives a whole GUI with synthetic mouse, wheel, key and drop events and checks selection levels,
 * logged handler calls and scripted dialogs. The fixtures build on each other: the selection
 * fixture adds a click helper, the mouse fixture reuses it as it is, and the key fixture also
 * attaches a plug-in view. Level strings list the controls in the order they were added, then the
 * GUI; 3 marks the active one, 2 the others selected, and the GUI holds 3 itself when nothing is
 * selected. Reading the log clears it, so the order of checks within a test matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "platform/Dialogs.h"
#include "platform/ScriptedDialogs.h"
#include "platform/View.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/controls/graph/ZCGraphData.h"
#include "quarvilib/gui/ios/QuarviView.h"
#include "tests/quarvilib/gui/GuiTestXML.h"
#include "tests/quarvilib/gui/events/DispatchTestSupport.h"

namespace {

using namespace dispatchtest;
namespace pvm = qr::PluginViewManager;

class SelectionTest : public ::testing::Test, protected DispatchFixture {
protected:
    // Runs the selection step directly instead of a full press through DoMouseDownBase. The
    // resulting list is dropped because the tests look at the levels left behind.
    void click(short x, short y, bool shift = false) {
        Event event = mouse(x, y, true, pvm::eSingleClick);
        event.SetKeyModifier(pvm::eShiftKey, shift);
        qr::CStandardGUI_X::SelectableList clicked;
        gui.GetFilteredClickedList(clicked, true, {x, y}, &event);
    }
};

TEST_F(SelectionTest, PlainClicks) {
    RecordingControl& panel = add("panel", 0, 0, 200, 200);
    add("knob", 10, 10, 50, 50);
    add("other", 100, 100, 150, 150);
    click(20, 20);
    EXPECT_EQ(levels(), "230/0") << "the top-most control is active, the one below selected";
    EXPECT_EQ(gui.GetActiveControl()->GetName(), "knob");
    EXPECT_EQ(gui.GetSelectedControls().size(), 2u);

    // The point hits the panel alone, which is already selected at 2. It trades places with the
    // knob: the panel goes to 3, the knob to 2.
    click(5, 5);
    EXPECT_EQ(levels(), "320/0") << "a click inside the selection keeps it and moves the active level";
    // Hits the panel and "other". As "other" was at 0, the old selection goes, and the knob with
    // it.
    click(120, 120);
    EXPECT_EQ(levels(), "203/0") << "not all of the clicked were selected: a new selection";
    click(300, 300);
    EXPECT_EQ(levels(), "000/3") << "empty space resets";
    EXPECT_EQ(gui.GetActiveControl(), nullptr);

    // The point at 20, 20 hits both panel and knob, as in the first click, but now the knob alone
    // is kept.
    panel.SetSelectableFlag(qr::eNoMultipleSelection, true);
    click(20, 20);
    EXPECT_EQ(levels(), "030/0") << "a control refusing multiple selection drops out";
}

TEST_F(SelectionTest, ClickInsideAMultipleSelectionKeepsIt) {
    RecordingControl& a = add("a", 0, 0, 50, 50);
    RecordingControl& b = add("b", 100, 0, 150, 50);
    a.SetSelection(3);
    b.SetSelection(2);
    // Setting levels by hand bypasses the GUI's bookkeeping, so its own level has to be lowered
    // too; otherwise it would still hold the 3 of the resting state.
    gui.SetSelection(0);
    click(110, 10);
    EXPECT_EQ(levels(), "23/0");
    EXPECT_EQ(gui.GetActiveControl(), &b);
}

TEST_F(SelectionTest, ShiftClicksToggle) {
    RecordingControl& a = add("a", 0, 0, 50, 50);
    RecordingControl& b = add("b", 100, 0, 150, 50);
    click(10, 10, true);
    EXPECT_EQ(levels(), "30/0") << "with nothing selected the clicked control becomes active";
    click(110, 10, true);
    // The second control joins at 2 because the active level is already taken.
    EXPECT_EQ(levels(), "32/0");
    click(110, 10, true);
    EXPECT_EQ(levels(), "30/0") << "a selected control drops to its minimum";
    click(10, 10, true);
    EXPECT_EQ(levels(), "00/3") << "the only selected control resets the selection";

    // Without this link the active control would have no right-hand neighbour to hand its 3 to
    // when it is toggled off.
    a.SetNeighbor(qr::eRightNeighbor, &b);
    click(10, 10, true);
    click(110, 10, true);
    EXPECT_EQ(levels(), "32/0");
    click(10, 10, true);
    EXPECT_EQ(b.GetSelection(), 3) << "the active control passes its level on to the right";
    EXPECT_EQ(a.GetSelection(), 0);

    // At this point b is active at 3 and a is at 0. Adding a would make a multiple selection,
    // which b now refuses, so a becomes active alone.
    b.SetSelectableFlag(qr::eNoMultipleSelection, true);
    click(10, 10, true);
    EXPECT_EQ(levels(), "30/0") << "the active control refusing multiple selection gives way";
}

TEST_F(SelectionTest, SelectionRectangle) {
    add("a", 10, 10, 30, 30);
    add("b", 50, 10, 70, 30);
    add("c", 90, 10, 110, 30);
    // Moves the free corner of the rectangle to y 40, below the controls, which end at 30. Which
    // of them are caught therefore depends on x alone.
    const auto drag = [&](short x) {
        Event move = mouse(x, 40, true, pvm::eSingleClick);
        gui.DoMouseMoveBase(move);
    };
    // The press has to land on empty space to open a rectangle; the controls start at x 10.
    Event down = mouse(0, 0, true, pvm::eSingleClick);
    gui.DoMouseDownBase(down);
    EXPECT_TRUE(gui.IsSelectRectMode());
    drag(20);
    drag(60);
    drag(100);
    EXPECT_EQ(levels(), "322/0") << "the first control in is active";
    Event up = mouse(100, 40, false, pvm::eSingleClick);
    gui.DoMouseUpBase(up);
    EXPECT_FALSE(gui.IsSelectRectMode());

    // Starts in the gap between a, which ends at 30, and b, which starts at 50, so the rectangle
    // can grow either way.
    Event middle = mouse(40, 0, true, pvm::eSingleClick);
    gui.DoMouseDownBase(middle);
    // The rectangle spans x 20 to 40 and covers a, at 10 to 30, just in part; overlapping is
    // enough.
    drag(20);
    EXPECT_EQ(levels(), "300/0");
    drag(80);
    EXPECT_EQ(levels(), "030/0") << "the active one left: the next one in is active";
    // Spans x 40 to 45, which lies inside the gap, so no control is left in the rectangle.
    drag(45);
    EXPECT_EQ(levels(), "000/3") << "the GUI gets its level back";
}

TEST_F(SelectionTest, NoSelectRectFlagStartsNoRectangle) {
    // There are no controls here, so the press falls on empty space, which would otherwise begin a
    // rectangle.
    gui.SetGUIFlags(qr::CStandardGUI_X::kNoSelectRect);
    Event down = mouse(5, 5, true, pvm::eSingleClick);
    gui.DoMouseDownBase(down);
    EXPECT_FALSE(gui.IsSelectRectMode());
}

TEST_F(SelectionTest, DeletingTheActiveControlWithRebuildLeavesNoPointer) {
    RecordingControl& a = add("a", 0, 0, 50, 50);
    // Shares its rectangle with a, so one click selects both.
    add("b", 0, 0, 50, 50);
    click(10, 10);
    ASSERT_EQ(gui.GetSelectedControls().size(), 2u);
    ASSERT_EQ(gui.DeleteControl(&a, true), 0);
    // After the deletion a is used just as an address, for comparing and for the second call; its
    // members must not be read any more. Deleting a control that is no longer in the list gives
    // -1.
    for (qr::ZCGUIControl* control : gui.GetSelectedControls()) EXPECT_NE(control, static_cast<qr::ZCGUIControl*>(&a));
    EXPECT_EQ(gui.DeleteControl(&a, true), -1);
}

TEST_F(SelectionTest, AssignModeTogglesAutomatableControlsAndReportsThem) {
    RecordingControl& a = add("a", 0, 0, 50, 50);
    add("b", 100, 0, 150, 50);
    a.ControlFlags().set(qr::ZCBaseControl::Automatable);
    gui.SetAssignMode(true);
    Event down = mouse(10, 10, true, pvm::eSingleClick);
    gui.DoMouseDownBase(down);
    EXPECT_EQ(a.GetSelection(), 3);
    // The same press again takes the control from 3 back to 0. Both presses are reported, so the
    // list holds two entries.
    gui.DoMouseDownBase(down);
    EXPECT_EQ(a.GetSelection(), 0);
    EXPECT_EQ(gui.assigned.size(), 2u);
    Event other = mouse(110, 10, true, pvm::eSingleClick);
    gui.DoMouseDownBase(other);
    EXPECT_EQ(gui.assigned.size(), 2u) << "not automatable";
    Event up = mouse(10, 10, false, pvm::eSingleClick);
    gui.DoMouseUpBase(up);
    // The log was not read earlier in this test, so the empty string also shows that the three
    // presses reached no mouse handler.
    EXPECT_EQ(joined(), "") << "assign mode ignores releases";
}

class MouseTest : public SelectionTest {};

TEST_F(MouseTest, LinkedLimitsStopTheGroupTogether) {
    struct Case {
        double dx, dy;
        double left, top, right, bottom;
        double cutX, cutY;
    };
    // Left and top hold the group's lowest values, right and bottom its highest, on a scale from 0
    // to 1000. A move of 50 with the highest at 990 is cut to 10; a move of -250 with the lowest
    // at 200 is cut to -200. In the last case the low edges lie above the high ones, and the delta
    // passes uncut.
    const Case cases[] = {
        {0, 50, 0, 200, 0, 990, 0, 10},   {0, -250, 0, 200, 0, 990, 0, -200}, {30, 0, 100, 0, 980, 0, 20, 0},
        {-120, 0, 100, 0, 980, 0, -100, 0}, {5, 5, 1000, 1000, 0, 0, 5, 5},
    };
    for (const Case& c : cases) {
        qr::ZCPoint2D<double> delta{c.dx, c.dy};
        qr::ZURect<double> rect;
        rect.left = c.left;
        rect.top = c.top;
        rect.right = c.right;
        rect.bottom = c.bottom;
        qr::CStandardGUI_X::LimitsRect_Update(delta, rect);
        EXPECT_DOUBLE_EQ(delta.h, c.cutX) << c.dx;
        EXPECT_DOUBLE_EQ(delta.v, c.cutY) << c.dy;
        // Both edges have to shift by the same cut amount, or controls moved as a group would
        // drift apart at the limit.
        EXPECT_DOUBLE_EQ(rect.bottom - rect.top, c.bottom - c.top) << "the spacing stays";
    }
}

TEST_F(MouseTest, FineModeQuartersTheDelta) {
    qr::ZCPoint2D<double> delta{10, -4};
    const bool primary = true, secondary = false;
    gui.MouseDelta_HighPrecision(delta, primary, secondary);
    EXPECT_DOUBLE_EQ(delta.h, 2.5);
    EXPECT_DOUBLE_EQ(delta.v, -1);
    const bool off = false;
    // The delta still holds 2.5 from the first call. With the mode off it must stay so; another
    // quartering would give 0.625.
    gui.MouseDelta_HighPrecision(delta, off, secondary);
    EXPECT_DOUBLE_EQ(delta.h, 2.5);
}

TEST_F(MouseTest, ReleaseOutsideTheActiveControlDeliversNothing) {
    add("button", 10, 10, 50, 50);
    Event down = mouse(20, 20, true, pvm::eSingleClick);
    gui.DoMouseDownBase(down);
    EXPECT_EQ(joined(), "button:mdown|");
    // Lies well outside the button, which ends at 50, 50.
    Event up = mouse(200, 200, true, pvm::eSingleClick);
    gui.DoMouseUpBase(up);
    EXPECT_EQ(joined(), "");
    gui.DoMouseDownBase(down);
    // Set after the press and before the release it is meant for.
    gui.SetCaptureMouseUpEvent();
    gui.DoMouseUpBase(up);
    EXPECT_EQ(joined(), "button:mdown|button:mup|") << "a captured release reaches it";
    EXPECT_FALSE(gui.IsMouseDownInProgress());
}

TEST_F(MouseTest, DragMovesFromTheLastPointUpwardPositive) {
    add("fader", 10, 10, 50, 50);
    Event down = mouse(20, 20, true, pvm::eSingleClick);
    gui.DoMouseDownBase(down);
    // Three to the right and five up from 20, 20. Screen y grows downward, so the vertical
    // distance is 20 - 15 = 5, positive for upward.
    Event move = mouse(23, 15, true, pvm::eSingleClick);
    gui.DoMouseMoveBase(move);
    EXPECT_EQ(joined(), "fader:mdown|fader:mdrag 3 5|");
}

TEST_F(MouseTest, HoverEntersAndLeaves) {
    RecordingControl& a = add("a", 10, 10, 50, 50);
    add("quiet", 100, 10, 150, 50);
    a.ControlFlags().set(qr::ZCBaseControl::ForceMouseOver);
    // No button is pressed, so the move counts as hovering and not as dragging.
    Event over = mouse(20, 20, false, pvm::eNoClick);
    gui.DoMouseMoveBase(over);
    Event quiet = mouse(110, 20, false, pvm::eNoClick);
    gui.DoMouseMoveBase(quiet);
    EXPECT_EQ(joined(), "a:enter|a:leave|") << "a control that cannot be selected is not hovered";
}

TEST_F(MouseTest, WheelFromAVerticalWheelMovesAHorizontalOnlyControl) {
    RecordingControl& pan = add("pan", 10, 10, 50, 50);
    // The control listens to horizontal movement alone, while the event comes from axis 1, the
    // vertical wheel. The movement is turned to the horizontal axis, and for this parameter of
    // four states a delta of 3 arrives as 1.
    registerAxis(pan, qr::ERegisterType::MouseHorizontal, 4);
    Event wheel = mouse(20, 20, false, pvm::eNoClick);
    wheel.SetMouseWheelAxis(1);
    wheel.SetMouseWheelDelta(3);
    gui.DoMouseWheelBase(wheel);
    EXPECT_EQ(joined(), "pan:wheel 1 0|");
}

class KeysTest : public SelectionTest {
protected:
    void SetUp() override {
        // A fatal failure here makes the framework skip the test body, so no test runs with a null
        // view.
        ASSERT_NE(hosted.view, nullptr);
        view = hosted.view;
        gui.SetPluginView(view);
    }
    // The hosted view is a member of this derived fixture and is destroyed before the base fixture
    // disposes the GUI. The GUI has to let go of the view here, or it would still point to it at
    // that time.
    void TearDown() override { gui.ResetPluginView(); }
    bool key(int code, char c, bool shift = false, bool alt = false) {
        Event event;
        event.SetKeyCode(code);
        event.SetKeyChar(c);
        event.SetKeyModifier(pvm::eShiftKey, shift);
        event.SetKeyModifier(pvm::eAltKey, alt);
        // Starts as false, so a key that nobody claims is reported as not handled.
        bool handled = false;
        gui.DoKey(event, handled);
        return handled;
    }
    HostedPluginView hosted{400, 600};
    pvm::ZSPluginView* view = nullptr;
};

TEST_F(KeysTest, TabFollowsTheModifiersAndIsHandledEvenWithoutATarget) {
    RecordingControl& a = add("a", 0, 0, 50, 50);
    RecordingControl& b = add("b", 100, 0, 150, 50);
    RecordingControl& c = add("c", 0, 100, 50, 150);
    // Each direction is a link of its own: b leads back to a because the next line says so, and
    // not because a leads to b.
    a.SetNeighbor(qr::eRightNeighbor, &b);
    b.SetNeighbor(qr::eLeftNeighbor, &a);
    c.SetNeighbor(qr::eAboveNeighbor, &a);
    // The argument is the position in the order of adding, so 0 is a and 2 is c.
    gui.SelectControl(0);
    EXPECT_TRUE(key(3, 0));
    EXPECT_EQ(gui.GetActiveControl(), &b);
    EXPECT_TRUE(key(3, 0, true));
    EXPECT_EQ(gui.GetActiveControl(), &a);
    gui.SelectControl(2);
    EXPECT_TRUE(key(3, 0, true, true));
    EXPECT_EQ(gui.GetActiveControl(), &a) << "Shift with Alt goes up";
    EXPECT_TRUE(key(3, 0, true, true)) << "nothing above: still handled";
}

TEST_F(KeysTest, DismissalKeysLeaveTheSelection) {
    add("a", 0, 0, 50, 50);
    for (int code : {1, 4, 5}) {
        // Selected again for each key, because the previous one cleared the selection.
        gui.SelectControl(0);
        EXPECT_TRUE(key(code, 0)) << code;
        EXPECT_EQ(levels(), "0/3");
    }
    // The last pass through the loop left nothing selected, so there is nothing to dismiss and the
    // key stays free for others.
    EXPECT_FALSE(key(1, 0)) << "nothing selected";
}

TEST_F(KeysTest, DirectTextOpensABoxOnlyForWhatCanBeTyped) {
    RecordingControl& field = add("field", 0, 0, 50, 50);
    // Opening a box here relies on several things: the control accepts text, has a parameter, is
    // the selected one, and the GUI has direct text switched on.
    field.text = true;
    registerAxis(field, qr::ERegisterType::MouseVertical, 1001);
    gui.SetIsDirectText(true);
    gui.SelectControl(0);
    platform::ScriptedDialogs dialogs;
    // The reply has to be queued before the key, since the box opens and is answered while the key
    // is being handled.
    dialogs.confirmPrompt("7.5");
    EXPECT_TRUE(key(0, '7'));
    EXPECT_EQ(dialogs.prompts().at(0).defaultText, "7");
    EXPECT_EQ(joined(), "field:text 7.5|");
    // A letter cannot begin a number, so the key is not handled and the count of dialogs stays at
    // the one opened by '7'.
    EXPECT_FALSE(key(0, 'a'));
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(KeysTest, RefusedTextBeepsAndReopensTheBox) {
    RecordingControl& field = add("field", 0, 0, 50, 50);
    field.text = true;
    registerAxis(field, qr::ERegisterType::MouseVertical, 1001);
    // The first entry is refused with 0 and the second accepted with 1. Accepting ends the loop,
    // so two queued replies are enough.
    field.textResults = {0, 1};
    gui.SelectControl(0);
    platform::ScriptedDialogs dialogs;
    dialogs.confirmPrompt("bad");
    dialogs.confirmPrompt("440");
    Event event;
    EXPECT_EQ(gui.TrackTextInput(event, false), 1);
    EXPECT_EQ(joined(), "field:text bad|field:text 440|");
    EXPECT_EQ(dialogs.prompts().at(1).defaultText, "bad") << "reopened with the same text";
    EXPECT_FALSE(gui.IsTextBoxOpen());
    int result = 0;
    // One control exists, at index 0, so index 5 names none and is refused with -5016.
    EXPECT_EQ(gui.SetControllerValueFromText(5, qr::ZCFixedString<15>("1"), result), -5016);
}

} // namespace

namespace {

/** Graph data of that many bytes. */
class TextGraph final : public dispatchtest::qr::ZCGraphData<char> {
public:
    // The container is taken as a reference to a pointer, so callers need a named pointer
    // variable; a bare nullptr would not bind.
    TextGraph(dispatchtest::qr::ZTResContainerType*& container, std::size_t bytes) : ZCGraphData(container) {
        GetElements().assign(bytes, 'x');
    }
    // Copies the whole object, so a clone has the same number of bytes as the original.
    std::unique_ptr<dispatchtest::qr::ZCGraphDataBase> Clone() const override { return std::make_unique<TextGraph>(*this); }
};

TEST_F(MouseTest, ADroppedFileNameIsCutToTheGraphDataItFillsAndEnded) {
    struct Case {
        std::size_t bytes;
        std::size_t kept;
    };
    // A name of 300 characters meets two limits. In 16 bytes, 15 characters and the terminating
    // zero fit; in 300 bytes there would be room for 299, yet 254 are kept, so a fixed limit
    // applies as well.
    for (const Case c : {Case{16, 15}, Case{300, 254}}) {
        // Each pass starts without parameters, so the index stored by the registration and the
        // later calls to back() mean the same parameter.
        algorithm.Params().clear();
        RecordingControl& target = add("target", 10, 10, 50, 50);
        target.ControlFlags().set(qr::ZCBaseControl::DropEnabled);
        registerAxis(target, qr::ERegisterType::MouseVertical, 1001);
        qr::ZTResContainerType* none = nullptr;
        const TextGraph graph(none, c.bytes);
        algorithm.Params().back().SetGraphDataObject(&graph);
        // Needs the registration made by registerAxis above, since back() on an empty list is
        // undefined.
        target.GetRegistrations().back().ReadFromXMLParamDependantGraphWin(guitest::ParseXML("<ParamDependantGraphWin/>"));

        Event drop = mouse(20, 20, false, pvm::eNoClick);
        const std::string path(300, 'p');
        // The extra byte includes the terminating zero in the dropped data.
        drop.fDropData.Assign(path.c_str(), path.size() + 1);
        drop.fDropPending = 1;
        EXPECT_EQ(gui.DoMouseUpBase(drop), 0);
        auto* stored = static_cast<qr::ZCGraphDataBase*>(algorithm.Params().back().GetGraphDataObject(qr::eSetupA));
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(std::strlen(static_cast<const char*>(stored->GetGraphData())), c.kept) << c.bytes;
        // A handled drop clears its flag and its data, so sending the same event again would not
        // deliver it twice.
        EXPECT_EQ(drop.fDropPending, 0);
        EXPECT_EQ(drop.fDropData.GetPtrSize(), 0u);
        Event empty = mouse(20, 20, false, pvm::eNoClick);
        empty.fDropPending = 1;
        EXPECT_EQ(gui.DoMouseUpBase(empty), -1) << "no dropped data";
        // Takes the control away before the next pass adds another one at the same place.
        gui.DeleteControl(&target, true);
    }
}

} // namespace

namespace {

using dispatchtest::RecordingControl;

TEST_F(MouseTest, TwoAxisDragLocksToTheFirstLargerAxisTiesVertical) {
    RecordingControl& pad = add("pad", 10, 10, 50, 50);
    registerAxis(pad, qr::ERegisterType::MouseVertical, 1001);
    registerAxis(pad, qr::ERegisterType::MouseHorizontal, 1001);
    // Makes the pad the active control before the two-axis question and the deltas below.
    click(20, 20);
    ASSERT_TRUE(pad.IsControllerOnTwoAxes());
    struct Step {
        double dx, dy;
        bool restrict;
        double keptX, keptY;
    };
    // The GUI remembers the chosen axis between steps, so their order matters. In the second step
    // 10 is larger than 1, but the vertical lock from the first step still holds and just the 1
    // passes.
    const Step steps[] = {
        {4, 4, true, 0, 4},   // a tie goes to the vertical axis
        {10, 1, true, 0, 1},  // the first decision holds
        {10, 1, false, 10, 1}, // without Primary both axes move and the locks clear
        {10, 1, true, 10, 0}, // a new decision
    };
    for (const Step& s : steps) {
        qr::ZCPoint2D<double> delta{s.dx, s.dy};
        gui.MouseDelta_RestrictToAxis(delta, s.restrict);
        EXPECT_DOUBLE_EQ(delta.h, s.keptX) << s.dx << " " << s.dy;
        EXPECT_DOUBLE_EQ(delta.v, s.keptY) << s.dx << " " << s.dy;
    }
}

TEST_F(MouseTest, DrawModeReachesEveryControlSkippedOnTheWay) {
    for (const char* name : {"band1", "band2", "band3"}) {
        // The digit in the name gives the place: "band3" has '3' - '1' = 2, so its left edge is
        // 40. The three bands lie side by side from x 0 to 60.
        const short left = short((name[4] - '1') * 20);
        RecordingControl& band = add(name, left, 0, short(left + 20), 100);
        registerAxis(band, qr::ERegisterType::MouseDrawVertical, 1001);
    }
    Event down = mouse(10, 50, true, pvm::eSingleClick);
    gui.DoMouseDownBase(down);
    Event move = mouse(50, 30, true, pvm::eSingleClick);
    gui.DoMouseMoveBase(move);
    // A single move jumps from 10, 50 to 50, 30, right across the second band. That band gets the
    // point on the straight line at its centre: x 30 is halfway, so y is 40. The final drag is 40
    // to the right and 20 up and arrives doubled, as 80 and 40.
    EXPECT_EQ(joined(), "band1:mdown|band1:draw 10 50|band2:draw 30 40|band3:draw 50 30|band3:mdrag 80 40|")
        << "the drag after the first control's own resolution step";
    EXPECT_TRUE(gui.IsDrawMode());
    EXPECT_EQ(gui.GetActiveControl()->GetName(), "band3");
    Event up = mouse(50, 30, true, pvm::eSingleClick);
    gui.DoMouseUpBase(up);
    EXPECT_FALSE(gui.IsDrawMode());
}

/** Answers each text box with the next (text, key). */
class KeyedTextBoxes final : public platform::DialogBackEnd {
public:
    // Prompts, alerts and menus are answered at once with an empty reply, so a test using this
    // back end does not wait on them.
    void showPrompt(const platform::PromptRequest&, std::function<void(platform::PromptReply)> done) override { done({}); }
    void showAlert(const platform::AlertRequest&, std::function<void(platform::AlertReply)> done) override { done({}); }
    void showMenu(const platform::MenuRequest&, std::function<void(platform::MenuReply)> done) override { done({}); }
    void showTextBox(const platform::TextBoxRequest& request, std::function<void(platform::TextBoxReply)> done) override {
        opened.push_back(request.text + (request.selectAll ? " (all)" : ""));
        // Used once the prepared answers run out, so an unplanned box still gets a reply and shows
        // up in opened.
        platform::TextBoxReply reply{"1", 1};
        if (!answers.empty()) {
            reply = answers.front();
            // Removed before done runs: a box opened from inside done then takes the following
            // answer and not the same one again.
            answers.erase(answers.begin());
        }
        done(reply);
    }
    std::vector<platform::TextBoxReply> answers;
    std::vector<std::string> opened;
};

TEST_F(KeysTest, AcceptingWithADirectionOpensTheNextControlsBox) {
    RecordingControl& a = add("a", 0, 0, 50, 50);
    RecordingControl& b = add("b", 100, 0, 150, 50);
    for (RecordingControl* field : {&a, &b}) {
        field->text = true;
        registerAxis(*field, qr::ERegisterType::MouseVertical, 1001);
    }
    a.SetNeighbor(qr::eRightNeighbor, &b);
    gui.SelectControl(0);
    KeyedTextBoxes boxes;
    // The first reply accepts the text for a with key 5, which moves on to its right-hand
    // neighbour b. The second ends the entry in b, so there are exactly two boxes.
    boxes.answers = {{"3", 5}, {"4", 3}};
    platform::Dialogs::shared().setBackEnd(&boxes);
    Event event;
    event.SetKeyChar('3');
    gui.TrackTextInput(event, false);
    // The back end is shared by the whole process and boxes is local, so it has to be detached
    // before the test returns. Doing it ahead of the checks matters, because a failing ASSERT
    // leaves the function at once.
    platform::Dialogs::shared().setBackEnd(nullptr);
    EXPECT_EQ(joined(), "a:text 3|b:text 4|");
    ASSERT_EQ(boxes.opened.size(), 2u);
    EXPECT_EQ(boxes.opened[0], "3") << "the typed key, not selected";
    EXPECT_NE(boxes.opened[1].find("(all)"), std::string::npos) << "the next box selects its value";
    EXPECT_EQ(gui.GetActiveControl(), &b);
}

TEST_F(MouseTest, ToolBarButtonTakesThePressAndTheRelease) {
    // The type "Rec" is what makes the GUI create a recording control for this entry, which logs
    // through toolLog.
    const qr::XML::CXMLElement description = guitest::ParseXML(
        "<GUI version=\"4\"><ToolBarControl_List><ToolButton type=\"Rec\" Name=\"tool\">"
        "<ControlRect left=\"300\" top=\"0\" right=\"340\" bottom=\"20\"/></ToolButton></ToolBarControl_List></GUI>");
    gui.ReadFromXML(&description);
    // Stops the test if no control was created, as front() below needs one.
    ASSERT_EQ(gui.ToolbarControls().size(), 1u);
    gui.ToolbarControls().front()->SetDrawableRect({0, 300, 20, 340});
    Event down = mouse(310, 10, true, pvm::eSingleClick);
    gui.DoMouseDownBase(down);
    // The pressed control is remembered until the release, which then goes to it and clears the
    // pointer.
    EXPECT_EQ(gui.GetCurrentToolbarControl(), gui.ToolbarControls().front());
    EXPECT_FALSE(gui.IsSelectRectMode()) << "the tool bar took the press";
    Event up = mouse(310, 10, true, pvm::eSingleClick);
    gui.DoMouseUpBase(up);
    EXPECT_EQ(joined(), "tool:mdown|tool:mup|");
    EXPECT_EQ(gui.GetCurrentToolbarControl(), nullptr);
}

} // namespace
