// The automation editor driven by touches: drawing, taps and the double tap, the rubber band,
// moves within the lane, the seven actions with their undo steps, the read, write and target
// buttons, the value slider, the two-finger zoom and the edits refused while the song is
// rebuilt. Fingers go through the scene's touch handler and reach the editor on its touch
// queue, as the app's do.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/AutomationEditor/AutomationNode.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "View/TrackList/SelectionRectNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "tests/View/AutomationEditor/AutomationEditorTestSupport.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;

CGPoint middleOf(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/** The panel open on track 1's volume over ticks 0 to 768; fingers in scene pixels (the panel
    sits at the origin). */
struct LaneRig : AutomationRig {
    // Saves the project with an empty lane and remembers the undo cursor, so tests count their
    // steps from undoStart. The log is emptied last, which keeps notices of the setup out of later
    // checks.
    LaneRig() {
        track = addTrack();
        open();
        editor->setAutomationType(1, 100);
        editor->ruler()->setStartTick(0, 768, false);
        editor->update();
        Project::sharedInstance().setProjectFileName("");
        Project::sharedInstance().save();
        undoStart = undoCursor();
        posted.take();
    }

    // One finger from touch to lift. Each phase first updates the scene's touch handler and then
    // calls the editor on its touch queue; the constructor already delivers the touch down.
    struct Finger {
        Finger(LaneRig& rig, CGPoint at) : rig(rig) {
            // A fresh number for each finger keeps two fingers apart, and also two taps in a row.
            t.hash = ++rig.lastFinger;
            t.view = &rig.view;
            t.location = t.previousLocation = window(at);
            touch = rig.pixwell.touchHandler().createTouchForUITouch(t);
            rig.onQueue([&] { rig.editor->touchBegan(*touch); });
        }
        // Window points are half a scene pixel and count y from the top of a scene 768 high. Scene
        // (400, 168) becomes (200, (768 - 168) / 2) = (200, 300).
        static CGPoint window(CGPoint scene) { return {scene.x / 2, (768 - scene.y) / 2}; }
        void moveTo(CGPoint at) {
            t.previousLocation = t.location;
            t.location = window(at);
            t.phase = platform::TouchPhase::Moved;
            // When the handler does not take the update, the editor is not told of the move
            // either.
            if (!rig.pixwell.touchHandler().updateTouchWithUITouch(t)) return;
            rig.onQueue([&] { rig.editor->touchMoved(*touch); });
        }
        void lift() {
            t.phase = platform::TouchPhase::Ended;
            if (rig.pixwell.touchHandler().updateTouchWithUITouch(t))
                rig.onQueue([&] { rig.editor->touchEnded(*touch); });
            // The touch leaves the handler even if its last update was not taken, so it cannot
            // count as a second finger later.
            rig.pixwell.touchHandler().removeTouch(touch);
        }
        LaneRig& rig;
        platform::Touch t;
        std::shared_ptr<PWTouch> touch;
    };

    /** A scene point of the lane at a tick and a value. */
    CGPoint at(float tick, float value) const {
        const AutomationNode& lane = *editor->automationNode();
        // The ruler gives x and the lane gives y, both relative to the lane. The lane's position
        // is relative to the panel, so the sum is a scene point only while the panel sits at the
        // origin.
        return {lane.position().x + editor->ruler()->getXfromTick(tick),
                lane.position().y + lane.getYfromValue(value)};
    }
    void tap(CGPoint p) { Finger(*this, p).lift(); }
    // Spreads the way evenly over the moves and ends exactly on `to`: from x 100 to 300 in 4 steps
    // gives 150, 200, 250 and 300. The product is taken in double before the division, so no step
    // is lost to whole numbers.
    void drag(CGPoint from, CGPoint to, int steps = 4) {
        Finger f(*this, from);
        for (int i = 1; i <= steps; ++i)
            f.moveTo({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        f.lift();
    }
    /** Action row `id` tapped (began and ended). */
    void action(int32_t id) {
        // State 0 is the touch down and 3 its end. Both go in one task, so no other work of the
        // touch queue comes between them.
        onQueue([&] {
            editor->actionListTouched(id, 0);
            editor->actionListTouched(id, 3);
        });
    }
    AutomationLane::Points points() const { return store().getPos(1, 100); }
    // Waits like undoCursor does, and gives an empty text when there is nothing to undo.
    std::string nextUndo() {
        Project::sharedInstance().waitForBackgroundSaves();
        return Project::sharedInstance().undoManager().getDescriptionForNextUndo().value_or("");
    }

    std::shared_ptr<MidiTrack> track;
    uint32_t undoStart = 0;
    uint64_t lastFinger = 0;
};

// Fills the four parallel lists to the same length, with curve 2 for each point. Ticks are taken
// in the order given, so callers pass them rising.
AutomationLane::Points lanePoints(std::initializer_list<std::pair<uint32_t, float>> at,
                                  bool selected = false) {
    AutomationLane::Points points;
    for (const auto& [tick, value] : at) {
        points.positions.push_back(tick);
        points.values.push_back(value);
        points.curves.push_back(2);
        points.selected.push_back(selected ? 1 : 0);
    }
    return points;
}

TEST(AutomationEditorTouches, DrawingPutsPointsAtSnappedTicksAndSwitchesAnOffLaneToRead) {
    LaneRig rig;
    rig.action(AutomationEditorView::kDraw);
    ASSERT_TRUE(rig.editor->drawMode());
    // Six moves over 190 ticks are about 32 ticks each, wider than the snap of 24, so they reach
    // well over the three different grid ticks asked for below. The start at tick 10 lies off the
    // grid on purpose.
    rig.drag(rig.at(10, 3.0f), rig.at(200, 0.5f), 6);
    const AutomationLane::Points drawn = rig.points();
    ASSERT_GE(drawn.size(), 3u);
    for (uint32_t tick : drawn.positions)
        EXPECT_EQ(tick % 24, 0u) << tick;
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_LT(drawn.positions[i - 1], drawn.positions[i]) << "one per tick";
    EXPECT_GT(drawn.values.front(), drawn.values.back()) << "a falling ramp";
    // The rig leaves the lane off, so read mode can only come from the drawing itself.
    EXPECT_EQ(store().getModeForTarget(100), Automator::kModeRead);
    EXPECT_EQ(rig.undoCursor(), rig.undoStart + 1) << "one step holds the drawing and the mode it switched on";
    EXPECT_EQ(rig.nextUndo(), "Automation edited");
    EXPECT_TRUE(rig.posted.contains("automationChanged"));
}

TEST(AutomationEditorTouches, ADrawingBegunWhileThePanelSlidesInKeepsItsEndStep) {
    LaneRig rig;
    rig.action(AutomationEditorView::kDraw);
    ASSERT_TRUE(rig.editor->drawMode());
    PWNodeGroup& panel = *rig.editor->rootGroup();
    const double below = panel.size().height / 4;
    // Puts the panel a quarter of its height, 385 / 4 = 96.25 pixels, below its resting place, as
    // in the middle of the slide.
    panel.setPosition({0, -below}); // a step of the slide in
    // Low in the lane: where the touch began lies below the panel at its end of the slide.
    const CGPoint bottom = rig.at(10, 0);
    // Ten pixels above the lane's bottom in the panel's own coordinates. On screen the finger is
    // `below` lower, which matches that spot only while the panel is still down.
    const CGPoint from = {bottom.x, bottom.y + 10};
    // Guards the premise: seen from the resting panel, the touch must have begun under the lane,
    // or the test would prove nothing.
    ASSERT_LT(from.y - below, bottom.y);
    LaneRig::Finger finger(rig, {from.x, from.y - below});
    panel.setPosition({0, 0}); // the slide's last step
    for (int i = 1; i <= 6; ++i)
        finger.moveTo(rig.at(10 + 30 * i, 0.1f * i));
    finger.lift();
    EXPECT_GE(rig.points().size(), 3u);
    // The editor has to remember that the drawing began in the lane; judging the start point again
    // after the slide would place it outside and drop the saving step.
    EXPECT_EQ(rig.undoCursor(), rig.undoStart + 1) << "the drawing's end step saved no edit";
    EXPECT_EQ(rig.nextUndo(), "Automation edited");
}

TEST(AutomationEditorTouches, DrawingOverPointsRemovesThoseItPasses) {
    LaneRig rig;
    // 50, 100 and 150 are not multiples of 24 while drawn points are, so an old point left behind
    // in the drawn stretch shows by its tick. The one at 600 lies past the end of the drag at 192.
    setPoints(1, 100, lanePoints({{50, 1.0f}, {100, 1.0f}, {150, 1.0f}, {600, 1.0f}}));
    rig.action(AutomationEditorView::kDraw);
    rig.drag(rig.at(24, 2.0f), rig.at(192, 2.0f), 8);
    const AutomationLane::Points after = rig.points();
    for (uint32_t tick : after.positions)
        EXPECT_TRUE(tick % 24 == 0 || tick == 600) << "an old point stayed at " << tick;
    EXPECT_EQ(after.positions.back(), 600u) << "points beyond the finger stay";
}

TEST(AutomationEditorTouches, TapsToggleAPointAndEmptyTapsDeselect) {
    LaneRig rig;
    setPoints(1, 100, lanePoints({{96, 1.0f}, {480, 1.0f}}));
    rig.tap(rig.at(96, 1.0f));
    EXPECT_EQ(store().getSelectionCountForType(1, 100), 1u);
    EXPECT_EQ(store().getFirstSelectedPosForType(1, 100), 96u);
    // Outlasts the double tap's half second; otherwise the next tap would pair with this one and
    // select everything.
    testing::holdFor(std::chrono::milliseconds(600)); // no double tap
    rig.tap(rig.at(300, 3.5f));
    EXPECT_EQ(store().getSelectionCountForType(1, 100), 0u);
}

TEST(AutomationEditorTouches, ADoubleTapSelectsEveryPoint) {
    LaneRig rig;
    setPoints(1, 100, lanePoints({{96, 1.0f}, {480, 1.0f}, {700, 1.0f}}));
    bool selectedAll = false;
    // Tries up to five times, because the two taps of a pair must fall close together. The wait at
    // the end of each try keeps its second tap from pairing with the first tap of the next.
    for (int attempt = 0; attempt < 5 && !selectedAll; ++attempt) { // a loaded machine may miss 0.5 s
        rig.tap(rig.at(300, 3.5f));
        rig.tap(rig.at(300, 3.5f));
        selectedAll = store().getSelectionCountForType(1, 100) == 3;
        testing::holdFor(std::chrono::milliseconds(600));
    }
    EXPECT_TRUE(selectedAll);
}

TEST(AutomationEditorTouches, TheRubberBandSelectsThePointsItCovers) {
    LaneRig rig;
    setPoints(1, 100, lanePoints({{96, 1.0f}, {192, 1.0f}, {600, 1.0f}}));
    rig.action(AutomationEditorView::kSelect);
    ASSERT_TRUE(rig.editor->selectMode());
    // The band spans ticks 48 to 300 and values 0.5 to 2.0, so it holds the points at 96 and 192,
    // and the one at 600 stays out.
    rig.drag(rig.at(48, 0.5f), rig.at(300, 2.0f));
    EXPECT_EQ(store().getSelectionCountForType(1, 100), 2u);
    EXPECT_FALSE(rig.editor->selectionNode()->visible());
    EXPECT_FALSE(rig.editor->selectMode()) << "select mode ends with the touch";
}

// Both points are selected and move as one group, so the limit of the highest point holds back the
// other too.
TEST(AutomationEditorTouches, MovesStopAtTheLaneEdgesAndFollowTheMoveRows) {
    struct Case {
        int32_t heldRow; // -1: none
        float dTick, dValue;
        bool ticksChange, valuesChange;
    };
    const Case cases[] = {
        {-1, 96, 0.0f, true, false}, // the highest point at the top edge: values stay, ticks move
        {AutomationEditorView::kMoveHor, 96, -1.0f, true, false},
        {AutomationEditorView::kMoveVert, 96, -1.0f, false, true},
    };
    for (const Case& c : cases) {
        LaneRig rig;
        const float top = 3.9810717f;
        setPoints(1, 100, lanePoints({{96, top}, {192, 1.0f}}, true));
        // The move row is pressed here and let go only after the drag, as it limits the direction
        // only while it is held.
        if (c.heldRow >= 0) rig.onQueue([&] { rig.editor->actionListTouched(c.heldRow, 0); });
        // Without a row the lower point is pulled from (192, 1.0) to (288, top): the ticks may
        // follow, but the group cannot rise, since its first point is already at the top. With a
        // row the top point is pulled from (96, top) to (192, 1.0), which would change both if the
        // row did not block one.
        const float startValue = c.dValue < 0 ? top : 1.0f;
        const float startTick = c.dValue < 0 ? 96 : 192;
        rig.drag(rig.at(startTick, startValue), rig.at(startTick + c.dTick, c.dValue < 0 ? 1.0f : top));
        const AutomationLane::Points after = rig.points();
        EXPECT_EQ(after.positions.front() != 96, c.ticksChange) << c.heldRow;
        EXPECT_EQ(after.values.front() != top, c.valuesChange) << c.heldRow;
        // The small margin only absorbs float rounding.
        EXPECT_LE(*std::max_element(after.values.begin(), after.values.end()), top + 1e-4f);
        if (c.heldRow >= 0) rig.onQueue([&] { rig.editor->actionListTouched(c.heldRow, 3); });
    }
}

TEST(AutomationEditorTouches, ActionsSaveTheirUndoTypesAndEmptyOnesSaveNothing) {
    {
        LaneRig rig; // "Reset all" on an empty lane
        rig.action(AutomationEditorView::kResetAll);
        EXPECT_EQ(rig.undoCursor(), rig.undoStart);
    }
    {
        LaneRig rig; // "Reduce" on two points
        // Two points leave nothing to thin out, so not even an empty undo step may appear.
        setPoints(1, 100, lanePoints({{0, 1.0f}, {192, 2.0f}}));
        rig.action(AutomationEditorView::kReduce);
        EXPECT_EQ(rig.points().size(), 2u);
        EXPECT_EQ(rig.undoCursor(), rig.undoStart);
    }
    struct Case {
        int32_t row;
        const char* undo;
        size_t left;
    };
    // Of 40 points 37 are selected: erase leaves the other 3, while reset all ignores the
    // selection and leaves 0. For reduce the test asks only for fewer than 40.
    const Case cases[] = {
        {AutomationEditorView::kErase, "Automation deleted", 3},
        {AutomationEditorView::kResetAll, "Automation deleted", 0},
        {AutomationEditorView::kReduce, "Automation reduced", 0},
    };
    for (const Case& c : cases) {
        LaneRig rig;
        AutomationLane::Points many;
        // The values alternate between 1.000 and 1.001, so the line is nearly flat and reduce has
        // points it can drop.
        for (uint32_t i = 0; i < 40; ++i) {
            many.positions.push_back(i * 12);
            many.values.push_back(1.0f + 0.001f * float(i % 2));
            many.curves.push_back(2);
            many.selected.push_back(i < 37 ? 1 : 0);
        }
        setPoints(1, 100, many);
        Project::sharedInstance().save(); // the file holds the points the action changes
        rig.action(c.row);
        EXPECT_EQ(rig.undoCursor(), rig.undoStart + 1) << c.row;
        EXPECT_EQ(rig.nextUndo(), c.undo) << c.row;
        if (c.row != AutomationEditorView::kReduce)
            EXPECT_EQ(rig.points().size(), c.left) << c.row;
        else
            EXPECT_LT(rig.points().size(), 40u);
    }
}

// Makes each edit twice on the same rig: once during a rebuild, where it must change nothing and
// be told once, and once afterwards, where it must work. The second pass shows that the gesture
// itself was good and that the rebuild alone stopped the first.
TEST(AutomationEditorTouches, EditsWhileTheSongIsRebuiltAreRefusedAndTold) {
    struct Edit {
        const char* what;
        std::function<void(LaneRig&)> make;
    };
    const Edit edits[] = {
        {"drawing",
         [](LaneRig& rig) {
             // Set directly because this edit runs twice and a tap on the row would toggle the
             // mode instead.
             rig.onQueue([&] { rig.editor->setDrawMode(true); });
             rig.drag(rig.at(10, 3.0f), rig.at(200, 0.5f), 6);
         }},
        {"a move", [](LaneRig& rig) { rig.drag(rig.at(192, 1.0f), rig.at(288, 2.0f)); }},
        {"erase", [](LaneRig& rig) { rig.action(AutomationEditorView::kErase); }},
        {"reset all", [](LaneRig& rig) { rig.action(AutomationEditorView::kResetAll); }},
        {"reduce", [](LaneRig& rig) { rig.action(AutomationEditorView::kReduce); }},
        {"read", [](LaneRig& rig) { rig.tap(middleOf(rig.editor->btnRead()->getAbsoluteFrame())); }},
        {"write", [](LaneRig& rig) { rig.tap(middleOf(rig.editor->btnWrite()->getAbsoluteFrame())); }},
    };
    const auto& cases = testing::kRebuildStates;
    Project& project = Project::sharedInstance();
    PopupController& popups = PopupController::sharedInstance();
    // Puts the mode in front of the points, since the read and write edits change nothing but the
    // mode.
    const auto shown = [] {
        std::string text = "mode " + std::to_string(store().getModeForTarget(100)) + ":";
        const AutomationLane::Points points = store().getPos(1, 100);
        for (size_t i = 0; i < points.size(); ++i)
            text += " " + std::to_string(points.positions[i]) + "=" + std::to_string(points.values[i]);
        return text;
    };
    for (const testing::RebuildState& c : cases) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(c.what) + ": " + edit.what);
            LaneRig rig;
            AutomationLane::Points many;
            for (uint32_t i = 0; i < 40; ++i) {
                // The move edit grabs the point at i = 8: tick 96 + 8 × 12 = 192, value 1.0 as 8
                // is even, and selected as 8 is below 37.
                many.positions.push_back(96 + i * 12);
                many.values.push_back(1.0f + 0.001f * float(i % 2));
                many.curves.push_back(2);
                many.selected.push_back(i < 37 ? 1 : 0);
            }
            setPoints(1, 100, many);
            project.save(); // the file holds the points the edit changes
            const std::string before = shown();
            {
                // The rebuild state lasts as long as this object, so the edit has to be made
                // inside the block.
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                edit.make(rig);
            }
            // Lets queued work arrive before comparing; an edit or a popup that comes late would
            // otherwise be missed.
            EXPECT_TRUE(testing::deliverQueuedWork());
            EXPECT_EQ(shown(), before) << "the song being replaced took the edit";
            EXPECT_EQ(rig.undoCursor(), rig.undoStart);
            size_t tellings = 0;
            for (const auto& popup : popups.popups()) tellings += popup->title() == "Please Wait";
            EXPECT_EQ(tellings, 1u) << "the refused edit is told once";
            // The controller is shared, so a popup left open would be counted for the next edit as
            // well.
            popups.closeAllPopups();
            // Brings the drawing case back to its starting state before the second pass.
            rig.onQueue([&] { rig.editor->setDrawMode(false); });
            edit.make(rig);
            EXPECT_NE(shown(), before) << "after the rebuild the edit is made";
            EXPECT_GT(rig.undoCursor(), rig.undoStart);
        }
    }
}

