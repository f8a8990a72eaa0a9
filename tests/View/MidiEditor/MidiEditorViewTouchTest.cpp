// The MIDI editor driven by touches: the dispatch by zone, note drawing, moving, lengths
// and taps, the held tool buttons, the rubber band, the velocity and controller lanes, the
// gestures and the edits refused while the song is rebuilt. Fingers go through the scene's
// touch handler as the app's do.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/MidiEditor/MidiEditorEventNode.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "View/MidiEditor/PianorollNode.h"
#include "View/Popup/PopupTextfieldView.h"
#include "View/TrackList/SelectionRectNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "tests/View/MidiEditor/MidiEditorViewTestSupport.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using std::chrono::milliseconds;

CGPoint centreOf(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/** The panel at the bottom of the screen on a region of two bars; fingers in scene pixels
    (the panel's own coordinates, as it sits at the origin). */
struct TouchRig : EditorRig {
    // The base rig is built first and clears the song and sets the 24-tick grid, so the region
    // made here survives. With the default keys the notes are key 60 at ticks 24 to 72 and key 62
    // at 48 to 96. Most numbers in the tests rest on these places.
    explicit TouchRig(std::initializer_list<uint8_t> keys = {60, 62}) : shown(regionOnNewTrack(0, keys)) {
        show(shown);
        // Scene points are read from node positions, so the layout must have reached its end
        // before a test asks for one. Anything still animating is then removed, so that nothing
        // shifts between two touches.
        editor->rootGroup()->finishAnimations();
        stopAnimations(*editor->rootGroup());
        // Drops what opening the panel posted, so a test that reads this log sees just its own
        // notifications.
        posted.take();
        // Taken last, after a save, so that undoSteps() counts from a state that already holds the
        // region and its notes.
        undoStart = undoCursorAfterASave();
    }

    /** One finger of the scene's touch handler, delivered on the editor's touch queue. */
    struct Finger {
        // Building a Finger is the press itself: touchBegan has been delivered when the
        // constructor returns. The finger stays down until lift() is called, as there is no
        // destructor that lifts it, and this is how tests hold a button while a second finger
        // works.
        Finger(TouchRig& rig, CGPoint at) : rig(rig) {
            // Each finger gets a hash of its own, so two that are down together stay distinct
            // touches.
            t.hash = ++rig.lastFinger;
            t.view = &rig.view;
            t.location = t.previousLocation = window(at);
            touch = rig.pixwell.touchHandler().createTouchForUITouch(t);
            rig.onQueue([&] { rig.editor->touchBegan(*touch); });
        }
        // Window points are half the size of scene pixels and count downwards from the top of a
        // scene 768 pixels high. Scene (100, 68) becomes (50, 350), and one scene pixel is half a
        // point, which matters where a test counts finger travel in points.
        static CGPoint window(CGPoint scene) { return {scene.x / 2, (768 - scene.y) / 2}; }
        /** False once the editor has taken the touch out of the handler. */
        bool moveTo(CGPoint at) {
            // The old location must be saved before it is overwritten, as the travel of this move
            // is the difference between the two.
            t.previousLocation = t.location;
            t.location = window(at);
            t.phase = platform::TouchPhase::Moved;
            // When the handler no longer holds the touch, the editor gets no further moves from
            // it. drag() ignores this result, so it also works for touches that are used up at
            // their start.
            if (!rig.pixwell.touchHandler().updateTouchWithUITouch(t)) return false;
            rig.onQueue([&] { rig.editor->touchMoved(*touch); });
            return true;
        }
        // The location is left as the last move set it, so a touch ends exactly where it last was.
        // The editor hears of the end only if the handler still holds the touch, while the removal
        // is done either way.
        void lift() {
            t.phase = platform::TouchPhase::Ended;
            if (rig.pixwell.touchHandler().updateTouchWithUITouch(t))
                rig.onQueue([&] { rig.editor->touchEnded(*touch); });
            rig.pixwell.touchHandler().removeTouch(touch);
        }
        // A reference, so a Finger must not outlive its rig.
        TouchRig& rig;
        platform::Touch t;
        std::shared_ptr<PWTouch> touch;
    };

    // Tasks passed here capture locals by reference, and callers read the results on the next
    // line, so they rely on the task having finished when this returns. State that the touch queue
    // changes is read through here as well.
    void onQueue(const std::function<void()>& task) { testing::routeOnMain(editor->touchQueue(), task); }
    void tap(CGPoint at) { Finger(*this, at).lift(); }
    // Sends evenly spaced moves after the press, the last one exactly on the target: from 0 to 100
    // in four steps they are at 25, 50, 75 and 100. Pass `steps` where a test counts what each
    // move causes.
    void drag(CGPoint from, CGPoint to, int steps = 4) {
        Finger f(*this, from);
        for (int i = 1; i <= steps; ++i)
            f.moveTo({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        f.lift();
    }

    /** Scene point of a tick and a key row in the note area. */
    CGPoint notePoint(double tick, double key) const {
        // Depends on the ruler's present scroll and zoom, so set those before asking for a point.
        // Tests add 0.5 to a key to land in the middle of its row: 64.5 touches key 64.
        return {editor->groupRuler()->position().x + editor->ruler()->getXfromTick(float(tick)),
                editor->regionNode()->position().y + editor->regionNode()->getYFromKey(float(key))};
    }
    /** Scene point of a tick and a lane value 0..1 in the lower lane. */
    CGPoint lanePoint(double tick, double value) const {
        // Serves the velocity lane as well as the controllers. Values outside 0..1 give points
        // above or below the lane, which tests use to push values past their limits. A controller
        // value of 64 sits at 64/127, about 0.504.
        const PWNode& lane = *editor->eventNode();
        return {editor->groupRuler()->position().x + editor->ruler()->getXfromTick(float(tick)),
                lane.position().y + value * lane.size().height};
    }
    CGPoint buttonPoint(size_t index) const {
        const CGRect f = editor->toolButton(index)->getAbsoluteFrame();
        return centreOf(f);
    }
    // The lane opens in steps that preRender() advances, one per frame. They are run to the end
    // here and the content laid out again, or lane points would be taken from a lane that is still
    // growing.
    void openParamMode() {
        editor->setParamMode(true);
        while (editor->needsParamAreaStep()) editor->preRender();
        editor->update();
    }
    // Unsigned, so it is meaningful only while the cursor is at or past its start. undoCursor()
    // first waits for background saves, so a step still being written is counted.
    uint32_t undoSteps() { return undoCursor() - undoStart; }
    // Gives an empty string when there is nothing to undo. It waits for background saves for the
    // same reason as undoSteps().
    std::string lastUndo() {
        Project::sharedInstance().waitForBackgroundSaves();
        return Project::sharedInstance().undoManager().getDescriptionForNextUndo().value_or("");
    }
    // The reference does not keep the note alive. Once an edit has deleted the note, fetch one
    // again by index, and check the size first, as the index is not checked here.
    MidiNote& noteAt(size_t i) { return *shown->notes()[i]; }
    /** Waits for the steps the gestures hand to the main queue. */
    static void settle() { EXPECT_TRUE(testing::deliverQueuedWork()); }

    // As a member of the derived rig it is released before the base destructor clears the song.
    std::shared_ptr<MidiRegion> shown;
    uint64_t lastFinger = 0;
    uint32_t undoStart = 0;
};

// Buttons of the panel, top to bottom.
constexpr size_t kLock = 0, kVel = 1, kMoveY = 2, kMoveX = 3, kLength = 4, kSound = 5;

// Dispatch

TEST(MidiEditorTouches, ALowerLaneTouchOutsideParameterModeOpensItAndIsUsedUp) {
    TouchRig rig;
    TouchRig::Finger f(rig, centreOf(rig.editor->eventAreaBg()->getAbsoluteFrame()));
    EXPECT_TRUE(rig.editor->paramMode());
    EXPECT_FALSE(f.moveTo({500, 40})) << "the handler no longer holds the touch";
    EXPECT_FALSE(rig.editor->isTouched());
    f.lift();
    // The tool buttons work outside parameter mode, so the mode is closed and its steps run to the
    // end before the place of a button is read.
    rig.editor->setParamMode(false);
    while (rig.editor->needsParamAreaStep()) rig.editor->preRender();

    // This finger is not lifted until the end of the test, so VEL is held during the tap on the
    // lower lane.
    TouchRig::Finger vel(rig, rig.buttonPoint(kVel));
    EXPECT_EQ(rig.editor->helper(), MidiEditorView::kHelperVelocity);
    rig.tap(centreOf(rig.editor->eventAreaBg()->getAbsoluteFrame()));
    EXPECT_FALSE(rig.editor->paramMode()) << "not while VEL is held";
    vel.lift();
    EXPECT_EQ(rig.editor->helper(), MidiEditorView::kNoHelper) << "VEL acts only while held";
}

TEST(MidiEditorTouches, ToolButtonsActOutsideParameterModeOnly) {
    TouchRig rig;
    rig.tap(rig.buttonPoint(kLock));
    rig.tap(rig.buttonPoint(kSound));
    EXPECT_TRUE(rig.editor->viewLocked());
    EXPECT_FALSE(rig.editor->previewEnabled());
    const std::pair<size_t, int32_t> held[] = {
        {kMoveX, MidiEditorView::kMoveX}, {kMoveY, MidiEditorView::kMoveY}, {kLength, MidiEditorView::kLength}};
    // These three act while held: the helper is set at the press and must be gone at the lift.
    // LOCK and SOUND, tapped above, keep their state after the finger has left.
    for (const auto& [button, helper] : held) {
        TouchRig::Finger f(rig, rig.buttonPoint(button));
        EXPECT_EQ(rig.editor->helper(), helper) << button;
        EXPECT_EQ(rig.editor->toolButton(button)->state(), 1) << button;
        f.lift();
        EXPECT_EQ(rig.editor->helper(), MidiEditorView::kNoHelper) << button;
    }

    rig.openParamMode();
    for (size_t button : {kLock, kVel, kMoveY, kMoveX, kLength, kSound}) {
        TouchRig::Finger f(rig, rig.buttonPoint(button));
        EXPECT_EQ(rig.editor->helper(), MidiEditorView::kNoHelper) << button;
        f.lift();
    }
    // The loop also pressed LOCK and SOUND. Both still have the values they got before the mode
    // was opened, so neither press got through.
    EXPECT_TRUE(rig.editor->viewLocked());
    EXPECT_FALSE(rig.editor->previewEnabled());
}

TEST(MidiEditorTouches, CloseMarkResizeBarAndNameActOnTheirOwnGestures) {
    TouchRig rig;
    // The rig's own log listens to other notifications, so this one needs a log of its own.
    test::PostedLog toggles({"toggleMidiEditor"});
    const CGPoint close = centreOf(rig.editor->btnClose()->getAbsoluteFrame());
    rig.drag(close, rig.notePoint(100, 64));
    EXPECT_TRUE(toggles.take().empty()) << "ended off the mark";
    rig.tap(close);
    EXPECT_EQ(toggles.take(), std::vector<std::string>{"toggleMidiEditor"});

    // The rig has no fonts: the label gets the height a line of text gives it.
    rig.editor->regionNameLabel()->setSize({rig.editor->regionNameLabel()->size().width, 14});
    const CGPoint name = centreOf(rig.editor->regionNameLabel()->getAbsoluteFrame());
    // On the resize bar at the same height as the name, so the drag to the name is level and
    // leaves the panel's height alone.
    const CGPoint bar{rig.editor->leftTopBg()->getAbsoluteFrame().origin.x + 5, name.y};
    rig.drag(bar, name);
    EXPECT_FALSE(rig.popups.isPopupVisible()) << "a drag that ends on the name";
    // A tap on the name renames: the headless app's end-to-end test, where the popup's
    // textures load into a scene that outlives them.

    const double height = rig.editor->rootGroup()->size().height;
    rig.drag(bar, {bar.x, bar.y + 200});
    // Makes sure that the target differs from the height before the drag, or the next check would
    // also pass if the bar had not moved at all.
    EXPECT_GT(bar.y + 200, height);
    EXPECT_EQ(rig.editor->rootGroup()->size().height, bar.y + 200) << "the bar follows the finger";
}

TEST(MidiEditorTouches, KeyboardKeysSoundWhileTheFingerStaysPut) {
    TouchRig rig;
    const CGRect keys = rig.editor->pianoroll()->getAbsoluteFrame();
    // The same spot in two coordinate systems: the finger needs scene pixels, while
    // getKeyFromPoint() takes a point within the keyboard node. Both lie 4 pixels in from its
    // lower right corner.
    const CGPoint key{keys.origin.x + keys.size.width - 4, keys.origin.y + 4};
    const uint8_t played = rig.editor->pianoroll()->getKeyFromPoint({keys.size.width - 4, 4});
    rig.tap(key);
    EXPECT_EQ(rig.sent.take(), (std::vector<std::string>{"on " + std::to_string(played) + " 100",
                                                         "off " + std::to_string(played)}));
    TouchRig::Finger f(rig, key);
    // 100 scene pixels upwards are 50 points of travel, enough to count as leaving the key.
    f.moveTo({key.x, key.y + 100});
    EXPECT_EQ(rig.sent.take().back(), "off " + std::to_string(played)) << "an ample move releases";
    EXPECT_EQ(rig.editor->pianorollPlayedKey(), -1);
    f.lift();
    // The previous take() emptied the log and the move already sent the release, so a second "off"
    // at the lift would show up here.
    EXPECT_TRUE(rig.sent.take().empty());
}

TEST(MidiEditorTouches, OneUndoStepPerTouchThatEditedAndNoneOtherwise) {
    TouchRig rig;
    rig.tap(rig.notePoint(300, 64.5)); // empty space in select mode
    rig.drag(rig.notePoint(300, 64.5), rig.notePoint(340, 64.5));
    EXPECT_EQ(rig.undoSteps(), 0u);
    // Until here the rig is in select mode, where the same drag over empty space edits nothing. In
    // draw mode the press, four moves and lift together must make one step.
    rig.editor->setDrawMode(true);
    rig.drag(rig.notePoint(200, 64.5), rig.notePoint(260, 64.5));
    EXPECT_EQ(rig.undoSteps(), 1u);
    EXPECT_EQ(rig.lastUndo(), "Notes edited on track 1");
    ASSERT_EQ(rig.shown->notes().size(), 3u);
}

TEST(MidiEditorTouches, TheZoneIsChosenByTheStartPosition) {
    TouchRig rig;
    rig.editor->setDrawMode(true);
    rig.drag(rig.notePoint(200, 64.5), centreOf(rig.editor->pianoroll()->getAbsoluteFrame()));
    ASSERT_EQ(rig.shown->notes().size(), 3u) << "ended on the keyboard, still a note drawn";
    EXPECT_TRUE(rig.sent.take().size() <= 2u) << "no keyboard key played at the end";
    EXPECT_EQ(rig.editor->pianorollPlayedKey(), -1);
}

TEST(MidiEditorTouches, PlaybackDoesNotPageWhileATouchMovesNotes) {
    TouchRig rig;
    // Ticks 0 to 384 are on screen and the cursor goes to 360, close to the right edge, where
    // playback is about to turn the page.
    rig.editor->ruler()->setStartTick(0, 384, false);
    rig.shown->selectAllNotes(true);
    song().setCursor(360);
    rig.playing = true;
    // Pressed 4 ticks into a selected note, so the touch is one that moves notes. The next line
    // asserts this, as the rest of the test would prove nothing without it.
    TouchRig::Finger f(rig, rig.notePoint(rig.noteAt(0).pos() + 4, rig.noteAt(0).key() + 0.5));
    ASSERT_TRUE(rig.editor->touchState().touchChangesPos);
    for (int i = 0; i < 3; ++i) rig.editor->updatePlayhead();
    EXPECT_EQ(rig.editor->ruler()->startTickDest(), 0) << "held while the finger moves notes";
    f.lift();
    // The same three updates as before, with the cursor in the same place. Since they page now, it
    // was the touch alone that held the view.
    for (int i = 0; i < 3; ++i) rig.editor->updatePlayhead();
    EXPECT_NE(rig.editor->ruler()->startTickDest(), 0) << "pages once it has let go";
    rig.playing = false;
}

// Notes

struct DrawCase {
    // Grid step in ticks. With 0 there is no grid, and the visible span decides the length of a
    // new note.
    uint16_t snap;
    float visibleTicks;
    // Ticks of the press and of the last move. The test adds 0.3 to both, so that rounding between
    // ticks and pixels cannot drop them to the tick before.
    double from, to;
    // The first length is read right after the press, the second after the move and the lift.
    uint32_t pos, lengthBefore, lengthAfter;
};

TEST(MidiEditorTouches, DrawingANoteSnapsAndStretchesByTheGridOrTheZoom) {
    // A beat is 48 ticks. On the grid of 12, tick 37 starts the note at 36 and the finger at 61
    // puts its end on 60, so the length is 24. Without a grid, a 1/32 is 6 ticks and 30 ticks of
    // travel make 36, while a 1/16 is 12.
    const DrawCase cases[] = {
        {12, 384, 37, 61, 36, 12, 24}, // the end follows the finger to the nearest line
        {0, 192, 37, 67, 37, 6, 36},   // 4 beats visible: a 1/32; the finger's travel is added
        {0, 384, 37, 37, 37, 12, 12},  // 8 beats: a 1/16
    };
    for (const DrawCase& c : cases) {
        // An empty region, so the drawn note is the one at index 0.
        TouchRig rig({});
        // Must follow the rig, whose constructor sets the grid back to 24.
        Project::sharedInstance().setSnapTicks(c.snap);
        rig.editor->ruler()->setStartTick(0, c.visibleTicks, false);
        rig.editor->update();
        rig.editor->setDrawMode(true);
        TouchRig::Finger f(rig, rig.notePoint(c.from + 0.3, 64.5));
        ASSERT_EQ(rig.shown->notes().size(), 1u);
        EXPECT_EQ(rig.noteAt(0).pos(), c.pos) << c.snap;
        EXPECT_EQ(rig.noteAt(0).length(), c.lengthBefore) << c.snap;
        EXPECT_EQ(rig.noteAt(0).key(), 64);
        EXPECT_EQ(rig.noteAt(0).velocity(), 100);
        f.moveTo(rig.notePoint(c.to + 0.3, 64.5));
        f.lift();
        EXPECT_EQ(rig.noteAt(0).length(), c.lengthAfter) << c.snap;
        EXPECT_TRUE(rig.noteAt(0).selected());
    }
}

TEST(MidiEditorTouches, ADrawnNoteOutsideTheRegionIsNotDrawnAndItsTapDeselects) {
    TouchRig rig;
    // Shows 768 ticks, twice the region's length, so that tick 500 is on the screen but past the
    // region's end at 384.
    rig.editor->ruler()->setStartTick(0, 768, false);
    rig.editor->update();
    rig.shown->selectAllNotes(true);
    rig.editor->setDrawMode(true);
    rig.tap(rig.notePoint(500, 64.5));
    EXPECT_EQ(rig.shown->notes().size(), 2u);
    EXPECT_FALSE(rig.shown->areNotesSelected());
    EXPECT_EQ(rig.undoSteps(), 0u);
}

TEST(MidiEditorTouches, MovesKeepTheSelectionsShapeAtTheKeyEdgesAndTheRegionEnd) {
    struct MoveCase {
        std::initializer_list<uint8_t> keys;
        double keysMoved, ticksMoved;
        uint8_t firstKeyAfter;
        uint32_t firstPosAfter;
    };
    // Moves are cut for the whole selection, not note by note. Keys 120 and 125 may rise by 2 of
    // the 5 asked, giving 122 and 127. The last of the default notes ends at 96, so both can go
    // 288 ticks to the right and the first lands on 24 + 288 = 312.
    const MoveCase cases[] = {
        {{120, 125}, 5, 0, 122, 24},  // the highest note stops at 127
        {{2, 6}, -5, 0, 0, 24},       // the lowest at 0
        {{60, 62}, 0, 500, 60, 312},  // the last note ends at the region's end (384)
        {{60, 62}, 0, -100, 60, 0},   // the region's start
    };
    for (const MoveCase& c : cases) {
        TouchRig rig(c.keys);
        rig.editor->setViewLocked(true); // no scrolling under the finger
        rig.shown->selectAllNotes(true);
        MidiNote& first = rig.noteAt(0);
        const double key = first.key() + 0.5;
        // Grabbed 10 ticks into the note, well away from its last ticks, where a drag would change
        // the length instead of the place.
        rig.drag(rig.notePoint(first.pos() + 10, key), rig.notePoint(first.pos() + 10 + c.ticksMoved, key + c.keysMoved));
        EXPECT_EQ(rig.noteAt(0).key(), c.firstKeyAfter);
        EXPECT_EQ(rig.noteAt(0).pos(), c.firstPosAfter);
        EXPECT_EQ(int(rig.noteAt(1).key()) - rig.noteAt(0).key(), int(*(c.keys.begin() + 1)) - *c.keys.begin())
            << "the shape is kept";
        // A move that was cut short at an edge is still one edit.
        EXPECT_EQ(rig.undoSteps(), 1u);
    }
}

TEST(MidiEditorTouches, ALengthHandleStopsAtOneGridStepAndLessThanHalfKeepsTheLength) {
    // The note is 48 ticks long on a grid of 24. A drag by -40 would leave 8 and is held at 24.
    // One by -10 is less than half a step and changes nothing. One by 30 rounds to a single step,
    // 48 + 24 = 72.
    const std::pair<double, uint32_t> drags[] = {{-40, 24}, {-10, 48}, {30, 72}};
    for (const auto& [by, length] : drags) {
        TouchRig rig({60});
        rig.editor->setViewLocked(true);
        MidiNote& note = rig.noteAt(0);
        note.setSelected(true);
        rig.editor->update();
        // One tick before the end is still on the note, where the length handle is. At the end
        // itself the finger would be on empty space.
        const double handle = note.pos() + note.length() - 1;
        rig.drag(rig.notePoint(handle, 60.5), rig.notePoint(handle + by, 60.5));
        EXPECT_EQ(note.length(), length) << by;
    }
}

TEST(MidiEditorTouches, TapsSelectToggleAndDeleteNotes) {
    TouchRig rig;
    MidiNote& a = rig.noteAt(0);
    MidiNote& b = rig.noteAt(1);
    a.setSelected(true);
    rig.tap(rig.notePoint(b.pos() + 4, b.key() + 0.5));
    EXPECT_TRUE(a.selected() && b.selected()) << "added to the selection";
    rig.tap(rig.notePoint(b.pos() + 4, b.key() + 0.5));
    EXPECT_FALSE(b.selected()) << "a second tap deselects";
    // Lets the time for a double tap run out, so the next tap counts as a single one. The two taps
    // on empty space after it follow each other at once and do make a double tap.
    testing::holdFor(milliseconds(600));
    rig.tap(rig.notePoint(300, 70.5));
    EXPECT_FALSE(rig.shown->areNotesSelected()) << "a tap on empty space deselects";
    rig.tap(rig.notePoint(300, 70.5));
    EXPECT_EQ(rig.shown->getNumSelectedNotes(), 2u) << "a double tap selects all";
    EXPECT_EQ(rig.undoSteps(), 0u);

    rig.editor->setDrawMode(true);
    rig.shown->selectAllNotes(false);
    rig.tap(rig.notePoint(b.pos() + 4, b.key() + 0.5));
    EXPECT_EQ(rig.shown->notes().size(), 1u) << "draw mode: a tap deletes the unselected note";
    // The region is down to one note, so a second is added to show that a tap on one selected note
    // takes the other with it. From here `b` refers to a deleted note and is not used again.
    rig.shown->addNote(editorNote(200, 64));
    rig.shown->selectAllNotes(true);
    rig.tap(rig.notePoint(rig.noteAt(0).pos() + 4, rig.noteAt(0).key() + 0.5));
    EXPECT_TRUE(rig.shown->notes().empty()) << "a tap on a selected note deletes all selected";
}

TEST(MidiEditorTouches, ASecondFingerCancelsTheNoteBeingDrawn) {
    TouchRig rig;
    rig.editor->setDrawMode(true);
    // In draw mode the note exists as soon as the finger is down, which is why there are three
    // before any move.
    TouchRig::Finger drawing(rig, rig.notePoint(200, 66.5));
    ASSERT_EQ(rig.shown->notes().size(), 3u);
    TouchRig::Finger second(rig, rig.notePoint(300, 66.5));
    EXPECT_EQ(rig.shown->notes().size(), 2u);
    second.lift();
    drawing.lift();

    rig.noteAt(0).setSelected(true);
    // The same second finger, but the first now holds a note that was there before. Cancelling
    // here would delete the user's note, so both must remain.
    TouchRig::Finger moving(rig, rig.notePoint(rig.noteAt(0).pos() + 4, rig.noteAt(0).key() + 0.5));
    TouchRig::Finger other(rig, rig.notePoint(300, 66.5));
    EXPECT_EQ(rig.shown->notes().size(), 2u) << "not while moving an existing note";
    other.lift();
    moving.lift();
}

// Each part holds one button with a first finger and drags a second from tick 300, where there is
// no note. The selection is edited all the same, as with a button held only the finger's travel
// matters.
TEST(MidiEditorTouches, HeldButtonsEditTheSelectionWithASecondFinger) {
    TouchRig rig;
    rig.editor->setViewLocked(true);
    rig.shown->selectAllNotes(true);
    MidiNote& a = rig.noteAt(0);
    {
        TouchRig::Finger hold(rig, rig.buttonPoint(kMoveY));
        // Travels 2 keys and 60 ticks, of which only the keys count: 60 becomes 62. With
        // horizontal MOVE below it is the other way round: 48 ticks take the note from 24 to 72
        // and the 4 keys are ignored.
        rig.drag(rig.notePoint(300, 62.5), rig.notePoint(360, 64.5));
        hold.lift();
    }
    EXPECT_EQ(a.key(), 62) << "vertical MOVE: pitch only";
    EXPECT_EQ(a.pos(), 24u);
    {
        TouchRig::Finger hold(rig, rig.buttonPoint(kMoveX));
        rig.drag(rig.notePoint(300, 62.5), rig.notePoint(348, 66.5));
        hold.lift();
    }
    EXPECT_EQ(a.key(), 62) << "horizontal MOVE: time only";
    EXPECT_EQ(a.pos(), 72u);
    {
        TouchRig::Finger hold(rig, rig.buttonPoint(kLength));
        rig.drag(rig.notePoint(300, 62.5), rig.notePoint(324, 62.5));
        hold.lift();
    }
    EXPECT_EQ(a.length(), 72u) << "LENGTH: the finger's travel on the grid";
    EXPECT_EQ(rig.noteAt(1).length(), 72u);
    {
        TouchRig::Finger hold(rig, rig.buttonPoint(kVel));
        TouchRig::Finger f(rig, rig.notePoint(300, 62.5));
        const CGPoint at = rig.notePoint(300, 62.5);
        // Velocity rises by one for each whole point upwards, and a point is two scene pixels: 1
        // pixel gives nothing and 21 pixels give 10. The last move, 110 points, would go far past
        // the top and stops at 127.
        f.moveTo({at.x, at.y + 1}); // half a point
        EXPECT_EQ(a.velocity(), 100);
        f.moveTo({at.x, at.y + 21}); // ten points
        EXPECT_EQ(a.velocity(), 110);
        f.moveTo({at.x, at.y + 221});
        EXPECT_EQ(a.velocity(), 127);
        f.lift();
        hold.lift();
    }
    EXPECT_EQ(rig.undoSteps(), 4u) << "one step per edited touch";
}

// Rubber band

TEST(MidiEditorTouches, ARestingFingerOpensTheBandWhichAddsToTheSelection) {
    TouchRig rig({62, 64, 66});
    rig.editor->setViewLocked(true);
    rig.noteAt(2).setSelected(true);
    TouchRig::Finger f(rig, rig.notePoint(10, 60.5));
    // Falls between the two delays: after 0.1 s the indicator shows, and the band itself opens at
    // 0.35 s. The second wait brings the total to half a second.
    testing::holdFor(milliseconds(200));
    rig.onQueue([&] { EXPECT_TRUE(rig.editor->selectionIndicator()->visible()) << "after 0.1 s"; });
    rig.onQueue([&] { EXPECT_FALSE(rig.editor->selectionBox()->visible()); });
    testing::holdFor(milliseconds(300));
    rig.onQueue([&] { EXPECT_TRUE(rig.editor->selectionBox()->visible()) << "after 0.35 s"; });
    // The band runs from tick 10 to 60 and from key 60.5 to 64.5. It takes in the notes on keys 62
    // and 64 but not the one on 66, which stays selected because a band adds to what was there.
    f.moveTo(rig.notePoint(60, 64.5));
    f.lift();
    EXPECT_TRUE(rig.noteAt(0).selected());
    EXPECT_TRUE(rig.noteAt(1).selected());
    EXPECT_TRUE(rig.noteAt(2).selected()) << "kept";
    EXPECT_FALSE(rig.editor->selectionBox()->visible());
    EXPECT_EQ(rig.undoSteps(), 0u);
}

TEST(MidiEditorTouches, AnAmpleMoveBeforeTheBandOpensScrollsInstead) {
    TouchRig rig;
    rig.shown->selectAllNotes(true);
    TouchRig::Finger f(rig, rig.notePoint(200, 70.5));
    // Long enough for the indicator to show but not for the band, so the move that follows has to
    // take the indicator away again.
    testing::holdFor(milliseconds(200));
    const float start = rig.editor->ruler()->startTick();
    f.moveTo(rig.notePoint(150, 70.5));
    f.moveTo(rig.notePoint(100, 70.5));
    rig.onQueue([&] { EXPECT_FALSE(rig.editor->selectionIndicator()->visible()); });
    testing::holdFor(milliseconds(300));
    rig.onQueue([&] { EXPECT_FALSE(rig.editor->selectionBox()->visible()) << "no band"; });
    f.lift();
    // The scroll is handed to the main queue, so its target can be compared only after that queue
    // has run.
    TouchRig::settle();
    EXPECT_NE(rig.editor->ruler()->startTickDest(), start) << "the slide scrolls time";
    EXPECT_TRUE(rig.shown->areNotesSelected()) << "a slide keeps the selection";
}

TEST(MidiEditorTouches, ABandStopsAtTheRegionsEndAndAnEmptyOneDeselects) {
    TouchRig rig({62});
    rig.shown->addNote(editorNote(400, 62)); // beyond the region's end
    rig.editor->ruler()->setStartTick(0, 768, false);
    rig.editor->update();
    rig.editor->setViewLocked(true);
    // Half a second of rest is past the 0.35 s after which the band opens, so the move afterwards
    // stretches it instead of scrolling.
    const auto band = [&](double toTick, double toKey) {
        TouchRig::Finger f(rig, rig.notePoint(10, 60.5));
        testing::holdFor(milliseconds(500));
        f.moveTo(rig.notePoint(toTick, toKey));
        f.lift();
    };
    band(700, 63.5);
    EXPECT_TRUE(rig.noteAt(0).selected());
    EXPECT_FALSE(rig.noteAt(1).selected()) << "beyond the region's last tick";
    // Moves by 2 ticks and a tenth of a key, which covers no note and is hardly a movement.
    band(12, 60.6);
    EXPECT_FALSE(rig.shown->areNotesSelected()) << "an empty band lifted without ample movement";
}

TEST(MidiEditorTouches, TheDelayedStepsOfAnEarlierBandDoNothing) {
    TouchRig rig;
    const CGPoint first = rig.notePoint(300, 70.5), second = rig.notePoint(100, 66.5);
    // Begins a band and gives it up within one task. Its delayed step still falls due at 0.1 s,
    // and if it acted, the indicator would be visible at the check about 130 ms in.
    rig.onQueue([&] {
        rig.editor->selectionRectTouchBegan(first);
        rig.editor->abortSelectionIndicator();
    });
    testing::holdFor(milliseconds(60));
    rig.onQueue([&] { rig.editor->selectionRectTouchBegan(second); });
    // Between the first request's step (0.1 s) and the second's (0.16 s).
    testing::holdFor(milliseconds(70));
    rig.onQueue([&] { EXPECT_FALSE(rig.editor->selectionIndicator()->visible()) << "the stale step"; });
    testing::holdFor(milliseconds(100));
    // About 230 ms in, the second request's step is due as well. The position shows that it was
    // this request, and not the first, that brought up the indicator.
    rig.onQueue([&] {
        EXPECT_TRUE(rig.editor->selectionIndicator()->visible());
        EXPECT_EQ(rig.editor->selectionIndicator()->position(), second);
    });
}

TEST(MidiEditorTouches, TheDelayedStepsRunOnTheTouchQueue) {
    TouchRig rig;
    // While the touch queue is busy, neither the indicator appears nor does the snap hold end.
    rig.onQueue([&] {
        rig.editor->selectionRectTouchBegan(rig.notePoint(300, 70.5));
        EXPECT_FLOAT_EQ(rig.editor->snapValue(0.99f), 1.0f);
    });
    // Keeps the touch queue busy for a second, during which both delays run out: 0.1 s for the
    // indicator and 0.7 s for the snap hold.
    rig.editor->touchQueue().async([] { std::this_thread::sleep_for(milliseconds(1000)); });
    testing::holdFor(milliseconds(850));
    // Read directly from this thread, since going through onQueue() would wait until the queue is
    // free and miss the moment being tested.
    EXPECT_FALSE(rig.editor->selectionIndicator()->visible());
    EXPECT_TRUE(rig.editor->touchState().snapTimerActive);
    testing::holdFor(milliseconds(400));
    rig.onQueue([&] {
        EXPECT_TRUE(rig.editor->selectionIndicator()->visible()) << "once the queue is free";
        EXPECT_FALSE(rig.editor->touchState().snapTimerActive);
    });
}

// Lanes

TEST(MidiEditorTouches, LaneValuesSnapToTheirMagnets) {
    TouchRig rig;
    struct SnapCase {
        int32_t parameter;
        float value, snapped;
    };
    // Values near 0, 0.5 and 1 snap: 0.48 is 0.02 away from the middle and goes to it, while 0.46
    // stays. Parameter 0 has one magnet more at 100/127, about 0.787, which is the velocity a
    // drawn note gets. Parameter 2 lacks it, so 0.76 is kept there.
    const SnapCase cases[] = {
        {0, 0.02f, 0},    {0, 0.98f, 1},     {0, 0.5f, 0.5f},   {0, 0.48f, 0.5f}, {0, 0.46f, 0.46f},
        {0, 0.76f, 0.78740156f}, {0, 0.82f, 0.82f}, {2, 0.76f, 0.76f}, {2, 0.52f, 0.5f},
    };
    for (const SnapCase& c : cases) {
        rig.editor->setParameter(c.parameter, 0);
        rig.onQueue([&] { EXPECT_FLOAT_EQ(rig.editor->snapValue(c.value), c.snapped) << c.value; });
    }
    // The last case snapped 0.52 to 0.5 and so started the hold, which the wait of 0.8 s below
    // outlasts.
    rig.onQueue([&] { EXPECT_TRUE(rig.editor->touchState().snapTimerActive) << "held after a snap"; });
    testing::holdFor(milliseconds(800));
    rig.onQueue([&] { EXPECT_FALSE(rig.editor->touchState().snapTimerActive) << "released after 0.7 s"; });
}

TEST(MidiEditorTouches, PaintingVelocitiesSnapsWhenFastAndRefusesAboveTheLane) {
    TouchRig rig({60, 62});
    rig.openParamMode();
    rig.editor->setDrawMode(true);
    MidiNote& a = rig.noteAt(0);
    MidiNote& b = rig.noteAt(1);
    const double lane = rig.editor->velocityNode()->size().height;
    // Like lanePoint(), but takes a velocity. Values above 127 give a point over the top of the
    // lane.
    const auto at = [&](double tick, double velocity) {
        return CGPoint{rig.editor->groupRuler()->position().x + rig.editor->ruler()->getXfromTick(float(tick)),
                       rig.editor->velocityNode()->position().y + lane * velocity / 127};
    };
    // Starts at tick 0, ahead of the first note, so the press itself paints nothing and velocities
    // change as the finger passes a note's start.
    TouchRig::Finger f(rig, at(0, 50));
    // Crosses the note at tick 24 on the way to 36. The note takes the value at the finger's new
    // place, snapped from 125 to 127. A value on the line between the two points would have been
    // 100.
    f.moveTo(at(a.pos() + 12, 125)); // a fast move near the top: 127
    EXPECT_EQ(a.velocity(), 127);
    f.moveTo(at(b.pos() - 1, 125));
    f.moveTo(at(b.pos() + 1, 125.3)); // slow, but the hold still snaps
    EXPECT_EQ(b.velocity(), 127);
    f.lift();
    // Outlasts the 0.7 s hold, or the next stroke would still snap even when it is slow.
    testing::holdFor(milliseconds(800));
    TouchRig::Finger slow(rig, at(0, 50));
    // A quick jump that stops one tick short of the note, so it paints nothing. The slow step
    // after it, two ticks and 0.2 of a velocity, is the one that crosses the note.
    slow.moveTo(at(a.pos() - 1, 90));
    slow.moveTo(at(a.pos() + 1, 90.2));
    EXPECT_EQ(a.velocity(), 90) << "slow moves are exact";
    slow.moveTo(at(b.pos() - 1, 140));
    slow.moveTo(at(b.pos() + 1, 140.2));
    EXPECT_EQ(b.velocity(), 127) << "above the lane nothing changes";
    slow.lift();
    EXPECT_EQ(rig.undoSteps(), 2u);
}

TEST(MidiEditorTouches, DraggingSelectedVelocitiesMovesThemTogetherToTheirLimits) {
    TouchRig rig({60, 62});
    rig.openParamMode();
    rig.noteAt(0).setVelocity(60);
    rig.noteAt(1).setVelocity(80);
    rig.shown->selectAllNotes(true);
    const double lane = rig.editor->velocityNode()->size().height;
    const CGPoint from = rig.lanePoint(300, 0.3);
    TouchRig::Finger f(rig, from);
    // A tenth of the lane is 12.7 velocities, reached in ten small moves. The first note goes from
    // 60 to about 73 and the second stays 20 above it. The tolerance of 1 is there because
    // velocities are whole numbers.
    for (int i = 1; i <= 10; ++i) f.moveTo({from.x, from.y + lane * 0.1 * i / 10});
    EXPECT_NEAR(rig.noteAt(0).velocity(), 60 + 0.1 * 127, 1) << "the first follows the finger";
    EXPECT_EQ(rig.noteAt(1).velocity() - rig.noteAt(0).velocity(), 20);
    // Goes on to 0.4 of the lane, about 51 velocities from the start. The second note would reach
    // 131 and stops at 127.
    for (int i = 1; i <= 10; ++i) f.moveTo({from.x, from.y + lane * (0.1 + 0.3 * i / 10)});
    EXPECT_EQ(rig.noteAt(1).velocity(), 127) << "stops at 127";
    f.lift();
    EXPECT_EQ(rig.undoSteps(), 1u);
}

TEST(MidiEditorTouches, TappingVelocityBarsTogglesTheirNotes) {
    TouchRig rig({60, 62});
    rig.openParamMode();
    MidiNote& a = rig.noteAt(0);
    // A fifth of the lane is a velocity of about 25, well inside the bar of a note with velocity
    // 100.
    const CGPoint bar = rig.lanePoint(a.pos(), 0.2);
    rig.tap(bar);
    EXPECT_TRUE(a.selected());
    EXPECT_FALSE(rig.noteAt(1).selected());
    const float width = rig.editor->velocityNode()->lineWidth();
    rig.tap({bar.x + 3 * width, bar.y});
    EXPECT_FALSE(a.selected()) << "within 4 line widths still hits";
    a.setSelected(true);
    // No note starts near tick 300, so there is no bar within reach of this tap.
    rig.tap(rig.lanePoint(300, 0.2));
    EXPECT_FALSE(rig.shown->areNotesSelected()) << "a tap on empty lane deselects all";
}

TEST(MidiEditorTouches, DrawingControllersAddsReplacesAndDeletesInOneStepEach) {
    TouchRig rig;
    rig.openParamMode();
    rig.editor->setParameter(MidiEditorView::kController, 7);
    rig.editor->setDrawMode(true);
    rig.tap(rig.lanePoint(30, 0.25));
    // Reads the region anew at each call, so the checks see the events as they are after the
    // latest touch. The upper tick is far beyond anything drawn here.
    const auto events = [&] { return rig.shown->getEventsBetweenTick(0, 10000); };
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0]->pos(), 24u) << "the snapped tick";
    EXPECT_EQ(events()[0]->key(), 7);
    EXPECT_NEAR(events()[0]->value(), 0.25 * 127, 1);
    EXPECT_EQ(rig.undoSteps(), 1u);
    EXPECT_EQ(rig.lastUndo(), "MIDI events drawn on track 1");
    rig.tap(rig.lanePoint(30, 0.25));
    EXPECT_TRUE(events().empty()) << "a tap on an event deletes it";

    // Added straight to the region, which makes no undo step. All have the value 64 that
    // editorEvent() gives, so an event the stroke missed can be told from one it replaced with
    // about 95.
    for (uint32_t t : {0u, 48u, 96u, 144u}) rig.shown->addEvent(editorEvent(5, 7, t));
    rig.drag(rig.lanePoint(0, 0.75), rig.lanePoint(200, 0.75), 8);
    for (const auto& e : events()) EXPECT_NE(e->value(), 64) << "replaced under the path at " << e->pos();
    // The drawn event, the deleting tap and the stroke across the lane, one step each.
    EXPECT_EQ(rig.undoSteps(), 3u);
    EXPECT_EQ(rig.editor->paramLabel()->getText(), "CC 7 Volume *");
}

TEST(MidiEditorTouches, MovingSelectedControllersKeepsThemInTheLaneAndTheRegion) {
    TouchRig rig;
    rig.openParamMode();
    rig.editor->setParameter(MidiEditorView::kController, 7);
    rig.editor->setViewLocked(true);
    auto first = editorEvent(5, 7, 48, true), second = editorEvent(5, 7, 96, true);
    first->setValue(30);
    second->setValue(60);
    rig.shown->addEvent(first);
    rig.shown->addEvent(second);
    // Travels 48 ticks to the right and about 58 values down. The lower event has 30 to lose, so
    // both fall by 30: 30 becomes 0 and 60 becomes 30.
    rig.drag(rig.lanePoint(48, 30 / 127.0), rig.lanePoint(96, 10 / 127.0 - 0.3), 6);
    EXPECT_EQ(first->pos(), 96u);
    EXPECT_EQ(first->value(), 0) << "stops at the lowest value";
    EXPECT_EQ(second->value(), 30) << "the shape is kept";
    EXPECT_EQ(rig.undoSteps(), 1u);
    EXPECT_EQ(rig.lastUndo(), "MIDI events edited on track 1");
    // The region now starts at 96, so a drag of 296 ticks to the left must stop there.
    rig.shown->setPos(96);
    rig.editor->update();
    rig.drag(rig.lanePoint(96, 0), rig.lanePoint(-200, 0), 6);
    EXPECT_EQ(first->pos(), 96u) << "not before the region's start";
}

TEST(MidiEditorTouches, AControllerBandSelectsItsEventsAndAnEmptyOneDeselectsTheKind) {
    TouchRig rig;
    rig.openParamMode();
    rig.editor->setParameter(MidiEditorView::kController, 7);
    rig.editor->setViewLocked(true);
    // The event of controller 8 lies within the first band by tick and value and is selected from
    // the start. The second band is what shows that it is left alone, as it must still be selected
    // when controller 7 is cleared.
    auto low = editorEvent(5, 7, 48), high = editorEvent(5, 7, 96), other = editorEvent(5, 8, 60, true);
    high->setValue(120);
    for (const auto& e : {low, high, other}) rig.shown->addEvent(e);
    const auto band = [&](double fromTick, double fromValue, double toTick, double toValue) {
        TouchRig::Finger f(rig, rig.lanePoint(fromTick, fromValue));
        testing::holdFor(milliseconds(500));
        f.moveTo(rig.lanePoint(toTick, toValue));
        f.lift();
    };
    // Values 0.3 to 0.6 of the lane are about 38 to 76. That takes in 64 and leaves out 120.
    band(30, 0.3, 110, 0.6);
    EXPECT_TRUE(low->selected()) << "value 64 inside";
    EXPECT_FALSE(high->selected()) << "value 120 above the band";
    EXPECT_TRUE(other->selected()) << "another controller is left alone";
    band(200, 0.1, 250, 0.2);
    EXPECT_FALSE(low->selected()) << "an empty band deselects the shown kind";
    EXPECT_TRUE(other->selected());
}

// Gestures

struct PinchCase {
    // Distance between the two fingers along each axis when the second one comes down, in scene
    // pixels.
    double dx, dy;
    bool zoomsTime, zoomsKeys;
};

TEST(MidiEditorTouches, TwoFingersZoomTheAxesTheirDistancesAllow) {
    const PinchCase cases[] = {{60, 80, true, true}, {40, 20, false, false}, {200, 10, true, false},
                               {10, 200, false, true}};
    for (const PinchCase& c : cases) {
        TouchRig rig({40, 90});
        // Targets are compared rather than present values, since a zoom may still be on its way
        // when the test looks.
        const float start = rig.editor->ruler()->startTickDest(), end = rig.editor->ruler()->endTickDest();
        const float keys = rig.editor->regionNode()->keyRange();
        const CGPoint a = rig.notePoint(150, 40), b{a.x + c.dx, a.y + c.dy};
        TouchRig::Finger one(rig, a);
        TouchRig::Finger two(rig, b);
        // Spreads the fingers by a tenth on both axes, so an axis that does not zoom was refused
        // for its distance and not for lack of movement.
        two.moveTo({b.x + c.dx * 0.1, b.y + c.dy * 0.1});
        TouchRig::settle();
        const bool time = rig.editor->ruler()->startTickDest() != start || rig.editor->ruler()->endTickDest() != end;
        EXPECT_EQ(time, c.zoomsTime) << c.dx << " " << c.dy;
        EXPECT_EQ(rig.editor->regionNode()->keyRange() != keys, c.zoomsKeys) << c.dx << " " << c.dy;
        two.lift();
        one.lift();
    }
}

TEST(MidiEditorTouches, AKeyPinchKeepsBetweenEightAnd127Keys) {
    TouchRig rig({40, 90});
    const double h = rig.editor->pianoroll()->size().height;
    const float keys = rig.editor->regionNode()->keyRange();
    // Wider fingers show fewer keys: with 48 on screen, asking for 24 puts them twice as far
    // apart. `keys` is read once, so pinches that are ignored leave it valid, and the one that
    // takes effect has to come last.
    const auto pinchTo = [&](double keysShown) {
        // The fingers were h apart over keyRange keys; now they spread so that keysShown fit.
        const double apart = h * keys / keysShown;
        rig.editor->pianorollPinchGestureForPoints({0, apart}, {0, h}, {0, 0}, {0, 0});
    };
    pinchTo(7);
    EXPECT_EQ(rig.editor->regionNode()->keyRange(), keys) << "7 keys: ignored";
    pinchTo(130);
    EXPECT_EQ(rig.editor->regionNode()->keyRange(), keys) << "130 keys: ignored";
    pinchTo(24);
    EXPECT_NEAR(rig.editor->regionNode()->keyRange(), 24, 0.01);
}

TEST(MidiEditorTouches, APinchWithoutItsSecondFingerInTheAreaDoesNothing) {
    TouchRig rig;
    TouchRig::Finger one(rig, rig.notePoint(100, 62));
    TouchRig::Finger two(rig, rig.notePoint(300, 68));
    two.moveTo(centreOf(rig.editor->pianoroll()->getAbsoluteFrame()));
    TouchRig::settle();
    // Read after the second finger has moved onto the keyboard, so that only the first finger's
    // move can make a difference below.
    const float keys = rig.editor->regionNode()->keyRange(), start = rig.editor->ruler()->startTickDest();
    one.moveTo(rig.notePoint(50, 61));
    TouchRig::settle();
    EXPECT_EQ(rig.editor->regionNode()->keyRange(), keys);
    EXPECT_EQ(rig.editor->ruler()->startTickDest(), start);
    two.lift();
    one.lift();
}

TEST(MidiEditorTouches, LockStopsGesturesButNotEditing) {
    TouchRig rig;
    rig.editor->setViewLocked(true);
    const float start = rig.editor->ruler()->startTickDest();
    const float keyDest = rig.editor->keyStartDest();
    rig.drag(rig.notePoint(300, 70.5), rig.notePoint(100, 64.5));
    TouchRig::settle();
    EXPECT_EQ(rig.editor->ruler()->startTickDest(), start);
    EXPECT_EQ(rig.editor->keyStartDest(), keyDest);
    // The lowest visible key is at the very edge, where an edit would scroll if the view were not
    // locked.
    rig.onQueue([&] { rig.editor->autoScrollVertically(rig.editor->pianoroll()->keyStart()); });
    EXPECT_EQ(rig.editor->keyStartDest(), keyDest);
    rig.editor->setDrawMode(true);
    rig.tap(rig.notePoint(300, 66.5));
    EXPECT_EQ(rig.shown->notes().size(), 3u) << "editing still works";
}

TEST(MidiEditorTouches, ATimeSlideDuringPlaybackTurnsFollowingOff) {
    TouchRig rig;
    test::PostedLog follow({"disableFollowPlayhead"});
    rig.playing = true;
    // Three steps, so three moves and three notifications. The lift adds none.
    rig.drag(rig.notePoint(300, 70.5), rig.notePoint(100, 70.5), 3);
    EXPECT_EQ(follow.take().size(), 3u) << "once per move";
    // The editor is told directly, as the rig just records the notification. With following off
    // there is nothing left to ask for.
    rig.editor->setFollowPlayhead(false);
    rig.drag(rig.notePoint(300, 70.5), rig.notePoint(100, 70.5), 3);
    EXPECT_TRUE(follow.take().empty());
    rig.playing = false;
    TouchRig::settle();
}

TEST(MidiEditorTouches, KeySlidesAndEditsAtTheEdgesScroll) {
    TouchRig rig({0, 4});
    rig.onQueue([&] { rig.editor->pianorollSlideGestureDistance(50); });
    TouchRig::settle();
    EXPECT_EQ(rig.editor->keyStartDest(), 0) << "already at the lowest keys";

    rig.editor->scrollToKey(60, false);
    const float start = rig.editor->pianoroll()->keyStart(), range = rig.editor->pianoroll()->keyRange();
    // A tenth of a key below the top of the visible range, well inside the zone that scrolls.
    rig.onQueue([&] { rig.editor->autoScrollVertically(start + range - 0.1f); });
    EXPECT_GT(rig.editor->keyStartDest(), 60) << "the top 10 % scrolls upward";
    // One call scrolls by at most a twentieth of the visible keys, 2 keys when 40 are shown. The
    // factor 1.01 allows for rounding.
    EXPECT_LE(rig.editor->keyStartDest(), 60 + 0.05f * range * 1.01f);
    // Back to the first position, so that `start` and `range` still describe the view for the
    // check in the middle.
    rig.editor->scrollToKey(60, false);
    rig.onQueue([&] { rig.editor->autoScrollVertically(start + range / 2); });
    EXPECT_EQ(rig.editor->keyStartDest(), 60) << "the middle does not";

    // Moving a note to the right edge with horizontal MOVE held scrolls time, not keys.
    rig.shown->selectAllNotes(true);
    const float rulerStart = rig.editor->ruler()->startTickDest();
    TouchRig::Finger hold(rig, rig.buttonPoint(kMoveX));
    const CGRect area = rig.editor->regionBg()->getAbsoluteFrame();
    // Ends 2 pixels inside the top right corner, within reach of both edges. With horizontal MOVE
    // held, just the time axis may answer.
    rig.drag(rig.notePoint(100, 62), {area.origin.x + area.size.width - 2, area.origin.y + area.size.height - 2});
    hold.lift();
    EXPECT_NE(rig.editor->ruler()->startTickDest(), rulerStart);
    EXPECT_EQ(rig.editor->keyStartDest(), 60);
}

// While the song is rebuilt

/** The region's name, notes (place, key, length, velocity) and events (place, value). */
std::string contentOf(MidiRegion& region) {
    // For a region without a name and with the default notes and one event this gives ":
    // 24/60/48/100 48/62/48/100 e96=64". Selection is not part of it, so tests that care about
    // selection check it separately.
    std::string shown = region.name().value_or("") + ":";
    for (const auto& n : region.notes())
        shown += " " + std::to_string(n->pos()) + "/" + std::to_string(n->key()) + "/" +
                 std::to_string(n->length()) + "/" + std::to_string(n->velocity());
    for (const auto& e : region.getEventsBetweenTick(0, 100000))
        shown += " e" + std::to_string(e->pos()) + "=" + std::to_string(e->value());
    return shown;
}

TEST(MidiEditorTouches, EditsWhileTheSongIsRebuiltAreRefusedAndTold) {
    struct Edit {
        const char* what;
        std::function<void(TouchRig&)> make;
    };
    const Edit edits[] = {
        {"a drawn note",
         [](TouchRig& rig) {
             rig.editor->setDrawMode(true);
             rig.drag(rig.notePoint(200, 64.5), rig.notePoint(260, 64.5));
         }},
        {"a moved note",
         [](TouchRig& rig) {
             rig.noteAt(0).setSelected(true);
             rig.drag(rig.notePoint(rig.noteAt(0).pos() + 10, 60.5), rig.notePoint(rig.noteAt(0).pos() + 106, 63.5));
         }},
        {"painted velocities",
         [](TouchRig& rig) {
             rig.openParamMode();
             rig.editor->setDrawMode(true);
             rig.drag(rig.lanePoint(0, 0.2), rig.lanePoint(200, 0.2));
         }},
        {"a drawn controller",
         [](TouchRig& rig) {
             rig.openParamMode();
             rig.editor->setParameter(MidiEditorView::kController, 7);
             rig.editor->setDrawMode(true);
             rig.tap(rig.lanePoint(30, 0.25));
         }},
        {"a rename",
         [](TouchRig& rig) {
             rig.editor->renameBtnTouched();
             auto popup = std::dynamic_pointer_cast<PopupTextfieldView>(rig.popups.getPopupWithTitle("Rename"));
             ASSERT_NE(popup, nullptr);
             rig.opened.push_back(popup);
             // Calls the popup's OK block directly, as if "Chorus" had been typed and confirmed.
             popup->okTextFieldBlock()("Chorus");
         }},
    };
    const auto& cases = testing::kRebuildStates;
    Project& project = Project::sharedInstance();
    for (const testing::RebuildState& c : cases) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(c.what) + ": " + edit.what);
            // Each pair of state and edit gets a new rig, as the edit succeeds at the end and
            // would spoil the next one's start.
            TouchRig rig;
            rig.shown->addEvent(editorEvent(MidiEditorView::kController, 7, 96));
            const std::string before = contentOf(*rig.shown);
            {
                // The rebuild lasts as long as this object, so the closing brace ends it and the
                // second try below runs on a normal song.
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                edit.make(rig);
            }
            TouchRig::settle();
            EXPECT_EQ(contentOf(*rig.shown), before) << "the song being replaced took the edit";
            EXPECT_EQ(rig.undoSteps(), 0u);
            const auto told = rig.popups.getPopupWithTitle("Please Wait");
            EXPECT_NE(told, nullptr) << "the refused edit is told";
            size_t tellings = 0;
            // A drag reaches the editor as a press, four moves and a lift, so telling the user at
            // every refused step would open several popups.
            for (const auto& popup : rig.popups.popups()) tellings += popup->title() == "Please Wait";
            EXPECT_EQ(tellings, 1u) << "told once";
            rig.popups.closeAllPopups();
            // Kept so that the rig can stop the popup's animations and hide it at the end. The
            // null check is needed because the expectation above does not end the test.
            if (told) rig.opened.push_back(told);
            // The very same edit again. Had it failed for a reason of its own, the refusal above
            // would have proved nothing.
            edit.make(rig);
            TouchRig::settle();
            EXPECT_NE(contentOf(*rig.shown), before) << "after the rebuild the edit is made";
            EXPECT_EQ(rig.undoSteps(), 1u);
        }
    }
}

