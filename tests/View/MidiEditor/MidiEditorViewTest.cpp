// The MIDI editor panel: its start state, sliding, the region it shows and the zoom it
// chooses, modes and parameters, the playhead, grid and key axis, the parameter list, the
// previews, the region memory, erasing and renaming.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWFont.h"
#include "View/Common/GuiConstants.h"
#include "View/MidiEditor/MidiEditorEventNode.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/MidiEditor/PianorollNode.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "View/TrackList/SongRulerGridNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/Dispatch.h"
#include "platform/RunLoop.h"
#include "tests/View/MenuBars/MenuBarTestSupport.h"
#include "tests/View/MidiEditor/MidiEditorViewTestSupport.h"

namespace tonaro {
namespace {

// The editor is read before show or setVisible is called, so these are the defaults the other
// tests start from. Height and target height agree, so a new panel has no easing to run.
TEST(MidiEditorView, ANewPanelIsHiddenBelowTheScreenOnTheVelocityLane) {
    EditorRig rig;
    MidiEditorView& e = *rig.editor;
    EXPECT_FALSE(e.visible());
    EXPECT_FALSE(e.rootGroup()->visible());
    // The y of minus the panel height puts the top edge at 0, so the whole panel lies under the
    // screen and has to slide up by its own height to be seen.
    EXPECT_EQ(e.rootGroup()->frame(), (platform::CGRect{{0, -kPanelHeight}, {kScreenWidth, kPanelHeight}}));
    EXPECT_EQ(e.parameter(), MidiEditorView::kVelocity);
    // A controller number is held even while the velocity lane is shown; the parameter kind
    // decides whether it matters.
    EXPECT_EQ(e.parameterCC(), 1);
    EXPECT_TRUE(e.velocityNode()->visible());
    EXPECT_FALSE(e.eventNode()->visible());
    EXPECT_FALSE(e.drawMode());
    EXPECT_FALSE(e.paramMode());
    EXPECT_TRUE(e.previewEnabled());
    EXPECT_FALSE(e.viewLocked());
    EXPECT_TRUE(e.followPlayhead());
    EXPECT_EQ(e.paramAreaHeight(), 0.18f);
    EXPECT_EQ(e.paramAreaHeightDest(), 0.18f);
    // -1 stands for no held key here and for no remembered track below, because 0 is a valid key
    // number.
    EXPECT_EQ(e.pianorollPlayedKey(), -1);
    EXPECT_EQ(e.previousRegionTrackNumber(), -1);
    EXPECT_EQ(e.ruler()->endTick() - e.ruler()->startTick(), float(song().ticksPerBar()));
}

// The logical state and the picture change at different times: visible() and the region pointers
// switch at once, while the root group is still animating. Code that needs the panel to be gone
// from the screen cannot go by visible() alone.
TEST(MidiEditorView, SlidesInAndOutAndHidingDropsTheRegion) {
    EditorRig rig;
    const auto region = regionOnNewTrack(0, {60});
    rig.show(region);
    EXPECT_TRUE(rig.editor->rootGroup()->visible());
    EXPECT_TRUE(rig.editor->rootGroup()->areAnimationsActive()) << "slides in";
    EXPECT_EQ(rig.editor->regionNode()->region(), region);
    // Empties the recorded notices that showing the panel caused, so that the later comparison
    // sees just what hiding posts.
    rig.posted.take();

    rig.editor->setVisible(false);
    EXPECT_FALSE(rig.editor->visible());
    EXPECT_EQ(rig.editor->region(), nullptr);
    EXPECT_EQ(rig.editor->velocityNode()->region(), nullptr);
    EXPECT_EQ(rig.editor->eventNode()->region(), nullptr);
    EXPECT_TRUE(rig.editor->rootGroup()->areAnimationsActive()) << "slides out before it hides";
    EXPECT_EQ(rig.posted.take(), std::vector<std::string>{"resetToolbarDrawAndSelectModes"});
    EXPECT_EQ(rig.editor->previousRegionTrackNumber(), 1) << "the memory survives hiding";
}

// Selection is stored in the notes and events themselves, not in the editor, so the old region
// would keep it after being replaced. The event is added already selected, which lets the test see
// both kinds being cleared.
TEST(MidiEditorView, ShowingAnotherRegionDeselectsTheNotesAndEventsOfTheOldOne) {
    EditorRig rig;
    const auto first = regionOnNewTrack(0, {60, 62});
    first->addEvent(editorEvent(5, 7, 10, true));
    const auto second = regionOnNewTrack(0, {64});
    rig.show(first);
    first->selectAllNotes(true);
    rig.editor->setRegion(second, true);
    EXPECT_FALSE(first->areNotesSelected());
    EXPECT_FALSE(first->areEventsSelected());
    EXPECT_EQ(rig.editor->eventNode()->region(), second);
}

// The steps form one sequence on one editor, since whether a region counts as new or moved depends
// on what was shown before. Reordering them changes the expected results.
TEST(MidiEditorView, ZoomsToARegionOnlyWhenItIsNewOrMoved) {
    struct Case {
        const char* name;
        bool horizontal, vertical;
    };
    EditorRig rig;
    const auto a = regionOnNewTrack(192, {60, 64});
    const auto b = regionOnNewTrack(768, {40, 50});
    // This region is never added to a track, so it has no place in the song that the editor could
    // compare with the last one.
    const auto outside = std::make_shared<MidiRegion>();
    outside->setPos(96);
    outside->setLength(96);
    outside->addNote(editorNote(100, 72));
    rig.editor->setVisible(true);
    rig.editor->setFrame({{0, 0}, {kScreenWidth, kPanelHeight}});
    const auto step = [&](const Case& c, const std::shared_ptr<MidiRegion>& region, bool autozoom) {
        // Parks both axes where no region of this test lies, so a match afterwards can come from
        // setRegion alone. Start key 100 with 20 keys ends at 120, inside the 128 keys, so this
        // setup is not clamped.
        rig.editor->ruler()->setStartTick(5000, 6000, false);
        rig.editor->scrollToKey(100, false);
        rig.editor->zoomToKeyRange(20);
        rig.editor->setRegion(region, autozoom);
        // Both ends must fit exactly. For the first region that means a start tick of 192 and an
        // end tick of 192 plus its length, with no margin.
        const bool horizontal = rig.editor->ruler()->startTick() == float(region->pos()) &&
                                rig.editor->ruler()->endTick() == float(region->pos() + region->length());
        const bool vertical = rig.editor->keyStartDest() != 100;
        EXPECT_EQ(horizontal, c.horizontal) << c.name;
        EXPECT_EQ(vertical, c.vertical) << c.name;
    };
    step({"first region", true, true}, a, true);
    EXPECT_EQ(rig.editor->regionNode()->keyRange(), 12);
    EXPECT_EQ(rig.editor->keyStartDest(), 60);
    step({"the same again", false, false}, a, true);
    // A new position with the same notes must refit the timeline and leave the key axis where the
    // user put it.
    a->setPos(384);
    step({"moved along the timeline", true, false}, a, true);
    step({"another track's region", true, true}, b, true);
    // Region a replaces b here, which would zoom both axes if autozoom were on; the false argument
    // alone holds the view.
    step({"no autozoom", false, false}, a, false);
    step({"a region not in the song", true, true}, outside, true);
}

// Each row starts from the state the row before left. After {5, 7}, asking for {0, 99} gives the
// velocity lane but keeps controller 7, because velocity takes no controller number. After {4, 0},
// the unknown kinds 1 and -3 leave 4 and 0 in place.
TEST(MidiEditorView, TheParameterChoosesTheLaneAndUnknownKindsChangeNothing) {
    struct Case {
        int32_t parameter;
        uint8_t cc;
        int32_t shownParameter;
        uint8_t shownCC;
        bool controllerLane;
    };
    EditorRig rig;
    const auto region = regionOnNewTrack(0, {60});
    rig.show(region);
    const Case cases[] = {{5, 7, 5, 7, true},  {0, 99, 0, 7, false}, {2, 0, 2, 0, true},
                          {3, 0, 3, 0, true},  {4, 0, 4, 0, true},   {1, 9, 4, 0, true},
                          {-3, 9, 4, 0, true}, {0, 0, 0, 0, false}};
    for (const Case& c : cases) {
        // A fresh selected event per row, since the previous row has already cleared the selection
        // and would otherwise leave nothing to observe.
        region->addEvent(editorEvent(5, 7, 10, true));
        rig.posted.take();
        rig.editor->setParameter(c.parameter, c.cc);
        EXPECT_EQ(rig.editor->parameter(), c.shownParameter) << c.parameter;
        EXPECT_EQ(rig.editor->parameterCC(), c.shownCC) << c.parameter;
        EXPECT_EQ(rig.editor->eventNode()->visible(), c.controllerLane) << c.parameter;
        EXPECT_EQ(rig.editor->velocityNode()->visible(), !c.controllerLane) << c.parameter;
        EXPECT_FALSE(region->areEventsSelected()) << c.parameter;
        // The notice is expected for the unknown kinds too, and they also drop the event
        // selection. What they leave alone is the parameter, its controller number and the lane.
        EXPECT_EQ(rig.posted.take(), std::vector<std::string>{"midiEditorModeChanged"}) << c.parameter;
        if (c.controllerLane) {
            EXPECT_EQ(rig.editor->eventNode()->type(), c.shownParameter);
        }
    }
    // The last row already left velocity with controller 0, so this request matches the current
    // state and must return without a notice, unlike an unknown kind.
    rig.editor->setParameter(0, 0);
    EXPECT_TRUE(rig.posted.take().empty()) << "the same parameter again";
}

// Drives the easing by hand through preRender instead of waiting for frames, so the number of
// steps is exact.
TEST(MidiEditorView, TheParameterAreaEasesToItsExactTargetAndSqueezesTheToolButtons) {
    EditorRig rig;
    rig.show(regionOnNewTrack(0, {60}));
    rig.editor->setHelper(MidiEditorView::kLength);
    rig.editor->setParamMode(true);
    // Entering the parameter mode clears a helper chosen before it, here the length helper.
    EXPECT_EQ(rig.editor->helper(), MidiEditorView::kNoHelper);
    EXPECT_EQ(rig.editor->paramAreaHeightDest(), 0.82f);
    int frames = 0;
    float previous = rig.editor->paramAreaHeight();
    // The limit of 100 frames keeps the test from hanging if the easing never reaches its target.
    while (rig.editor->needsParamAreaStep() && frames < 100) {
        rig.editor->preRender();
        EXPECT_GT(rig.editor->paramAreaHeight(), previous);
        previous = rig.editor->paramAreaHeight();
        ++frames;
    }
    // Exact equality holds because the last step sets the target itself; shrinking the gap alone
    // would never arrive.
    EXPECT_EQ(rig.editor->paramAreaHeight(), 0.82f);
    // The gap starts at 0.82 - 0.18 = 0.64 and keeps 0.8 of itself per frame. After 18 frames it
    // is about 0.0115, after 19 about 0.0092, which is the first value under 0.01.
    EXPECT_EQ(frames, 19) << "0.2 of the distance per frame until it is under 0.01";
    // The buttons shrink in the inverse proportion to the area's growth: 0.18 / 0.82 is about
    // 0.22, and at the resting height of 0.18 the scale is 1 again.
    EXPECT_NEAR(rig.editor->groupBtns()->scale().height, 0.18 / 0.82, 1e-6);
    // The share applies to the panel height less 34, not to the whole panel. The piano roll gets
    // what the lane leaves, and the event node is 12 lower than the lane.
    const double lane = (kPanelHeight - 34) * 0.82;
    EXPECT_NEAR(rig.editor->pianoroll()->size().height, kPanelHeight - 34 - lane, 1e-3);
    EXPECT_NEAR(rig.editor->eventNode()->size().height, lane - 12, 1e-3);

    rig.editor->setParamMode(false);
    while (rig.editor->needsParamAreaStep()) rig.editor->preRender();
    EXPECT_EQ(rig.editor->paramAreaHeight(), 0.18f);
    EXPECT_EQ(rig.editor->groupBtns()->scale().height, 1.0);
}

// The limits are 385 and 768 - 50 = 718: asking for 100 gives 385, 500 passes unchanged and 2000
// gives 718. The width stays that of the screen in all three cases.
TEST(MidiEditorView, ResizingClampsTheHeight) {
    EditorRig rig;
    for (const auto& [asked, height] : {std::pair{100.0f, 385.0}, {500.0f, 500.0}, {2000.0f, 768.0 - 50}}) {
        rig.editor->resizeToHeight(asked);
        EXPECT_EQ(rig.editor->rootGroup()->size().height, height) << asked;
        EXPECT_EQ(rig.editor->rootGroup()->size().width, kScreenWidth);
    }
}

// While playing, two of three updates are skipped, so the playhead may stand at an outdated place
// for up to two calls. Tests that need a fresh position while playing have to call three times.
TEST(MidiEditorView, ThePlayheadMovesOnEveryThirdUpdateWhilePlaying) {
    EditorRig rig;
    rig.show(regionOnNewTrack(0, {60}), false);
    // With following on, the playhead update could page the ruler and disturb the ranges set
    // below.
    rig.editor->setFollowPlayhead(false);
    song().setCursor(300);
    // A cursor notice arriving late would count as one of the three updates and shift the expected
    // pattern.
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // its own notice has come
    rig.editor->updatePlayhead();
    rig.playing = true;
    // Each range change of the ruler asks for one playhead update; a tick per pixel.
    std::vector<double> xs;
    for (float start : {0.0f, 10.0f, 20.0f, 30.0f, 40.0f, 50.0f}) {
        rig.editor->ruler()->setStartTick(start, start + 884, false);
        xs.push_back(rig.editor->playheadNode()->position().x - 140);
    }
    const double before = xs[0];
    // With the cursor at 300, the third update sees start 20 and gives 300 - 20 = 280. Starts 30
    // and 40 are skipped, so 280 stays, and the sixth update sees start 50 and gives 250.
    EXPECT_EQ(xs, (std::vector<double>{before, before, 280, 280, 280, 250}));
}

// For the range 0 to 768 the limit lies at 0.85 * 768 = 652.8, so cursor 700 pages and 600 does
// not. A cursor left of the range pages as well, while a range already ending beyond the song
// stays put.
TEST(MidiEditorView, FollowingPagesAtEightyFivePercentUnlessSomethingHoldsTheView) {
    struct Case {
        const char* name;
        int32_t cursor;
        float end;
        bool locked, recording;
        bool pages;
    };
    const Case cases[] = {
        {"past 85 %", 700, 768, false, false, true},   {"before 85 %", 600, 768, false, false, false},
        {"locked", 700, 768, true, false, false},      {"recording", 700, 768, false, true, false},
        {"end past the song", -1, -1, false, false, false}, {"cursor before the range", 50, 868, false, false, true},
    };
    for (const Case& c : cases) {
        // A new rig per case, so that no lock, recording flag or count of skipped updates carries
        // over.
        EditorRig rig;
        const auto region = regionOnNewTrack(0, {60});
        region->setLength(8000);
        song().setLength(9000); // the ruler's range may reach beyond the content
        rig.show(region, false);
        // -1: the range ends a bar after the song's real length, the cursor just before it.
        const float end = c.end < 0 ? float(song().getRealLength() + 192) : c.end;
        const int32_t cursor = c.cursor < 0 ? int32_t(end) - 10 : c.cursor;
        // Moves the range to start at 100 for the case with cursor 50, which then lies before it;
        // the other cases start at 0.
        const float start = cursor < 100 ? 100 : 0;
        rig.editor->ruler()->setStartTick(start, end, false);
        rig.editor->setViewLocked(c.locked);
        rig.recording = c.recording;
        song().setCursor(cursor);
        rig.editor->updatePlayhead(); // stopped: every call works, but only playing pages
        // The target of the ruler is compared, not its present start, so paging is seen even while
        // the ruler is still on its way.
        EXPECT_EQ(rig.editor->ruler()->startTickDest(), start) << c.name;
        rig.playing = true;
        // Three calls guarantee one that is not skipped, since playing lets through every third
        // update.
        for (int i = 0; i < 3; ++i) rig.editor->updatePlayhead();
        EXPECT_EQ(rig.editor->ruler()->startTickDest() != start, c.pages) << c.name;
    }
}

// The range of 884 ticks gives one tick per pixel, so cursor 99 falls one pixel left of the lane's
// edge at x = 140 and hides, while cursor 100 sits exactly on the edge and must still show.
TEST(MidiEditorView, ThePlayheadHidesHalfItsWidthBeyondTheRulerEdge) {
    EditorRig rig;
    rig.show(regionOnNewTrack(0, {60}), false);
    rig.editor->ruler()->setStartTick(100, 984, false);
    song().setCursor(99);
    rig.editor->updatePlayhead();
    EXPECT_FALSE(rig.editor->playheadNode()->visible());
    song().setCursor(100);
    rig.editor->updatePlayhead();
    EXPECT_TRUE(rig.editor->playheadNode()->visible());
    EXPECT_EQ(rig.editor->playheadNode()->position().x, 140);
}

// Compares the finest division that the grid and the ruler draw. The two follow different rules:
// snap 24 gives grid division 3 for each tuplet tried, while the ruler shows 4 when straight and 3
// with tuplet 2 or 3.
TEST(MidiEditorView, SnapSettingsChooseTheVisibleDivisions) {
    struct Case {
        uint16_t snap;
        uint8_t tuplet;
        uint8_t grid, ruler;
    };
    EditorRig rig;
    // The project keeps straight snap without a grid and on whole bars.
    for (const Case& c : {Case{0, 1, 7, 6}, {24, 1, 3, 4}, {24, 2, 3, 3}, {24, 3, 3, 3}, {6, 1, 5, 6},
                          {3, 1, 6, 6}, {192, 1, 0, 1}, {96, 3, 1, 1}}) {
        Project::sharedInstance().setSnapTicks(c.snap);
        Project::sharedInstance().setSnapTuplet(c.tuplet);
        // The project is changed directly here, so the editor has to be told to take the settings
        // over to its grid and ruler.
        rig.editor->updateSnapTicks();
        EXPECT_EQ(rig.editor->timelineGrid()->lastVisibleDivision(), c.grid) << c.snap << "/" << int(c.tuplet);
        EXPECT_EQ(rig.editor->ruler()->lastVisibleDivision(), c.ruler) << c.snap << "/" << int(c.tuplet);
        // The ruler keeps the plain snap value whatever the tuplet: 96 with tuplet 3 still reads
        // 96.
        EXPECT_EQ(rig.editor->ruler()->snapTicks(), c.snap);
    }
}

TEST(MidiEditorView, TheKeyAxisZoomsToTheNotesAndClampsItsRangeAndScroll) {
    struct Zoom {
        std::initializer_list<uint8_t> keys;
        float range, start;
    };
    EditorRig rig;
    rig.editor->setVisible(true);
    // Keys 60 and 64 fit the octave from 60 to 72, so the range is 12. Keys 30 and 70 widen to the
    // octave borders 24 and 72, so it is 48 from 24. A region without notes falls back to 8 keys
    // from 60.
    for (const Zoom& z : {Zoom{{60, 64}, 12, 60}, Zoom{{}, 8, 60}, Zoom{{0, 127}, 8, 0}, Zoom{{30, 70}, 48, 24}}) {
        rig.editor->setRegion(regionOnNewTrack(0, z.keys), true);
        EXPECT_EQ(rig.editor->regionNode()->keyRange(), z.range);
        EXPECT_EQ(rig.editor->pianoroll()->keyRange(), z.range);
        EXPECT_EQ(rig.editor->keyStartDest(), z.start);
        EXPECT_EQ(rig.editor->regionNode()->keyStart(), z.start) << "not animated";
    }
    // Zooming out keeps the start key and cuts the range at the top of the 128 keys: from 120
    // there is room for 8, from 110 for 18, and from 100 the full 24 fit.
    for (const auto& [dest, range] : {std::pair{120.0f, 8.0f}, {110.0f, 18.0f}, {100.0f, 24.0f}}) {
        // Narrowing to 8 keys first allows a start as high as 128 - 8 = 120; with a wider range
        // the scroll itself would be clamped and the case would test something else.
        rig.editor->zoomToKeyRange(8);
        rig.editor->scrollToKey(dest, false);
        rig.editor->zoomToKeyRange(24);
        EXPECT_EQ(rig.editor->regionNode()->keyRange(), range) << dest;
    }
    rig.editor->zoomToKeyRange(12);
    rig.editor->scrollToKey(200, true);
    // The highest start for 12 keys is 128 - 12 = 116. The target itself is clamped, so a glide
    // never aims beyond the keyboard.
    EXPECT_EQ(rig.editor->keyStartDest(), 116);
    rig.editor->scrollToKey(-5, true);
    EXPECT_EQ(rig.editor->keyStartDest(), 0);
}

// From 40 to 80 the first steps are 60 and 70, and the glide then ends on exactly 80. The region
// node and the piano roll must finish on the same key, or notes and keys would no longer line up.
TEST(MidiEditorView, TheKeyGlideHalvesTheDistanceUntilUnderAPixel) {
    EditorRig rig;
    rig.show(regionOnNewTrack(0, {60}), false);
    rig.editor->zoomToKeyRange(12);
    // Jumps without animation, which fixes the starting point that the expected steps are counted
    // from.
    rig.editor->scrollToKey(40, false);
    rig.editor->scrollToKey(80, true);
    std::vector<float> starts;
    while (rig.editor->needsInertiaStep() && starts.size() < 50) {
        rig.editor->updatePianorollInertia();
        starts.push_back(rig.editor->regionNode()->keyStart());
    }
    // Stops the test here if the glide was too short, because the lines after it index into the
    // list.
    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(starts[0], 60);
    EXPECT_EQ(starts[1], 70);
    EXPECT_EQ(starts.back(), 80);
    EXPECT_EQ(rig.editor->pianoroll()->keyStart(), 80);
    EXPECT_FALSE(rig.editor->needsInertiaStep());
}

// The region covers ticks 192 to 576 and the tolerance is 48 on both sides, limits included. So
// cursors 624 and 144 centre the view, while 625 and 143 leave it alone.
TEST(MidiEditorView, CentringOnTheCursorNeedsItWithinABeatOfTheRegion) {
    EditorRig rig;
    const auto region = regionOnNewTrack(192, {60});
    rig.show(region, false);
    for (const auto& [cursor, centres] : {std::pair{192 + 384 + 48, true}, {192 + 384 + 49, false},
                                          {192 - 48, true}, {192 - 49, false}}) {
        // Set again for each cursor, because a successful centring moves the ruler away from 5000.
        rig.editor->ruler()->setStartTick(5000, 5384, false);
        song().setCursor(cursor);
        rig.editor->centerPlayhead();
        EXPECT_EQ(rig.editor->ruler()->startTickDest() != 5000, centres) << cursor;
    }
}

// Expects each row id to hold an int64_t; std::get throws for another type, which fails the test.
std::vector<int64_t> rowIds(PWList& list) {
    std::vector<int64_t> ids;
    for (uint32_t i = 0; i < list.getRowCount(); ++i) ids.push_back(std::get<int64_t>(list.getRowAtIndex(i)->rowId()));
    return ids;
}

// Reads the first data entry of a row, the text shown in the list. The index must be below the row
// count.
std::string rowText(PWList& list, uint32_t index) {
    return std::get<std::string>(list.getRowAtIndex(index)->data()[0]);
}

// Parameter kinds use their own number as row id, and controller n uses -(n + 1), so controller 0
// becomes -1 and cannot collide with velocity, which is 0.
TEST(MidiEditorView, TheParameterListHoldsEveryKindInOrderAndMarksThoseInUse) {
    EditorRig rig;
    const auto region = regionOnNewTrack(0, {60});
    region->addEvent(editorEvent(5, 7, 10));
    region->addEvent(editorEvent(2, 0, 20));
    rig.show(region);
    rig.editor->setParamMode(true);
    PWList& list = *rig.editor->paramList();
    ASSERT_EQ(list.getRowCount(), MidiEditorView::kParamRowCount);
    // Controller 64 has the id -65 and is lifted out of the numeric order to stand before the
    // others, so the loop below must leave it out. That makes 5 + 127 = 132 rows.
    std::vector<int64_t> expected = {0, 2, 3, 4, -65};
    for (int n = 0; n < 128; ++n)
        if (n != 64) expected.push_back(-(n + 1));
    EXPECT_EQ(rowIds(list), expected);
    const std::pair<uint32_t, const char*> texts[] = {
        {0, "Velocity *"},     {1, "Pitch bend *"},  {2, "Aftertouch"},   {3, "Program change"},
        {4, "CC 64 Sustain"},  {5, "CC 0 Bank select"}, {8, "CC 3"},       {12, "CC 7 Volume *"},
        {131, "CC 127"},       {124, "CC 120 All sound off"}, {127, "CC 123 All notes off"}};
    // Controllers below 64 sit at row n + 5 and those above at n + 4, because 64 moved to the
    // front: controller 7 is in row 12, controller 120 in row 124.
    for (const auto& [index, text] : texts) EXPECT_EQ(rowText(list, index), text) << index;
    EXPECT_TRUE(list.getRowAtIndex(12)->disabled()) << "marked rows";
    EXPECT_FALSE(list.getRowAtIndex(13)->disabled());
    EXPECT_TRUE(list.getRowAtIndex(0)->selected()) << "the current parameter";
    EXPECT_EQ(rig.editor->getNameForParam(1, 0), std::nullopt);

    // Row 12 reports itself as disabled, yet tapping it must still choose the parameter: the flag
    // marks use and does not block the row.
    rig.editor->paramListRowTapped(list.getRowAtIndex(12));
    EXPECT_EQ(rig.editor->parameter(), MidiEditorView::kController);
    EXPECT_EQ(rig.editor->parameterCC(), 7);
    EXPECT_TRUE(rig.editor->eventNode()->visible());
    EXPECT_EQ(rig.editor->paramLabel()->getText(), "CC 7 Volume *");
    rig.posted.take();
    rig.editor->paramListRowTapped(list.getRowAtIndex(12));
    EXPECT_TRUE(rig.posted.take().empty()) << "the selected row again";
    // A null row is ignored, and the next tap works as usual.
    rig.editor->paramListRowTapped(nullptr);
    rig.editor->paramListRowTapped(list.getRowAtIndex(1));
    EXPECT_EQ(rig.editor->parameter(), MidiEditorView::kPitchBend);
    EXPECT_FALSE(list.getRowAtIndex(12)->selected());

    while (rig.editor->needsParamAreaStep()) rig.editor->preRender();
    EXPECT_TRUE(rig.editor->paramListScrollbarHandle()->visible()) << "more rows than room";
    list.deleteAllRows();
    // Called directly after the rows are gone, so the check does not depend on when the editor
    // next refreshes its scrollbars.
    rig.editor->updateScrollbars();
    EXPECT_FALSE(rig.editor->paramListScrollbarHandle()->visible()) << "rows that fit";
}

// The crosshair value runs from 0 to 1. Pitch bend spreads it over -8192 to 8191 with 0.5 in the
// middle at 0. Controllers spread it over 0 to 127 and cut the fraction: 0.5 * 127 = 63.5 reads
// 63.
TEST(MidiEditorView, TheValueLabelShowsPitchBendControllersAndVelocities) {
    struct Case {
        int32_t parameter;
        float value;
        const char* text;
    };
    EditorRig rig;
    const auto region = regionOnNewTrack(0, {60});
    rig.show(region);
    rig.editor->setParamMode(true);
    for (const Case& c : {Case{2, 0.5f, "0"}, {2, 1.0f, "8191"}, {2, 0.0f, "-8192"}, {5, 1.0f, "127"}, {5, 0.5f, "63"}}) {
        rig.editor->setParameter(c.parameter, 11);
        rig.editor->eventNode()->setDrawCrosshair(true);
        rig.editor->eventNode()->setCrosshairValue(c.value);
        rig.editor->updateEventValueLabel();
        EXPECT_TRUE(rig.editor->eventValueLabel()->visible());
        EXPECT_EQ(rig.editor->eventValueLabel()->getText(), c.text) << c.value;
    }
    // Without a crosshair the label is not switched off at once; it starts an animation, so
    // visible() is no test for this.
    rig.editor->eventNode()->setDrawCrosshair(false);
    rig.editor->updateEventValueLabel();
    EXPECT_TRUE(rig.editor->eventValueLabel()->areAnimationsActive()) << "fades out";

    rig.editor->setParameter(0, 0);
    // In the velocity lane the label takes its number from the selected note, here 93, and needs
    // no crosshair.
    region->addNote(editorNote(0, 62, 93, true));
    // The range starts at the note's own tick 0, so the label would sit on the left edge of the
    // lane if its position were not limited.
    rig.editor->ruler()->setStartTick(0, 384, false);
    rig.editor->updateEventValueLabel();
    EXPECT_EQ(rig.editor->eventValueLabel()->getText(), "93");
    const auto& font = GuiConstants::sharedInstance().fontMedium();
    EXPECT_GE(rig.editor->eventValueLabel()->position().x,
              rig.editor->eventAreaBg()->position().x + (font ? font->size() : 0))
        << "a font size from the lane's left edge";
}

// The two previews end differently: playKey sends the note together with its release, while
// playPianorollKey holds the key until another is played or releasePianorollKey is called. Just
// the held kind sets pianorollPlayedKey.
TEST(MidiEditorView, PreviewsSoundOnlyWithSoundOnAndASecondKeyReleasesTheFirst) {
    EditorRig rig;
    rig.show(regionOnNewTrack(0, {60}));
    rig.editor->setPreviewEnabled(false);
    rig.editor->playKey(60, 90);
    // With sound off the key is not even recorded as held, so the release that follows has nothing
    // to send.
    rig.editor->playPianorollKey(62);
    rig.editor->releasePianorollKey();
    EXPECT_TRUE(rig.sent.take().empty());
    EXPECT_EQ(rig.editor->pianorollPlayedKey(), -1);

    rig.editor->setPreviewEnabled(true);
    rig.editor->playKey(60, 90);
    EXPECT_EQ(rig.sent.take(), (std::vector<std::string>{"on 60 90", "up 60 2"}));
    rig.editor->playPianorollKey(62);
    rig.editor->playPianorollKey(64);
    // The old key is released before the new one starts, so two piano roll keys never sound
    // together.
    EXPECT_EQ(rig.sent.take(), (std::vector<std::string>{"on 62 100", "off 62", "on 64 100"}));
    EXPECT_EQ(rig.editor->pianorollPlayedKey(), 64);
    EXPECT_FALSE(rig.editor->pianoroll()->keyDown(62));
    EXPECT_TRUE(rig.editor->pianoroll()->keyDown(64));
    rig.editor->releasePianorollKey();
    // The second release must be silent, since the first has already reset the held key to -1.
    rig.editor->releasePianorollKey();
    EXPECT_EQ(rig.sent.take(), std::vector<std::string>{"off 64"});
    EXPECT_EQ(rig.editor->pianorollPlayedKey(), -1);
}

// Both notes begin selected. An exclusive choice drops the other one, a plain choice keeps both
// and still previews the touched note, and a toggle deselects it and therefore plays nothing.
TEST(MidiEditorView, SelectingTheTouchedNoteLightsItsKeyAndPreviewsIt) {
    struct Case {
        bool exclusively, toggle;
        bool touchedSelected, otherSelected;
        std::vector<std::string> sent;
    };
    const Case cases[] = {{true, false, true, false, {"on 64 90", "up 64 2"}},
                          {false, false, true, true, {"on 64 90", "up 64 2"}},
                          {false, true, false, true, {}}};
    for (const Case& c : cases) {
        EditorRig rig;
        const auto region = regionOnNewTrack(0, {});
        region->addNote(editorNote(0, 60, 100, true));
        region->addNote(editorNote(96, 64, 90, true));
        rig.show(region);
        // Lights a key beforehand, to show which choices clear keys lit earlier.
        rig.editor->pianoroll()->setKey(60, true);
        rig.editor->setTouchedNote(region->notes()[1]);
        rig.posted.take();
        rig.editor->selectTouchedNote(c.exclusively, c.toggle);
        EXPECT_EQ(region->notes()[1]->selected(), c.touchedSelected);
        EXPECT_EQ(region->notes()[0]->selected(), c.otherSelected);
        EXPECT_EQ(rig.editor->pianoroll()->keyDown(64), c.touchedSelected);
        EXPECT_EQ(rig.editor->pianoroll()->keyDown(60), !c.exclusively) << "an exclusive choice releases the keys";
        EXPECT_EQ(rig.sent.take(), c.sent);
        EXPECT_EQ(rig.posted.take(), std::vector<std::string>{"midiEditorModeChanged"});
    }
}

// The shown region is on track 1, so the notice for track 2 must not light its key. Key 256 + 71 =
// 327 is cut to its low 8 bits and lights 71.
TEST(MidiEditorView, KeysPlayedElsewhereLightOnlyForTheShownRegionsTrack) {
    EditorRig rig;
    rig.show(regionOnNewTrack(0, {60}));
    for (const auto& [track, key, down] : {std::tuple{1, 67, true}, {2, 69, true}, {1, 256 + 71, true}}) {
        platform::UserInfo info;
        info.set("trackNumber", int64_t(track));
        info.set("key", int64_t(key));
        info.set("down", down);
        platform::NotificationCenter::defaultCenter().post("drawKeyboardKey", nullptr, info);
    }
    EXPECT_TRUE(rig.editor->pianoroll()->keyDown(67));
    EXPECT_FALSE(rig.editor->pianoroll()->keyDown(69)) << "another track";
    EXPECT_TRUE(rig.editor->pianoroll()->keyDown(71)) << "the key's low 8 bits";
}

// The region is remembered by track number, index and position instead of by pointer, because an
// undo replaces the song's objects and the old pointer then refers to a region outside the song.
TEST(MidiEditorView, TheRememberedRegionIsFoundAgainAfterAnUndoOrTheEditorCloses) {
    EditorRig rig;
    regionOnNewTrack(0, {50});
    const auto region = regionOnNewTrack(768, {60, 61});
    rig.show(region);
    EXPECT_EQ(rig.editor->previousRegionTrackNumber(), 2);
    EXPECT_EQ(rig.editor->previousRegionIndex(), 0);
    EXPECT_EQ(rig.editor->previousRegionPos(), 768);
    // Saves the state with both notes, which is the one that the undo below has to return to.
    Project::sharedInstance().save();
    region->selectAllNotes(true);
    rig.editor->eraseSelectionAnimated(false);
    rig.undoCursor();

    rig.editor->rememberRegion();
    ASSERT_TRUE(Project::sharedInstance().undo());
    // Parks the ruler far from the region at 768, so that an unwanted zoom on recall would show.
    rig.editor->ruler()->setStartTick(5000, 6000, false);
    rig.editor->recallRegion();
    const auto shown = rig.editor->region();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, region) << "the undo rebuilt the song";
    EXPECT_EQ(shown->notes().size(), 2u);
    EXPECT_EQ(rig.editor->ruler()->startTick(), 5000) << "not zoomed";
    EXPECT_TRUE(rig.editor->visible());