TEST(AutomationEditorTouches, EraseShowsItsRowAndSwitchesSelectModeOnLater) {
    LaneRig rig;
    setPoints(1, 100, lanePoints({{96, 1.0f}, {192, 1.0f}, {288, 1.0f}}, true));
    // The checks run inside the same task on the touch queue, ahead of the timer on that queue
    // that switches select mode back on. Checked from the test's thread, they could come too late.
    rig.onQueue([&] {
        rig.editor->actionListTouched(AutomationEditorView::kErase, 3);
        EXPECT_FALSE(rig.editor->selectMode());
        EXPECT_TRUE(rig.editor->actionList()->getRowAtIndex(AutomationEditorView::kErase)->selected());
    });
    // The reset comes from the touch queue's timer, on the main thread.
    EXPECT_TRUE(
        platform::MainLoop::runUntil([&] { return rig.editor->selectMode(); }, testing::scaledSeconds(10)))
        << "select mode is back on";
    // The same reset takes away the row's highlight.
    EXPECT_FALSE(rig.editor->actionList()->getRowAtIndex(AutomationEditorView::kErase)->selected());
}

TEST(AutomationEditorTouches, TappingTheDrawRowSwitchesDrawModeOnAndOff) {
    LaneRig rig;
    PWList& actions = *rig.editor->actionList();
    const CGRect row = actions.getRectOfRowIndex(AutomationEditorView::kDraw);
    const CGRect list = actions.getAbsoluteFrame();
    // The list's absolute y less its own frame's y gives the absolute y of its parent, and the
    // row's y is counted from there. The result is the middle of the row in scene pixels.
    const CGPoint drawRow{list.origin.x + row.size.width / 2,
                          list.origin.y - actions.frame().origin.y + row.origin.y + row.size.height / 2};
    rig.tap(drawRow);
    EXPECT_TRUE(rig.editor->drawMode());
    rig.tap(drawRow);
    EXPECT_FALSE(rig.editor->drawMode());
}

