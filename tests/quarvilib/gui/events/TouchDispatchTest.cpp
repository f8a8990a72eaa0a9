/*
 * Feeds hand-made touch records to a GUI's DoTouch and compares the calls logged by the recording
 * controls, joined into one string, with the expected ones. Between messages the tests also look
 * at the touch map, the selection level, the active control and the event record. Reading the log
 * with joined() empties it, so each expectation covers only what came since the last read, and a
 * bare joined() drops events a test has no interest in. A finger's id links its records: it has to
 * begin on a control before its later moves reach that control.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/ScriptedDialogs.h"
#include "platform/View.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/gui/ios/QuarviView.h"
#include "quarvilib/params/ZCParamRegistrationData.h"
#include "tests/quarvilib/gui/events/DispatchTestSupport.h"

namespace {

using namespace dispatchtest;
using Record = qr::PluginViewManager::ZCTouchEvent;

struct Finger {
    int32_t id;
    uint32_t flags;
    short x, y;
};

// Packs the fingers back to back into one memory object, in the order given, which is the form
// DoTouch takes.
qr::Utils::ZCStMemObj message(std::initializer_list<Finger> fingers) {
    qr::Utils::ZCStMemObj records;
    for (const Finger& f : fingers) {
        Record record;
        record.m_id = f.id;
        // Only a message with exactly one finger gets the single-touch flag. That flag decides the
        // selection level on touch down: 3 for one finger, 2 for several.
        record.m_flags = f.flags | (fingers.size() == 1 ? Record::kSingleTouch : 0);
        record.m_location = {f.x, f.y};
        records.Append(&record, sizeof record);
    }
    return records;
}

class TouchDispatchTest : public ::testing::Test, protected DispatchFixture {
protected:
    // Returns DoTouch's result code and drops the handled flag; the pinch test calls DoTouch
    // directly because it checks that flag.
    int touch(std::initializer_list<Finger> fingers) {
        auto records = message(fingers);
        bool handled = false;
        return gui.DoTouch(records, handled);
    }
};

TEST_F(TouchDispatchTest, OneFingerDownDragUpOnAKnob) {
    RecordingControl& knob = add("knob", 10, 10, 60, 60);
    touch({{7, Record::kBegan, 20, 20}});
    EXPECT_EQ(joined(), "knob:down|");
    EXPECT_EQ(knob.GetSelection(), 3) << "a single finger gives the maximum level";
    ASSERT_EQ(gui.GetTouchMap().count(7), 1u);
    // The refused second begin must also log nothing, since the next read of the log expects the
    // drag alone.
    EXPECT_EQ(touch({{7, Record::kBegan, 20, 20}}), -1) << "a tracked id cannot go down again";

    touch({{7, Record::kMoved, 23, 20}});
    // The distance is multiplied by a factor that grows with it: 3 points give 3 x 3 = 9 here, 2
    // points give 2 x 2 = 4 below, and longer moves in these tests use 4, so 5 points give 20.
    EXPECT_EQ(joined(), "knob:drag 9 0|") << "three points right, before the resolution step";
    // The move runs from (23, 20) to (23, 18). The horizontal part is 0 because the previous drag
    // was already applied, and y falling by 2 is reported as +4.
    touch({{7, Record::kMoved, 23, 18}});
    EXPECT_EQ(joined(), "knob:drag 0 4|") << "up counts positive";

    touch({{7, Record::kEnded, 23, 18}});
    EXPECT_EQ(joined(), "knob:up|");
    EXPECT_EQ(knob.GetSelection(), 0);
    EXPECT_TRUE(gui.GetTouchMap().empty());
}

TEST_F(TouchDispatchTest, ResolutionStepAndSubPointMovesAccumulate) {
    RecordingControl& fine = add("fine", 10, 10, 60, 60);
    registerAxis(fine, qr::ERegisterType::MouseHorizontal, 2);
    touch({{1, Record::kBegan, 20, 20}});
    joined();
    touch({{1, Record::kMoved, 22, 20}});
    EXPECT_EQ(joined(), "") << "2 x 2 x 0.02 is below one state";
    touch({{1, Record::kMoved, 30, 20}});
    EXPECT_EQ(joined(), "") << "10 x 4 x 0.02, still measured from where the finger went down";
    // 13 points from the start at 20 give 13 x 4 x 0.02 = 1.04, the first value to reach one
    // state. The two smaller moves were not lost, because the reference point stays put until a
    // drag is applied.
    touch({{1, Record::kMoved, 33, 20}});
    EXPECT_EQ(joined(), "fine:drag 1.04 0|");
    // One point from 33 is far below one state. Measured from 20 it would be 14 x 4 x 0.02 = 1.12
    // and would wrongly send another drag.
    touch({{1, Record::kMoved, 34, 20}});
    EXPECT_EQ(joined(), "") << "measured from the point last applied";
}

TEST_F(TouchDispatchTest, FullRangeParameterMovesOneStatePerPoint) {
    RecordingControl& full = add("full", 10, 10, 60, 60);
    registerAxis(full, qr::ERegisterType::MouseVertical, 1001);
    touch({{1, Record::kBegan, 20, 20}});
    joined();
    touch({{1, Record::kMoved, 20, 19}});
    EXPECT_EQ(joined(), "full:drag 0 1|");
}

TEST_F(TouchDispatchTest, TwoFingersHaveTheirOwnEntries) {
    RecordingControl& a = add("a", 0, 0, 50, 50);
    RecordingControl& b = add("b", 100, 0, 150, 50);
    touch({{1, Record::kBegan, 10, 10}, {2, Record::kBegan, 110, 10}});
    EXPECT_EQ(joined(), "a:down|b:down|");
    EXPECT_EQ(gui.GetTouchMap().size(), 2u);
    EXPECT_EQ(b.GetSelection(), 2) << "several fingers give the selected level";
    // The moving finger comes first although it went down second, so records must be matched by id
    // and not by position. The stationary finger adds no event.
    touch({{2, Record::kMoved, 112, 10}, {1, Record::kStationary, 10, 10}});
    EXPECT_EQ(joined(), "b:drag 4 0|");
    // Lifting one finger removes its own entry only; finger 2 stays tracked.
    touch({{1, Record::kEnded, 10, 10}});
    EXPECT_EQ(joined(), "a:up|");
    EXPECT_EQ(gui.GetTouchMap().count(2), 1u);
    (void)a;
}

TEST_F(TouchDispatchTest, LongPressIsTheSecondaryButtonOfTheFirstControl) {
    add("knob", 10, 10, 60, 60);
    EXPECT_EQ(touch({{9, Record::kTrackedGesture, 20, 20}}), -1) << "a long press of an untracked finger";
    touch({{9, Record::kBegan, 20, 20}});
    joined();
    touch({{9, Record::kTrackedGesture, 25, 25}});
    EXPECT_EQ(joined(), "knob:long|");
    EXPECT_TRUE(gui.GetTouchMap().at(9).longPress);
    EXPECT_TRUE(gui.GetEventRecord().GetMouseButtonPressed()[qr::PluginViewManager::eSecondaryButton]);
    touch({{9, Record::kEnded, 25, 25}});
    // Lifting the finger does not release the secondary button in the event record, so code that
    // reads it after a long press still finds it pressed.
    EXPECT_TRUE(gui.GetEventRecord().GetMouseButtonPressed()[qr::PluginViewManager::eSecondaryButton]);
}

TEST_F(TouchDispatchTest, PinchChangesByTheSpreadTimesTen) {
    RecordingControl& zoom = add("zoom", 0, 0, 200, 200);
    registerAxis(zoom, qr::ERegisterType::TouchPinchHorizontal, 1001);
    // The pinch flag sits on the first record only, and the second finger just supplies the other
    // end of the spread. No down is logged for this begin, as the expected string at the end
    // shows.
    auto begin = message({{1, Record::kBegan | Record::kPinch, 50, 50}, {2, Record::kBegan, 80, 60}});
    bool handled = false;
    gui.DoTouch(begin, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(gui.GetTouchMap().count(1), 1u);
    // The first move leaves the spread at 30 by 10 and reports 0 0. The next one widens it to 35
    // by 10, so the horizontal change is 5 x 10 = 50 and the vertical one stays 0.
    auto first = message({{1, Record::kMoved | Record::kPinch, 50, 50}, {2, Record::kMoved, 80, 60}});
    gui.DoTouch(first, handled);
    auto wider = message({{1, Record::kMoved | Record::kPinch, 50, 50}, {2, Record::kMoved, 85, 60}});
    gui.DoTouch(wider, handled);
    EXPECT_EQ(joined(), "zoom:pinch 0 0|zoom:pinch 50 0|");
}

TEST_F(TouchDispatchTest, ClearingLiftsEveryFingerAndAnEmptyMapSendsNothing) {
    EXPECT_EQ(gui.ClearTouchEventsMap(), 0);
    EXPECT_EQ(joined(), "");
    add("a", 0, 0, 50, 50);
    add("b", 100, 0, 150, 50);
    touch({{1, Record::kBegan, 10, 10}, {2, Record::kBegan, 110, 10}});
    joined();
    EXPECT_EQ(gui.ClearTouchEventsMap(), 0);
    // Each tracked finger gets its up event before the map is emptied.
    EXPECT_EQ(joined(), "a:up|b:up|");
    EXPECT_TRUE(gui.GetTouchMap().empty());
}

TEST_F(TouchDispatchTest, RecordsWithoutDispatchFlagsAreRefused) {
    add("a", 0, 0, 50, 50);
    EXPECT_EQ(touch({{1, Record::kStationary, 10, 10}}), -1);
    EXPECT_EQ(touch({{1, Record::kEnded, 10, 10}}), 0) << "an untracked finger's end runs only the hook";
    EXPECT_EQ(joined(), "");
}

TEST_F(TouchDispatchTest, DoubleTapOpensTheTextBoxOnAControlThatTakesText) {
    platform::View parent;
    parent.setFrame(platform::CGRectMake(0, 0, 400, 600));
    qr::PluginViewManager::ZCPluginViewCreateOptions options;
    options.parent = qr::PluginViewManager::ZCNativeParent::View(&parent);
    options.size = {400, 600};
    qr::PluginViewManager::ZSPluginView* view = nullptr;
    ASSERT_EQ(qr::PluginViewManager::CreatePluginView(options, view), 0);
    gui.SetPluginView(view);
    RecordingControl& field = add("field", 10, 10, 60, 60);
    field.text = true;
    registerAxis(field, qr::ERegisterType::MouseVertical, 1001);

    platform::ScriptedDialogs dialogs;
    // The answer is queued before the taps, because the prompt opens while a tap is being
    // dispatched.
    dialogs.confirmPrompt("12");
    touch({{1, Record::kBegan, 20, 20}});
    touch({{1, Record::kEnded, 20, 20}});
    // The second tap has a new id and lands 2 points right and 1 down, yet still counts as a
    // double tap. It logs the text in place of a second up.
    touch({{2, Record::kBegan, 22, 21}});
    touch({{2, Record::kEnded, 22, 21}});
    EXPECT_EQ(joined(), "field:down|field:up|field:down|field:text 12|");
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_TRUE(gui.GetTouchMap().empty());
    // The GUI lets go of the view before the view is disposed, so it never holds a pointer to a
    // dead one.
    gui.ResetPluginView();
    qr::PluginViewManager::DisposePluginView(view);
}

TEST_F(TouchDispatchTest, DeletingAControlMidTouchLeavesNoPointerBehind) {
    RecordingControl& doomed = add("doomed", 10, 10, 60, 60);
    add("other", 100, 10, 150, 60);
    gui.GroupAdd("g");
    gui.GroupAddControl("g", &doomed);
    touch({{1, Record::kBegan, 20, 20}});
    joined();
    // Deletion has to clear every place that refers to the control: the touch map, the active
    // control, the selection and the group.
    ASSERT_EQ(gui.DeleteControl(&doomed, false), 0);
    EXPECT_TRUE(gui.GetTouchMap().empty());
    EXPECT_EQ(gui.GetActiveControl(), nullptr);
    EXPECT_TRUE(gui.GetSelectedControls().empty());
    EXPECT_TRUE(gui.GetGroup("g")->empty());
    // Finger 1 is no longer tracked, so its late move and end reach no control. Finger 3 then
    // shows that dispatch still works.
    touch({{1, Record::kMoved, 25, 20}});
    touch({{1, Record::kEnded, 25, 20}});
    touch({{3, Record::kBegan, 110, 20}});
    touch({{3, Record::kMoved, 115, 20}});
    EXPECT_EQ(joined(), "other:down|other:drag 20 0|");
}

TEST_F(TouchDispatchTest, DisposingTheGUIMidTouchForgetsTheFingers) {
    add("a", 10, 10, 60, 60);
    touch({{1, Record::kBegan, 20, 20}});
    ASSERT_EQ(gui.GetTouchMap().size(), 1u);
    gui.Dispose();
    EXPECT_TRUE(gui.GetTouchMap().empty());
    EXPECT_EQ(gui.GetActiveControl(), nullptr);
    EXPECT_EQ(gui.ClearTouchEventsMap(), 0);
    touch({{1, Record::kMoved, 25, 20}});
    // Dispose sends no up event, unlike ClearTouchEventsMap; the down from before it is all that
    // was logged.
    EXPECT_EQ(joined(), "a:down|");
}

} // namespace