    {
        // The track list is locked before the track's own regions, and the block releases both
        // locks before the editor looks the region up again.
        std::lock_guard guard(song().tracksLock());
        const auto track = song().getTrackNumber(2);
        std::lock_guard regions(track->regionsLock());
        track->regions().clear();
    }
    rig.editor->recallRegion();
    EXPECT_FALSE(rig.editor->visible()) << "no region at the remembered place";
}

// The cursor of the undo history serves as the measure: it must stay put for an empty erase and
// advance by exactly one for a real one. The mode notice is posted even when nothing was deleted.
TEST(MidiEditorView, ErasingNotesSavesOneStepAndNothingSelectedSavesNone) {
    EditorRig rig;
    const auto region = regionOnNewTrack(0, {60, 62, 64});
    rig.show(region);
    const uint32_t before = rig.undoCursorAfterASave();
    rig.posted.take();
    rig.editor->eraseSelectionAnimated(true);
    EXPECT_EQ(rig.undoCursor(), before) << "nothing deleted, nothing to undo";
    EXPECT_EQ(rig.posted.take(), std::vector<std::string>{"midiEditorModeChanged"});
    EXPECT_EQ(region->notes().size(), 3u);

    region->notes()[1]->setSelected(true);
    rig.editor->setTouchedNote(region->notes()[1]);
    rig.editor->eraseSelectionAnimated(false);
    EXPECT_EQ(region->notes().size(), 2u);
    EXPECT_EQ(rig.undoCursor(), before + 1);
    EXPECT_EQ(Project::sharedInstance().undoManager().getDescriptionForNextUndo().value_or(""),
              "Notes deleted on track 1");
    // The erased note was also the touched one, so the editor must let go of it.
    EXPECT_EQ(rig.editor->touchedNote(), nullptr);
}

// The limit checked is 1001 animated nodes for 1500 selected notes. It bounds the animation alone,
// since all 1500 notes must leave the region. Tick and key repeat after 384 notes, so many of them
// are exact duplicates, and these count too.
TEST(MidiEditorView, ErasingAnimatesAtMostElevenHundredAndOneNotes) {
    EditorRig rig;
    const auto region = regionOnNewTrack(0, {});
    for (uint32_t i = 0; i < 1500; ++i) region->addNote(editorNote(i % 384, uint8_t(i % 128), 100, true));
    rig.show(region);
    const size_t nodes = rig.editor->rootGroup()->getNodeCount();
    rig.editor->eraseSelectionAnimated(true);
    EXPECT_EQ(rig.editor->rootGroup()->getNodeCount() - nodes, 1001u);
    EXPECT_TRUE(region->notes().empty());
}

// A falling note leaves its group later, on the main thread, which owns the view.
TEST(MidiEditorView, AFallingNoteLeavesItsGroupOnTheMainThread) {
    // Must stay equal to the delay the editor uses; if it were shorter, the check for an early
    // removal would run before the removal is due and prove nothing.
    constexpr double kFallingRemovalSeconds = 1.1; // as the editor waits
    EditorRig rig;
    const auto region = regionOnNewTrack(0, {60});
    region->notes()[0]->setSelected(true);
    rig.show(region);
    const size_t nodes = rig.editor->rootGroup()->getNodeCount();
    rig.editor->eraseSelectionAnimated(true);
    ASSERT_EQ(rig.editor->rootGroup()->getNodeCount(), nodes + 1);
    // A timer of a global queue set after the note's: its moment has passed when this one fires.
    std::atomic<bool> passed{false};
    platform::DispatchQueue::global().after(platform::Seconds(kFallingRemovalSeconds), [&passed] { passed = true; });
    // Waits without running the main loop, so a removal handed to the main thread stays pending
    // and the count cannot change yet.
    while (!passed.load())
        std::this_thread::yield();
    // Lets work already started on the global queues finish, so that a removal made there would be
    // visible in the next check.
    platform::waitUntilGlobalQueuesIdleForTesting();
    EXPECT_EQ(rig.editor->rootGroup()->getNodeCount(), nodes + 1) << "removed off the main thread";
    // Running the main loop now lets the pending removal happen. The five seconds are an upper
    // limit, and runUntil is expected to report that the condition was met.
    EXPECT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return rig.editor->rootGroup()->getNodeCount() == nodes; }, platform::Seconds(5)));
}