TEST(AutomationEditorTouches, ReadAndWriteButtonsStepTheMode) {
    struct Case {
        int32_t from;
        bool write;
        int32_t to;
    };
    // The read button serves as the off switch for both read and write, while the write button
    // goes back from write to read and not to off.
    const Case cases[] = {
        {Automator::kModeOff, false, Automator::kModeRead},
        {Automator::kModeRead, false, Automator::kModeOff},
        {Automator::kModeWrite, false, Automator::kModeOff},
        {Automator::kModeOff, true, Automator::kModeWrite},
        {Automator::kModeWrite, true, Automator::kModeRead},
    };
    for (const Case& c : cases) {
        LaneRig rig;
        store().setMode(c.from, 100);
        rig.tap(middleOf((c.write ? rig.editor->btnWrite() : rig.editor->btnRead())->getAbsoluteFrame()));
        EXPECT_EQ(store().getModeForTarget(100), c.to) << c.from << " " << c.write;
    }
}

TEST(AutomationEditorTouches, TheTargetButtonOpensTheTargetsPanel) {
    struct Case {
        uint32_t type;
        int32_t target;
        const char* posted;
    };
    // Type and target together decide the panel: type 1 leads to the mixer for a negative target
    // too, type 105 to the instrument rack and type 10000 on target 101 to the effect rack.
    const Case cases[] = {{1, 100, "toggleMixer"},
                          {105, 100, "showInstrRack"},
                          {10000, 101, "toggleEffectRack"},
                          {1, -100, "toggleMixer"}};
    for (const Case& c : cases) {
        LaneRig rig;
        rig.editor->setAutomationType(c.type, c.target);
        // Drops what was posted up to here, so the names found below come from the button alone.
        rig.posted.take();
        rig.onQueue([&] { rig.editor->targetBtnTouched(); });
        const std::vector<std::string> names = rig.posted.take();
        EXPECT_NE(std::find(names.begin(), names.end(), c.posted), names.end()) << c.posted;
        EXPECT_NE(std::find(names.begin(), names.end(), "hideAutomationEditor"), names.end());
    }
}