/** The "Please Wait" popups the rig's editor showed. */
size_t refusalsTold(TouchRig& rig) {
    size_t told = 0;
    for (const auto& popup : rig.popups.popups()) told += popup->title() == "Please Wait";
    return told;
}

TEST(MidiEditorTouches, ATouchBegunWhileTheSongIsRebuiltScrollsAndZoomsButEditsNothing) {
    struct Gesture {
        const char* what;
        // Opens parameter mode on controller 7 before the rebuild starts, so the gesture meets a
        // lane that is already open.
        bool lowerLane;
        std::function<void(TouchRig&)> make;
        bool told; // it would edit
    };
    // Gives back a gesture that works out its points when it runs, since no rig exists yet while
    // the table is built. The member pointer picks the note area or the lane, and equal start and
    // end points make it a tap.
    const auto slide = [](CGPoint (TouchRig::*at)(double, double) const, double fromX, double fromY, double toX, double toY) {
        return [=](TouchRig& rig) { rig.drag((rig.*at)(fromX, fromY), (rig.*at)(toX, toY)); };
    };
    const Gesture gestures[] = {
        {"a time slide on the empty note area", false, slide(&TouchRig::notePoint, 300, 70.5, 200, 70.5), false},
        {"a key slide on the empty note area", false, slide(&TouchRig::notePoint, 300, 66.5, 300, 56.5), false},
        {"a pinch on the note area", false,
         [](TouchRig& rig) {
             const CGPoint a = rig.notePoint(150, 70), b = rig.notePoint(330, 70);
             TouchRig::Finger one(rig, a);
             TouchRig::Finger two(rig, b);
             two.moveTo({b.x + 40, b.y});
             two.lift();
             one.lift();
         },
         false},
        {"a time slide on the controller lane", true, slide(&TouchRig::lanePoint, 300, 0.5, 150, 0.5), false},
        {"a slide that starts on a note", false, slide(&TouchRig::notePoint, 24 + 10, 60.5, 200, 60.5), true},
        {"a tap on the empty note area", false, slide(&TouchRig::notePoint, 300, 70.5, 300, 70.5), true},
    };
    // The scroll and zoom targets of both axes as one text, so a change in either shows as a
    // difference.
    const auto view = [](TouchRig& rig) {
        MidiEditorView& e = *rig.editor;
        return std::to_string(e.ruler()->startTickDest()) + "-" + std::to_string(e.ruler()->endTickDest()) + " keys " +
               std::to_string(e.keyStartDest()) + "+" + std::to_string(e.regionNode()->keyRange());
    };
    Project& project = Project::sharedInstance();
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.what);
        TouchRig rig({60, 62});
        // A tap on empty space normally deselects. With a note selected beforehand, the check
        // after the rebuild can tell that this was refused too.
        rig.noteAt(0).setSelected(true);
        rig.shown->addEvent(editorEvent(MidiEditorView::kController, 7, 96));
        if (g.lowerLane) {
            rig.openParamMode();
            rig.editor->setParameter(MidiEditorView::kController, 7);
        }
        TouchRig::settle();
        const std::string content = contentOf(*rig.shown), shown = view(rig);
        {
            const testing::SongBeingRebuilt beingRebuilt(project, false);
            g.make(rig);
            // Inside the block, so that steps the gesture handed to the main queue also run while
            // the song is still being rebuilt.
            TouchRig::settle();
        }
        EXPECT_EQ(contentOf(*rig.shown), content) << "the song being replaced took an edit";
        EXPECT_TRUE(rig.noteAt(0).selected());
        EXPECT_EQ(rig.undoSteps(), 0u);
        EXPECT_EQ(refusalsTold(rig), g.told ? 1u : 0u);
        // Shows that the gesture was really carried out and not dropped along with the edits.
        // Gestures that would edit are not held to this.
        if (!g.told) EXPECT_NE(view(rig), shown) << "the view scrolled or zoomed";
    }
}

} // namespace
} // namespace tonaro