// Deleting the last controller 64 event could leave a sounding pedal held with nothing left to
// lift it, hence the value 0 sent. While another such event remains, or for controller 7, nothing
// is sent.
TEST(MidiEditorView, ErasingTheLastSustainEventsSendsASustainOff) {
    struct Case {
        uint8_t shownCC;
        uint8_t erasedCC;
        bool keepOne;
        std::vector<std::string> sent;
    };
    const Case cases[] = {{64, 64, false, {"cc 64 0"}}, {64, 64, true, {}}, {7, 7, false, {}}};
    for (const Case& c : cases) {
        EditorRig rig;
        const auto region = regionOnNewTrack(0, {60});
        region->addEvent(editorEvent(5, c.erasedCC, 10, true));
        if (c.keepOne) region->addEvent(editorEvent(5, c.erasedCC, 20, false));
        rig.show(region);
        // In the parameter mode the erase applies to events instead of notes, as the undo
        // description at the end confirms.
        rig.editor->setParamMode(true);
        rig.editor->setParameter(5, c.shownCC);
        // Choosing a parameter deselects the events, so the selection has to be made again after
        // it.
        region->events()[0]->setSelected(true);
        const uint32_t before = rig.undoCursorAfterASave();
        rig.editor->eraseSelectionAnimated(true);
        EXPECT_EQ(rig.sent.take(), c.sent) << int(c.shownCC) << c.keepOne;
        EXPECT_EQ(rig.undoCursor(), before + 1);
        EXPECT_EQ(Project::sharedInstance().undoManager().getDescriptionForNextUndo().value_or(""),
                  "MIDI events deleted on track 1");
    }
}