TEST(AutomationEditorTouches, TheValueSliderWritesOnlyWhilePlayingInWriteMode) {
    struct Case {
        bool playing;
        int32_t mode;
        bool writes;
    };
    // Both conditions are needed, so the first two cases each lack one of them.
    const Case cases[] = {{false, Automator::kModeWrite, false},
                          {true, Automator::kModeRead, false},
                          {true, Automator::kModeWrite, true}};
    for (const Case& c : cases) {
        LaneRig rig;
        store().setMode(c.mode, 100);
        rig.playing = c.playing;
        // Touching the handle and lifting again is enough to write a value; no move is needed. The
        // lane starts without points, so a single one proves the write.
        rig.tap(middleOf(rig.editor->valueSliderHandle()->getAbsoluteFrame()));
        EXPECT_EQ(store().getValueCountForType(1, 100) > 0, c.writes) << c.playing << " " << c.mode;
    }
}

// Covers a slide that a rebuild interrupts and a slide that starts within one. In both, nothing is
// written from the rebuild on, even after it has ended, until a new touch begins.
TEST(AutomationEditorTouches, TheValueSliderThatARebuildMeetsOrBeginsInWritesNothingFromThereToldOnce) {
    Project& project = Project::sharedInstance();
    PopupController& popups = PopupController::sharedInstance();
    // Gives an empty text for a lane without points, which the slides begun during a rebuild are
    // compared with.
    const auto shown = [] {
        std::string text;
        const AutomationLane::Points points = store().getPos(1, 100);
        for (size_t i = 0; i < points.size(); ++i)
            text += " " + std::to_string(points.positions[i]) + "=" + std::to_string(points.values[i]);
        return text;
    };
    const auto tellings = [&] {
        size_t told = 0;
        for (const auto& popup : popups.popups())
            told += popup->title() == "Please Wait";
        return told;
    };
    // The slider pulled while playing in write mode, 30 pixels a move.
    struct Slide {
        // Sets write mode and playing first, the two conditions under which the slider writes at
        // all.
        explicit Slide(LaneRig& rig) : rig(rig) {
            store().setMode(Automator::kModeWrite, 100);
            rig.playing = true;
            from = middleOf(rig.editor->valueSliderHandle()->getAbsoluteFrame());
        }
        // The finger is optional so that a test can choose when it goes down, before the rebuild
        // or inside it.
        void down() { finger.emplace(rig, from); }
        // Each offset counts from the starting point, not from the last move: move(3) is 90 pixels
        // below the start wherever move(2) went.
        void move(int n) { finger->moveTo({from.x, from.y - 30 * n}); }
        LaneRig& rig;
        CGPoint from;
        std::optional<LaneRig::Finger> finger;
    };
    for (const bool liftedDuringRebuild : {true, false}) {
        SCOPED_TRACE(liftedDuringRebuild ? "lifted during the rebuild" : "lifted after it");
        LaneRig rig;
        Slide slide(rig);
        slide.down();
        // Taken after the touch down, which may itself have written a value, so the check that
        // follows looks at the move alone.
        const std::string untouched = shown();
        slide.move(1);
        const std::string before = shown();
        ASSERT_NE(before, untouched) << "the move before the rebuild writes";
        {
            const testing::SongBeingRebuilt beingRebuilt(project, false);
            slide.move(2);
            slide.move(3);
            if (liftedDuringRebuild) slide.finger->lift();
        }
        if (!liftedDuringRebuild) {
            // The rebuild is over, yet the finger is the one it interrupted, so this move must
            // still write nothing.
            slide.move(4);
            slide.finger->lift();
        }
        EXPECT_TRUE(testing::deliverQueuedWork());
        EXPECT_EQ(shown(), before) << "a move from the rebuild on wrote into the song being replaced";
        // The value written before the rebuild makes no undo step either, as the slide was cut
        // off.
        EXPECT_EQ(rig.undoCursor(), rig.undoStart);
        EXPECT_EQ(tellings(), 1u) << "told once";
        popups.closeAllPopups();
    }
    for (const testing::RebuildState& c : testing::kRebuildStates) {
        SCOPED_TRACE(std::string("begun ") + c.what);
        LaneRig rig;
        Slide slide(rig);
        {
            const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
            slide.down();
            slide.move(1);
            slide.move(2);
            slide.finger->lift();
        }
        EXPECT_TRUE(testing::deliverQueuedWork());
        EXPECT_EQ(shown(), "") << "the slider wrote into the song being replaced";
        EXPECT_EQ(rig.undoCursor(), rig.undoStart);
        EXPECT_EQ(tellings(), 1u) << "told once";
        popups.closeAllPopups();
    }
    // The counter-check with a fresh finger and no rebuild: the slider writes again and no popup
    // appears.
    LaneRig rig;
    Slide slide(rig);
    slide.down();
    slide.move(1);
    slide.finger->lift();
    EXPECT_GE(store().getValueCountForType(1, 100), 2u) << "after the rebuild the slider writes";
    EXPECT_EQ(tellings(), 0u);
}

TEST(AutomationEditorTouches, TwoFingersCloseTogetherDoNotZoom) {
    // The two distances lie on either side of the limit of 50 pixels that the last check uses.
    for (const double spread : {30.0, 200.0}) {
        LaneRig rig;
        const float before = rig.editor->ruler()->endTick() - rig.editor->ruler()->startTick();
        const CGPoint left = rig.at(200, 1.0f);
        LaneRig::Finger a(rig, left);
        LaneRig::Finger b(rig, {left.x + spread, left.y});
        // Both pairs spread by the same tenth and fifth, so the starting distance alone decides
        // whether the range changes.
        b.moveTo({left.x + spread * 1.1, left.y});
        b.moveTo({left.x + spread * 1.2, left.y});
        // Reads where the ruler is heading, since a zoom may still be on its way when the moves
        // are done.
        const float after = rig.editor->ruler()->endTickDest() - rig.editor->ruler()->startTickDest();
        b.lift();
        a.lift();
        EXPECT_EQ(after != before, spread >= 50) << spread;
    }
}

TEST(AutomationEditorTouches, ATouchBegunWhileTheSongIsRebuiltScrollsAndZoomsButEditsNothing) {
    struct Gesture {
        const char* what;
        std::function<void(LaneRig&)> make;
        // Says whether the popup is due: scrolling and zooming stay allowed and must not raise it.
        bool told; // it would edit
    };
    const Gesture gestures[] = {
        {"a slide on the lane", [](LaneRig& rig) { rig.drag(rig.at(400, 3.5f), rig.at(250, 3.5f)); }, false},
        {"a pinch on the lane",
         [](LaneRig& rig) {
             // At value 3.5 the fingers are clear of the points at 1.0, so they take hold of the
             // lane and not of a point.
             const CGPoint left = rig.at(200, 3.5f), right = rig.at(500, 3.5f);
             LaneRig::Finger a(rig, left);
             LaneRig::Finger b(rig, right);
             b.moveTo({right.x + 30, right.y});
             b.moveTo({right.x + 60, right.y});
             b.lift();
             a.lift();
         },
         false},
        {"a drag of a selected point", [](LaneRig& rig) { rig.drag(rig.at(96, 1.0f), rig.at(192, 2.0f)); }, true},
        {"a tap on the lane", [](LaneRig& rig) { rig.tap(rig.at(300, 3.5f)); }, true},
    };
    Project& project = Project::sharedInstance();
    PopupController& popups = PopupController::sharedInstance();
    // The star marks a selected point, because the tap on an empty place would change only the
    // selection.
    const auto shown = [] {
        std::string text;
        const AutomationLane::Points points = store().getPos(1, 100);
        for (size_t i = 0; i < points.size(); ++i)
            text += " " + std::to_string(points.positions[i]) + "=" + std::to_string(points.values[i]) +
                    (points.selected[i] ? "*" : "");
        return text;
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.what);
        LaneRig rig;
        // Both points start selected: the drag has one to grab at tick 96, and the tap has a
        // selection it could clear.
        setPoints(1, 100, lanePoints({{96, 1.0f}, {480, 1.0f}}, true));
        const std::string before = shown();
        const auto range = [&] {
            return std::to_string(rig.editor->ruler()->startTickDest()) + "-" +
                   std::to_string(rig.editor->ruler()->endTickDest());
        };
        const std::string shownRange = range();
        {
            const testing::SongBeingRebuilt beingRebuilt(project, false);
            g.make(rig);
            // Delivered while the rebuild still lasts, so queued work of the gesture is also
            // handled in that state.
            EXPECT_TRUE(testing::deliverQueuedWork());
        }
        EXPECT_EQ(shown(), before) << "the song being replaced took an edit";
        EXPECT_EQ(rig.undoCursor(), rig.undoStart);
        size_t tellings = 0;
        for (const auto& popup : popups.popups()) tellings += popup->title() == "Please Wait";
        EXPECT_EQ(tellings, g.told ? 1u : 0u);
        // Without this a slide or pinch that was ignored altogether would pass, as it leaves the
        // points alone too.
        if (!g.told) EXPECT_NE(range(), shownRange) << "the lane scrolled or zoomed";
        popups.closeAllPopups();
    }
}

} // namespace
} // namespace tonaro