// Names are cleaned before use, and one with nothing left after cleaning changes neither the
// region nor the undo history.
TEST(MidiEditorView, RenamingOffersTheNameWithoutItsExtensionAndIgnoresUnusableNames) {
    EditorRig rig;
    const auto region = regionOnNewTrack(0, {60});
    region->setName(std::string("Verse.mid"), false);
    rig.show(region);
    // Opens a new popup for each attempt and stores it in the rig, which then shares its ownership
    // beyond the lambda.
    const auto open = [&] {
        rig.editor->renameBtnTouched();
        auto popup = std::dynamic_pointer_cast<PopupTextfieldView>(rig.popups.getTopPopup());
        EXPECT_NE(popup, nullptr);
        rig.opened.push_back(popup);
        return popup;
    };
    const uint32_t before = rig.undoCursorAfterASave();
    auto popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->textfield().text(), "Verse");
    EXPECT_EQ(popup->title(), "Rename");
    popup->cancelBtnTouched();
    // Leaving out the extension affects the offered text alone; the region keeps its full name
    // until a new one is confirmed.
    EXPECT_EQ(region->name(), "Verse.mid");
    EXPECT_EQ(rig.undoCursor(), before) << "cancelling saves nothing";

    for (const char* unusable : {"...", " / ? "}) {
        // Calls the confirm block directly with a text, which skips typing into the field.
        open()->okTextFieldBlock()(unusable);
        EXPECT_EQ(region->name(), "Verse.mid") << unusable;
    }
    EXPECT_EQ(rig.undoCursor(), before);
    // The colon is dropped and the outer spaces are trimmed, giving "Chorus B". The old extension
    // is not added back.
    open()->okTextFieldBlock()(" Chorus: B ");
    EXPECT_EQ(region->name(), "Chorus B");
    EXPECT_EQ(rig.editor->regionNameLabel()->getText(), "Chorus B");
    EXPECT_EQ(rig.undoCursor(), before + 1);
    EXPECT_EQ(Project::sharedInstance().undoManager().getDescriptionForNextUndo().value_or(""), "Event renamed");
}

TEST(MidiEditorView, TheButtonsAndLabelsFollowTheModesAndTheRegion) {
    EditorRig rig;
    const auto region = regionOnNewTrack(0, {60});
    region->setName(std::string("Bassline"), false);
    rig.show(region);
    rig.editor->setViewLocked(true);
    rig.editor->setPreviewEnabled(false);
    rig.editor->setHelper(MidiEditorView::kMoveX);
    // The test refreshes the buttons and labels itself before reading them, rather than relying on
    // a drawn frame.
    rig.editor->update();
    const uint16_t states[] = {1, 0, 0, 1, 0, 0}; // lock, velocity, move vertical, move horizontal, length, sound
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(rig.editor->toolButton(i)->state(), states[i]) << i;
    EXPECT_EQ(rig.editor->regionNameLabel()->getText(), "Bassline");
    EXPECT_EQ(rig.editor->paramLabel()->getText(), "Velocity *") << "a region with notes";
    // Takes a copy of the list, so that deleteNotes does not walk through the same container it is
    // emptying.
    const auto all = region->notes();
    region->deleteNotes(all);
    rig.editor->update();
    EXPECT_EQ(rig.editor->paramLabel()->getText(), "Velocity") << "a region without notes";
    region->addNote(editorNote(24, 60));
    rig.posted.take();
    rig.editor->setDrawMode(true);
    rig.editor->setDrawMode(true);
    rig.editor->selectAllNotes(true);
    EXPECT_TRUE(region->areNotesSelected());
    // Three calls lead to two notices, because the second setDrawMode changes nothing.
    EXPECT_EQ(rig.posted.take(), (std::vector<std::string>{"midiEditorModeChanged", "midiEditorModeChanged"}));
    // Draw mode can be ended by a notice alone, without a pointer to the editor, and takes effect
    // before post returns.
    platform::post("endDrawMode");
    EXPECT_FALSE(rig.editor->drawMode());
}

} // namespace
} // namespace tonaro
