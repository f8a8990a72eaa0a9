/*
 * Drives a real arrange view over the process-wide shared song and checks its rows, ruler,
 * locators, buttons and gestures. Three fixtures build on each other: one sets up the view, the
 * next feeds it touches, the last adds regions and a log of notifications. A gesture travels from
 * a platform touch through the scene's touch handler and the touch queue to the view, which edits
 * the song. The outcome is read from the song, from the view's nodes and from logs of saves and
 * popups. As the song outlives each case, queued work must be delivered before it is emptied.
 */
#include "View/TrackList/TrackListView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/Popup/PopupView.h"
#include "View/TrackList/SongRulerGridNode.h"
#include "View/TrackList/RegionViewTemplate.h"
#include "View/TrackList/SelectionRectNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TimelineGestures.h"
#include "View/TrackList/TrackHeaderView.h"
#include "View/TrackList/TrackMoveGesture.h"
#include "View/TrackList/TrackTimelineView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/Touch.h"
#include "platform/View.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/SongBeingRebuilt.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using Node = TrackListView::Node;
using test::waitFor;

// Class-0 layout: header column 200, rows 64 (smallest 24), ruler 34, track-button bar 40.
constexpr double kWidth = 1024, kHeight = 674;
constexpr double kHeaderW = 200, kRowH = 64, kRulerH = 34, kBarH = 40;
// The upper edge of the rows, with y counted from the bottom: 674 - 34 = 640. Unscrolled and
// unzoomed, the lower edge of row n is 640 - 64 * n, so row 1 spans 576 to 640 and row 2 spans 512
// to 576.
constexpr double kTop = kHeight - kRulerH;

/** The arrange view on a 1024 x 674 frame over the shared song, emptied, saving into a log. */
class TrackList : public ::testing::Test {
protected:
    // The order counts: layout constants are loaded before the view is built, and the queues are
    // drained before the song is emptied, or a late task of an earlier case could still touch
    // tracks that are gone. The actions are set before the frame and the ruler, so whatever these
    // trigger already meets the test's callbacks.
    TrackList() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        // What an earlier case queued has run before its tracks go.
        EXPECT_TRUE(testing::deliverQueuedWork()) << "the queues still had work of earlier cases";
        song().clear();
        // 12288 ticks, far more than the 824 the ruler shows, so regions and locators can lie
        // inside the song and still be out of sight.
        song().setLength(64 * 192);
        view = std::make_unique<TrackListView>(pixwell);
        TrackListView::Actions actions;
        actions.playing = [this] { return playing; };
        actions.precounting = [] { return false; };
        actions.mixdownRunning = [] { return false; };
        // A save may come from a thread other than the one that checks it, so the log is written
        // under the lock that savesSoFar() takes to read it.
        actions.save = [this](int32_t type, uint16_t track) {
            std::lock_guard guard(savesLock);
            saves.emplace_back(type, track);
        };
        // The log shares ownership of each popup, so a case can still look at its icon after the
        // view has let it go.
        actions.showPopup = [this](std::shared_ptr<PopupView> popup) { popups.push_back(std::move(popup)); };
        // Taken from the shared actions, unlike the faked ones above, so that a rebuild begun on
        // the shared project is what the view sees when it decides whether to refuse an edit.
        actions.rebuilding = TrackListView::Actions::shared().rebuilding; // the shared project's
        view->setActions(std::move(actions));
        view->setFrame({{0, 0}, {kWidth, kHeight}});
        // 1024 - 200 = 824 ticks over 824 pixels, so tick t lies at x = 200 + t. The expected
        // positions and xOfTick() rest on this scale, and a case that moves the ruler has to
        // reckon with it.
        view->ruler()->setStartTick(0, float(kWidth - kHeaderW), false); // one pixel per tick
    }

    static Song& song() { return Project::sharedInstance().song(); }

    // Adds through the song's track list and not through the view's button, so the track comes
    // without a save and the exact comparisons of the save log hold.
    std::shared_ptr<TrackTemplate> addMidiTrack() { return SongTrackList(song()).addMidiTrackWithInstr(nullptr, false); }
    void addMidiTracks(int n) {
        for (int i = 0; i < n; ++i)
            addMidiTrack();
    }
    // Returns a copy taken under the lock, so callers can compare or poll it without holding the
    // lock while a save arrives.
    std::vector<std::pair<int32_t, uint16_t>> savesSoFar() {
        std::lock_guard guard(savesLock);
        return saves;
    }

    testing::TempHome home;
    // Members are built in this order and destroyed in reverse: the scene needs the thread, and
    // the view, made in the constructor's body, needs the scene. Moving the view above either
    // would leave it with a scene that is already gone at teardown.
    PWThread thread;
    Pixwell pixwell{thread};
    std::unique_ptr<TrackListView> view;
    bool playing = false;
    std::mutex savesLock;
    std::vector<std::pair<int32_t, uint16_t>> saves; // guarded by savesLock
    std::vector<std::shared_ptr<PopupView>> popups;
};

/** The track list with touches through the scene's touch handler; y counted from the bottom. */
class TrackListTouches : public TrackList {
protected:
    // The screen is 768 high although the view is 674. Platform locations count y from the top of
    // the screen, so a scene y of 20 is sent as 748. At a scale of 1, points and pixels are the
    // same, and as the view's frame starts at the origin, scene and view coordinates agree too.
    TrackListTouches() {
        screen.setFrame(platform::CGRectMake(0, 0, kWidth, 768));
        screen.setContentScaleFactor(1);
        view->setTouchQueue(&touchQueue);
    }

    /** Routed as the app routes touches: in order on the touch queue, run on the main thread. */
    void began(const PWTouch& touch) { testing::routeOnMain(touchQueue, [&] { view->touchBegan(touch); }); }
    void moved(const PWTouch& touch) { testing::routeOnMain(touchQueue, [&] { view->touchMoved(touch); }); }
    void ended(const PWTouch& touch) { testing::routeOnMain(touchQueue, [&] { view->touchEnded(touch); }); }

    // The previous location equals the location, so a new touch carries no movement. The id has to
    // stay the same through one gesture, since later updates hand the touch handler only the
    // platform touch; a new gesture takes the next id from lastId.
    platform::Touch platformTouch(uint64_t id, double x, double y) {
        platform::Touch t;
        t.hash = id;
        t.view = &screen;
        t.location = t.previousLocation = {x, 768 - y};
        return t;
    }
    /** A touch down, moved to (toX, toY) in `steps` moves, and lifted. */
    void drag(double x, double y, double toX, double toY, int steps = 1) {
        platform::Touch t = platformTouch(++lastId, x, y);
        auto touch = pixwell.touchHandler().createTouchForUITouch(t);
        began(*touch);
        for (int i = 1; i <= steps; ++i) {
            t.previousLocation = t.location;
            // Points lie evenly on the line and the last one is the target itself. From y 100 to
            // 400 in 6 steps the first move is at y 150, sent as 618. The products are doubles
            // before the division, so small steps aren't cut to whole numbers.
            t.location = {x + (toX - x) * i / steps, 768 - (y + (toY - y) * i / steps)};
            // The handler is updated first because the view is then given the same touch object
            // and reads the new place from it; the other way round each move would show the view
            // the place before.
            pixwell.touchHandler().updateTouchWithUITouch(t);
            moved(*touch);
        }
        ended(*touch);
        pixwell.touchHandler().removeTouch(touch);
    }
    // With 0 steps the loop above doesn't run, so nothing is divided by zero and the view gets a
    // down and an up at one point with no move between them.
    void tap(double x, double y) { drag(x, y, x, y, 0); }
    /** One finger at a time, in view coordinates: down, moved and lifted. */
    void down(platform::CGPoint p) {
        // Unlike drag(), the touch is kept in members so that a case can act between the moves,
        // for instance begin a rebuild. A second call before lift() would replace the finger that
        // is still down.
        finger = platformTouch(++lastId, p.x, p.y);
        fingerTouch = pixwell.touchHandler().createTouchForUITouch(finger);
        began(*fingerTouch);
    }
    void moveTo(platform::CGPoint p) {
        finger.previousLocation = finger.location;
        finger.location = {p.x, 768 - p.y};
        pixwell.touchHandler().updateTouchWithUITouch(finger);
        moved(*fingerTouch);
    }
    void lift() {
        ended(*fingerTouch);
        pixwell.touchHandler().removeTouch(fingerTouch);
    }

    platform::DispatchQueue touchQueue{"test.touchQueue"};
    platform::View screen;
    uint64_t lastId = 0;
    platform::Touch finger;
    std::shared_ptr<PWTouch> fingerTouch;
};

TEST_F(TrackList, RowsFollowTheSongByIndexAndSetTheScrollRange) {
    addMidiTracks(3);
    TrackMediator::selectTrack(song().getTrackNumber(2));
    view->updateTrackList();
    // Copies of the lists keep the row objects alive, so the pointer comparisons after the
    // deletion really tell whether the same objects serve again.
    const auto headers = view->headers();
    const auto timelines = view->timelines();
    ASSERT_EQ(headers.size(), 3u);
    ASSERT_EQ(timelines.size(), 3u);
    ASSERT_EQ(view->timelineHorLines().size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const double y = kTop - kRowH * double(k + 1);
        EXPECT_EQ(headers[k]->rootGroup()->frame(), (platform::CGRect{{0, y}, {kHeaderW, kRowH}}));
        EXPECT_EQ(timelines[k]->rootGroup()->frame(), (platform::CGRect{{kHeaderW, y}, {kWidth - kHeaderW, kRowH}}));
        EXPECT_EQ(view->timelineHorLines()[k]->position(), (platform::CGPoint{kHeaderW, y}));
        EXPECT_EQ(headers[k]->track(), song().getTrackNumber(uint16_t(k + 1)));
        EXPECT_EQ(headers[k]->highlighted(), k == 1);
    }
    EXPECT_EQ(view->groupList().scrollMaxPos().y, 0) << "three rows and the bar fit";

    addMidiTracks(9);
    // Twelve rows and the bar need 12 * 64 + 40 = 808, which is 168 more than the 640 available.
    // That is 2.625 rows, rounded up to 3, so the range is 192. With three rows, 192 + 40 fits and
    // the range is 0.
    EXPECT_EQ(view->groupList().scrollMaxPos().y, std::ceil((12 * kRowH + kBarH - kTop) / kRowH) * kRowH)
        << "the range ends on a whole row";
    SongTrackList(song()).deleteTrack(song().getTrackNumber(1));
    view->updateTrackList();
    ASSERT_EQ(view->headers().size(), 11u);
    // The header object that showed the deleted track now shows the one that moved up into its
    // number. Code that keeps a header or timeline therefore has to ask it for its track again
    // after an update.
    EXPECT_EQ(view->headers()[0], headers[0]) << "rows are reused by index";
    EXPECT_EQ(view->headers()[0]->track(), song().getTrackNumber(1));
    EXPECT_EQ(view->timelines()[0], timelines[0]);
    EXPECT_EQ(view->timelines()[0]->track(), song().getTrackNumber(1));
    EXPECT_EQ(view->timelineHorLines().size(), 11u);
}

TEST_F(TrackList, ASongWithoutTracksHasNoRows) {
    view->updateTrackList();
    EXPECT_TRUE(view->headers().empty());
    EXPECT_EQ(view->groupList().scrollMaxPos().y, 0);
    // The second argument asks for clamping to the nearest row, but with no rows there is nothing
    // to clamp to, and the lookup answers -1 just as it does for a miss.
    EXPECT_EQ(view->getTrackNumberFromY(float(kTop - 10), true), -1);
}

TEST_F(TrackList, RowLookupPrefersTheFirstRowAboveAndClampsBelow) {
    addMidiTracks(3);
    // The rows span 448 to 640. A y of 660, in the ruler, still gives row 1 without clamping,
    // while 443, just below row 3, gives -1 unless clamped. So the flag matters only below the
    // last row, not above the first.
    const struct {
        double y;
        bool clamp;
        int16_t track;
    } cases[] = {
        {kTop + 20, false, 1},        {kTop - 1, false, 1},   {kTop - kRowH - 1, false, 2},
        {kTop - 3 * kRowH + 1, true, 3}, {kTop - 3 * kRowH - 5, false, -1}, {kTop - 3 * kRowH - 5, true, 3},
        {10, true, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view->getTrackNumberFromY(float(c.y), c.clamp), c.track) << "y " << c.y << " clamp " << c.clamp;
    EXPECT_FLOAT_EQ(view->getYOfTrackNumber(2), float(kTop - 2 * kRowH)) << "lower edge of row 2";
    addMidiTracks(9); // room to scroll: a late row update keeps the position within the range
    // Row 2 now spans 612 to 676, so y 639 falls in it, and its lower edge is 640 - 128 + 100 =
    // 612. The twelve tracks allow a scroll of 192, which leaves room for these 100.
    view->groupList().setPosition({0, 100}); // scrolled up by 100
    EXPECT_EQ(view->getTrackNumberFromY(float(kTop - 1), false), 2) << "row 1 is pushed out above";
    EXPECT_FLOAT_EQ(view->getYOfTrackNumber(2), float(kTop - 2 * kRowH + 100));
}

TEST_F(TrackList, PinchInTheHeaderColumnZoomsTheRowsWithinTheirLimits) {
    addMidiTracks(2);
    platform::View screen;
    screen.setFrame(platform::CGRectMake(0, 0, kWidth, 768));
    screen.setContentScaleFactor(1);
    PWTouchHandler& touches = pixwell.touchHandler();
    // Two fingers in the header column around scene y 300; touch locations count y from the top.
    platform::Touch a, b;
    a.hash = 1;
    b.hash = 2;
    a.view = b.view = &screen;
    a.location = a.previousLocation = {50, 768 - 300.0};
    b.location = b.previousLocation = {50, 768 - 400.0};
    touches.createTouchForUITouch(a);
    touches.createTouchForUITouch(b);
    // The first finger stays at y 300 and only the second moves. Its previous location is set by
    // hand, so each call is a pinch between the two given distances, whatever the call before left
    // behind.
    const auto pinch = [&](double fromDistance, double toDistance) {
        b.previousLocation = {50, 768 - (300 + fromDistance)};
        b.location = {50, 768 - (300 + toDistance)};
        touches.updateTouchWithUITouch(b);
        view->listPinched();
    };
    // Spreading from 100 to 300 gives a zoom of 1.2, not 3: the zoom doesn't follow the ratio of
    // the distances. A row then is 64 * 1.2 = 76.8 high.
    pinch(100, 300);
    EXPECT_NEAR(view->verticalZoom(), 1.2f, 1e-6);
    EXPECT_NEAR(view->headers()[1]->rootGroup()->frame().size.height, kRowH * 1.2, 1e-4);
    for (int i = 0; i < 3; ++i)
        pinch(0, 400);
    EXPECT_FLOAT_EQ(view->verticalZoom(), TrackListView::kMaxVerticalZoom);
    for (int i = 0; i < 6; ++i)
        pinch(400, 0);
    // The lower limit comes from the smallest row height, 24 / 64 = 0.375. The six pinches inwards
    // are more than needed, so the value shows the limit and not where the last pinch happened to
    // end.
    EXPECT_FLOAT_EQ(view->verticalZoom(), float(24 / kRowH)) << "smallest row height";

    platform::Touch c = a;
    c.hash = 3;
    touches.createTouchForUITouch(c);
    // With two fingers this spread would raise the zoom from its lowest value, so an unchanged
    // value shows that the third touch is what holds it.
    pinch(100, 400);
    EXPECT_FLOAT_EQ(view->verticalZoom(), float(24 / kRowH)) << "a third finger freezes the zoom";
    // These touches were made directly in the handler and never lifted, so they are dropped here
    // before the screen they point to goes out of scope.
    touches.removeAllTouches();
}

TEST_F(TrackList, PlayheadMovesEveryThirdEventDuringPlaybackAndHidesOffTheRuler) {
    PWNode& playhead = view->node(Node::kPlayhead);
    // A width of 10 makes the tolerance of a tenth of the playhead exactly one pixel, which the
    // check at the ruler's left edge below relies on.
    playhead.setSize({10, kHeight});
    song().setCursor(100);
    view->updatePlayhead();
    EXPECT_TRUE(playhead.visible());
    EXPECT_EQ(playhead.position().x, kHeaderW + 100);

    playing = true;
    // With following on, the view could scroll the ruler to the cursor; with it off, the
    // playhead's x depends on the cursor alone.
    view->setFollowPlayhead(false);
    song().setCursor(150);
    view->updatePlayhead();
    view->updatePlayhead();
    EXPECT_EQ(playhead.position().x, kHeaderW + 100) << "two events skipped";
    view->updatePlayhead();
    EXPECT_EQ(playhead.position().x, kHeaderW + 150);
    // While stopped, each call moves the playhead at once. Left on, playback would skip the single
    // updates below and their results would be those of earlier calls.
    playing = false;

    view->ruler()->setStartTick(1, float(kWidth - kHeaderW + 1), false);
    song().setCursor(0); // x -1: exactly 0.1 playhead widths left of the ruler
    view->updatePlayhead();
    EXPECT_FALSE(playhead.visible());
    view->ruler()->setStartTick(0, float(kWidth - kHeaderW), false);
    view->updatePlayhead();
    EXPECT_TRUE(playhead.visible());
}

TEST_F(TrackList, LocatorsSpanTheRangeAndTheTimelineBandShowsOnlyWhileLooping) {
    song().setMarkerLeft(100);
    song().setMarkerRight(300);
    song().setLooping(false);
    // Setting a locator on the song isn't enough for the nodes: updateMarkers() has to run before
    // they are read or touched. Here the area is 300 - 100 = 200 wide, and the joint begins where
    // the left marker ends.
    view->updateMarkers();
    const PWNode& left = view->node(Node::kMarkerLeft);
    EXPECT_EQ(left.position(), (platform::CGPoint{kHeaderW + 100, 0}));
    EXPECT_EQ(view->node(Node::kMarkerRight).position(), (platform::CGPoint{kHeaderW + 300, 0}));
    EXPECT_EQ(view->node(Node::kRulerMarkerArea).size(), (platform::CGSize{200, kRulerH}));
    EXPECT_EQ(view->node(Node::kTimelineMarkerArea).size(), (platform::CGSize{200, kTop}));
    EXPECT_FALSE(view->node(Node::kTimelineMarkerArea).visible());
    const PWNode& joint = view->node(Node::kMarkerJoint);
    EXPECT_EQ(joint.position().x, left.position().x + left.size().width);
    EXPECT_TRUE(joint.visible());
    song().setLooping(true);
    view->updateMarkers();
    EXPECT_TRUE(view->node(Node::kTimelineMarkerArea).visible());

    // Both lie past the last visible tick, 824, so the markers and the joint between them hide
    // together.
    song().setMarkerLeft(5000);
    song().setMarkerRight(6000);
    view->updateMarkers();
    EXPECT_FALSE(view->node(Node::kMarkerLeft).visible());
    EXPECT_FALSE(view->node(Node::kMarkerJoint).visible());
}

TEST_F(TrackList, SnapGridSetsTheFinestDivisionsOfRulerAndGrid) {
    // A higher division is a finer one: 192 ticks stop at 1 and 0, 3 ticks at 6 and 6. At 48 ticks
    // a tuplet of 3 takes one division from the ruler, 2 instead of 3, but none from the grid. A
    // snap of 0 counts as the finest case, not as the coarsest.
    const struct {
        uint16_t ticks;
        uint8_t tuplet;
        uint8_t rulerDivision, gridDivision;
    } cases[] = {
        {192, 1, 1, 0}, {48, 1, 3, 2}, {48, 3, 2, 2}, {12, 2, 4, 4}, {3, 1, 6, 6}, {0, 1, 6, 7},
    };
    for (const auto& c : cases) {
        // The snap lives in the shared project and stays there after the case, so cases that
        // depend on the grid set their own value first.
        Project::sharedInstance().setSnapTicks(c.ticks);
        Project::sharedInstance().setSnapTuplet(c.tuplet);
        view->updateSnapTicks();
        EXPECT_EQ(view->ruler()->snapTicks(), c.ticks);
        EXPECT_EQ(view->ruler()->lastVisibleDivision(), c.rulerDivision) << c.ticks << "/" << int(c.tuplet);
        EXPECT_EQ(view->timelineGrid().lastVisibleDivision(), c.gridDivision) << c.ticks << "/" << int(c.tuplet);
        EXPECT_EQ(view->timelineGrid().snapTuplet(), view->ruler()->snapTuplet());
    }
}

TEST_F(TrackList, BackgroundColoursFollowTheSetting) {
    // A setting of 7, outside the values 0 to 2, gets the same colours as setting 1, so an unknown
    // stored value still yields a usable background.
    const struct {
        uint8_t setting;
        uint32_t timeline, header;
        PWColor grid0;
    } cases[] = {
        {0, 0xD0D2D4, 0x2A343F, PWColor::colorWithHex(0x000000, 0.5f)},
        {1, 0x5A6973, 0x353F48, PWColor::white(0.5f)},
        {2, 0x2F3840, 0x353F48, PWColor::white(0.5f)},
        {7, 0x5A6973, 0x353F48, PWColor::white(0.5f)},
    };
    for (const auto& c : cases) {
        Settings::sharedInstance().setBgColor(c.setting);
        view->updateBgColor();
        EXPECT_EQ(view->node(Node::kTimelineBg).getColor(), PWColor::colorWithHex(c.timeline)) << int(c.setting);
        EXPECT_EQ(view->node(Node::kHeaderBg).getColor(), PWColor::colorWithHex(c.header)) << int(c.setting);
    }
}

TEST_F(TrackList, NewTracksGoBelowTheSelectedOneWithTheirUndoSteps) {
    addMidiTracks(10);
    TrackMediator::selectTrack(song().getTrackNumber(1));
    // The first argument asks for an audio track, the second for a duplicate. The new track is
    // appended as number 11 and then moved up to 2, and it becomes the selected one, which is how
    // the case finds it.
    view->addTrackButtonTouchedAudio(false, false);
    ASSERT_EQ(song().getTrackCount(), 11);
    const auto added = song().selectedTrack();
    EXPECT_EQ(added->trackNumber(), 2) << "moved from 11 to just below track 1";
    EXPECT_TRUE(dynamic_cast<MidiTrack*>(added.get()));

    TrackMediator::selectTrack(song().getTrackNumber(11));
    view->addTrackButtonTouchedAudio(true, false);
    EXPECT_EQ(song().selectedTrack()->trackNumber(), 12) << "below the last track: no move";
    EXPECT_TRUE(dynamic_cast<SoundLane*>(song().selectedTrack().get()));

    TrackMediator::selectTrack(song().getTrackNumber(3));
    // Asks for audio and a duplicate at once. The duplicate wins: track 3 is a MIDI track, so its
    // copy is one too, and it lands at 4.
    view->addTrackButtonTouchedAudio(true, true);
    EXPECT_EQ(song().selectedTrack()->trackNumber(), 4);
    EXPECT_TRUE(dynamic_cast<MidiTrack*>(song().selectedTrack().get())) << "a duplicate keeps its kind";
    // An added track is saved under its final number, after the move, but a duplicate under the
    // number of its source: 3, although the copy is track 4.
    EXPECT_EQ(savesSoFar(), (std::vector<std::pair<int32_t, uint16_t>>{
                                {TrackListView::kUndoTypeMidiTrackAdded, 2},
                                {TrackListView::kUndoTypeAudioTrackAdded, 12},
                                {TrackListView::kUndoTypeTrackDuplicated, 3}}));
    EXPECT_EQ(view->headers().size(), 13u);
    EXPECT_TRUE(popups.empty());
}

TEST_F(TrackList, NewMidiTrackTakesTheAttackAndReleaseOfASampleInstrument) {
    auto first = std::dynamic_pointer_cast<MidiTrack>(addMidiTrack());
    auto instr = std::make_shared<Instrument>();
    instr->setDefaultAttack(0.25f);
    instr->setDefaultRelease(0.75f);
    first->setInstr(instr, false);
    // The button takes the sound settings from the selected track, so the track with the
    // instrument must be selected first. The attack and release differ from each other, so
    // swapping them would show.
    TrackMediator::selectTrack(first);
    view->addTrackButtonTouchedAudio(false, false);
    auto added = std::dynamic_pointer_cast<MidiTrack>(song().selectedTrack());
    ASSERT_TRUE(added && added != first);
    ASSERT_TRUE(added->instr());
    EXPECT_NE(added->instr(), instr) << "a copy of the selected track's instrument";
    EXPECT_FLOAT_EQ(added->attackDuration(), 0.25f);
    EXPECT_FLOAT_EQ(added->releaseDuration(), 0.75f);
}

TEST_F(TrackList, DeletingTheSelectedTrackRecordsItsNumberAndKind) {
    addMidiTracks(2);
    SongTrackList(song()).addSoundLaneWithEffects(false);
    TrackMediator::selectTrack(song().getTrackNumber(3));
    view->deleteTrackButtonTouched();
    // The deletion runs as a later task, so its save is awaited before the next track is selected.
    // Otherwise the second selection could change which track the first deletion finds.
    ASSERT_TRUE(waitFor([&] { return !savesSoFar().empty(); }));
    TrackMediator::selectTrack(song().getTrackNumber(1));
    view->deleteTrackButtonTouched();
    ASSERT_TRUE(waitFor([&] { return savesSoFar().size() == 2; }));
    // Each number is the one the track had before it was deleted: the audio track was the third of
    // three, and the next was the first of the two left.
    EXPECT_EQ(savesSoFar(), (std::vector<std::pair<int32_t, uint16_t>>{
                                {TrackListView::kUndoTypeAudioTrackDeleted, 3},
                                {TrackListView::kUndoTypeMidiTrackDeleted, 1}}));
    EXPECT_EQ(song().getTrackCount(), 1);
    ASSERT_TRUE(waitFor([&] { return view->headers().size() == 1; }));
}

TEST_F(TrackList, TrackEditsWhileTheSongIsRebuiltAreRefusedAndTold) {
    Project& project = Project::sharedInstance();
    const auto edits = [&] {
        view->addTrackButtonTouchedAudio(false, false);
        view->addTrackButtonTouchedAudio(true, true);
        view->deleteTrackButtonTouched();
        view->muteButtonTouched();
        view->soloButtonTouched();
        // Has to run while the rebuild still lasts. Left in the queue, the deletion would come to
        // a song that is no longer being rebuilt, and the fifth refusal would be missing from the
        // count.
        platform::MainLoop::drain(); // the deletion's task
    };
    const auto& cases = testing::kRebuildStates;
    addMidiTracks(2);
    for (const testing::RebuildState& c : cases) {
        SCOPED_TRACE(c.what);
        TrackMediator::selectTrack(song().getTrackNumber(2));
        popups.clear();
        {
            // The rebuild lasts exactly as long as this object, so the block around it sets which
            // edits meet the rebuild. The checks come after the block, on the song as it is once
            // the state has ended.
            const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
            edits();
        }
        EXPECT_EQ(song().getTrackCount(), 2) << "the song being replaced took an edit";
        EXPECT_FALSE(song().isAnyTrackMute() || song().isAnyTrackSolo());
        EXPECT_TRUE(savesSoFar().empty());
        ASSERT_EQ(popups.size(), 5u) << "each refused edit is told";
        EXPECT_EQ(popups.front()->icon(), "popup_icon_warning");
    }
    view->deleteTrackButtonTouched();
    ASSERT_TRUE(waitFor([&] { return song().getTrackCount() == 1; })) << "after the rebuild the edit is made";
}

TEST_F(TrackList, AddTrackPanelOpensAndClosesWithItsButton) {
    PWNode& button = view->node(Node::kBtnAddTrack);
    PWNode& panel = view->node(Node::kAddTrackPanel);
    view->closeAddTrackPanel();
    EXPECT_EQ(button.state(), 0) << "closing a closed panel does nothing";
    view->addTrackButtonTouched();
    EXPECT_EQ(button.state(), 1);
    // The panel fades and moves by animation; jumping to the end of it makes the alpha and
    // position exact. The button's state is checked before this, as it changes at once.
    panel.finishAnimations();
    EXPECT_FLOAT_EQ(panel.getAlpha(), 0.97f);
    EXPECT_EQ(panel.position(), (platform::CGPoint{button.position().x + button.size().width / 2, kBarH}));
    view->closeAddTrackPanel();
    EXPECT_EQ(button.state(), 0);
    panel.finishAnimations();
    EXPECT_FLOAT_EQ(panel.getAlpha(), 0);
}

TEST_F(TrackList, MuteAndSoloButtonsToggleAllTracks) {
    addMidiTracks(2);
    song().setTrackMute(song().getTrackNumber(1), true);
    // The rule is that if any track is muted the button unmutes all of them, and only if none is
    // does it mute all. So the first press clears track 1 and the second mutes both.
    view->muteButtonTouched();
    EXPECT_FALSE(song().isAnyTrackMute()) << "one muted track: all are unmuted";
    view->muteButtonTouched();
    EXPECT_TRUE(song().getTrackNumber(1)->mute() && song().getTrackNumber(2)->mute());
    view->soloButtonTouched();
    EXPECT_TRUE(song().getTrackNumber(1)->solo() && song().getTrackNumber(2)->solo());
    // Two presses of mute and one of solo make three saves. Each has type 0 and track 0; muting
    // track 1 directly on the song added none.
    EXPECT_EQ(savesSoFar(), (std::vector<std::pair<int32_t, uint16_t>>(3, {0, 0}))) << "saved without undo steps";
}

TEST_F(TrackList, FollowPlayheadReachesTheEditorsAndTheButton) {
    MidiEditorView midiEditor(pixwell);
    view->setMidiEditor(&midiEditor);
    view->followPlayheadButtonTouched();
    EXPECT_FALSE(view->followPlayhead());
    EXPECT_FALSE(midiEditor.followPlayhead());
    EXPECT_EQ(view->node(Node::kBtnFollowPlayhead).state(), 0);
    // Only the automatic way, enableFollowPlayhead(), is held back by playback and by draw mode.
    // Each is tried alone, so either one is shown to be enough to block it.
    playing = true;
    view->enableFollowPlayhead();
    EXPECT_FALSE(view->followPlayhead()) << "not while playing";
    playing = false;
    view->setDrawMode(true);
    view->enableFollowPlayhead();
    EXPECT_FALSE(view->followPlayhead()) << "not in draw mode";
    view->setDrawMode(false);
    view->enableFollowPlayhead();
    EXPECT_TRUE(view->followPlayhead());
    EXPECT_TRUE(midiEditor.followPlayhead());
    EXPECT_EQ(view->node(Node::kBtnFollowPlayhead).state(), 1);
}

TEST_F(TrackList, ScrollsOnlyWhenTheSelectedRowIsOutOfSight) {
    addMidiTracks(20);
    TrackMediator::selectTrack(song().getTrackNumber(3));
    view->scrollToSelectedTrack();
    // Row 3 spans 448 to 512, well inside the visible part, so asking to scroll to it must not
    // start any movement.
    EXPECT_FALSE(view->groupList().isMoving());
    // Decelerating uniformly from the top, the list stops after half its speed times the 0.2 s.
    const auto target = [&] { return view->groupList().velocity().y * 0.2 / 2; };
    TrackMediator::selectTrack(song().getTrackNumber(12));
    view->scrollToSelectedTrack();
    EXPECT_NEAR(std::remainder(target(), kRowH), 0, 0.01) << "whole rows: the top header shows whole";
    // Centring row 12 needs 12 * 64 - 320 = 448, exactly seven rows. Half a row of slack allows
    // for the rounding to whole rows.
    EXPECT_LE(std::abs(target() - (12 * kRowH - kTop / 2)), kRowH / 2) << "the row near the middle";
    TrackMediator::selectTrack(song().getTrackNumber(18));
    view->scrollToSelectedTrack();
    EXPECT_GT(view->groupList().velocity().y, 0) << "pushed up towards the lower rows";
    // Row 18 would need 18 * 64 - 320 = 832, but twenty rows scroll by 704 at most, so the
    // movement is cut to that.
    EXPECT_NEAR(target(), view->groupList().scrollMaxPos().y, 0.01) << "no further than the end of the range";

    // The scroll started above still counts as movement, so it is stopped by hand; otherwise the
    // next check would see it and not the effect of autoScrollVertically().
    view->groupList().setVelocity({0, 0});
    view->groupList().setAcceleration({0, 0});
    view->autoScrollVertically(float(kTop / 2));
    EXPECT_FALSE(view->groupList().isMoving()) << "away from the edges";
    view->autoScrollVertically(5);
    EXPECT_GT(view->groupList().velocity().y, 0) << "near the lower edge";
}

TEST_F(TrackList, MidiEditorClosesWhenItsRegionIsDeleted) {
    auto track = std::dynamic_pointer_cast<MidiTrack>(addMidiTrack());
    auto region = std::make_shared<MidiRegion>();
    region->setLength(192);
    track->addRegion(region);
    view->updateTrackList();
    MidiEditorView midiEditor(pixwell);
    midiEditor.setVisible(true);
    midiEditor.setRegion(region, false);
    view->setMidiEditor(&midiEditor);
    view->updateEditors();
    EXPECT_TRUE(midiEditor.visible());
    EXPECT_EQ(view->getRegionViewForRegion(region.get()), view->timelines()[0]->regionViews()[0].get());
    {
        // The lock guards the track's region list and must be held to change it. The case keeps
        // its own pointer to the region, so the editor closes because the track no longer has the
        // region, not because the region is gone.
        platform::MonitorGuard guard(track->regionsLock());
        track->regions().clear();
    }
    view->updateEditors();
    EXPECT_FALSE(midiEditor.visible());
}

TEST_F(TrackListTouches, TrackButtonsAndThePanelAnswerTaps) {
    addMidiTracks(2);
    TrackMediator::selectTrack(song().getTrackNumber(1));
    tap(100, 20); // the add button
    EXPECT_EQ(view->node(Node::kBtnAddTrack).state(), 1);
    tap(50, 80); // the panel's left half
    EXPECT_EQ(song().getTrackCount(), 3);
    EXPECT_TRUE(dynamic_cast<SoundLane*>(song().getTrackNumber(2).get())) << "an audio track below track 1";
    EXPECT_EQ(view->node(Node::kBtnAddTrack).state(), 1) << "the panel stays open";
    tap(150, 80); // the right half
    EXPECT_TRUE(dynamic_cast<MidiTrack*>(song().selectedTrack().get()));
    tap(98, 658); // mute all, in the top bar
    EXPECT_EQ(view->node(Node::kBtnAddTrack).state(), 0) << "any other touch closes the panel";
    EXPECT_TRUE(song().isAnyTrackMute());
    tap(20, 656); // follow playhead
    EXPECT_FALSE(view->followPlayhead());
    // The down and the up must both hit the button for it to count as a tap. The panel was closed
    // two touches earlier, so a state of 1 here could come only from this drag.
    drag(100, 20, 100, 300); // starts on the add button, ends elsewhere: no tap
    EXPECT_EQ(view->node(Node::kBtnAddTrack).state(), 0);
}

TEST_F(TrackListTouches, HeaderColumnDragScrollsTheRows) {
    addMidiTracks(15);
    drag(150, 100, 150, 400, 6);
    EXPECT_GT(view->groupList().position().y, 0) << "rows pushed up";
}

TEST_F(TrackListTouches, ADoubleTapOnTheEmptyHeaderColumnAddsATrackOfTheSelectedKind) {
    addMidiTracks(1);
    SongTrackList(song()).addSoundLaneWithEffects(false);
    TrackMediator::selectTrack(song().getTrackNumber(2));
    tap(150, 200); // below the two rows
    EXPECT_EQ(song().getTrackCount(), 2) << "one tap adds nothing";
    // A double tap may be 2 points off in each direction. The two rows end at 512, so both taps
    // fall on the empty part of the column.
    tap(152, 202);
    ASSERT_EQ(song().getTrackCount(), 3);
    EXPECT_TRUE(dynamic_cast<SoundLane*>(song().getTrackNumber(3).get())) << "audio after an audio track";
    // A finished double tap isn't the first half of another one: this third tap adds nothing.
    // Three rows end at 448, so y 350 is empty too, and it is the distance of 150, not a row, that
    // keeps the last pair from counting.
    tap(150, 200);
    tap(150, 250 + 100); // too far from the first tap
    EXPECT_EQ(song().getTrackCount(), 3);
}

TEST_F(TrackListTouches, LocatorDragsSnapToTheGridAndKeepABeatApart) {
    Project::sharedInstance().setSnapTicks(48);
    song().setMarkerLeft(96);
    song().setMarkerRight(384);
    view->updateMarkers();
    const double markerY = kTop + 8; // in the ruler, on the markers
    // The marker is grabbed 5 pixels right of its tick and let go 5 pixels right of tick 150, so
    // the offset cancels out. 150 / 48 is a little over 3, which gives 3 * 48 = 144.
    drag(kHeaderW + 96 + 5, markerY, kHeaderW + 150 + 5, markerY);
    EXPECT_EQ(song().markerLeft(), 144u) << "150 snaps to the beat at 144";
    drag(kHeaderW + 144 + 5, markerY, kHeaderW + 700, markerY);
    EXPECT_EQ(song().markerLeft(), 384u - 48) << "stops a beat before the right locator";
    // The left locator now stands at 336, so the right one may go no lower than 336 + 48 = 384,
    // which is where it already is. The long drag thus leaves it unmoved.
    drag(kHeaderW + 384 - 5, markerY, kHeaderW + 10, markerY);
    EXPECT_EQ(song().markerRight(), 384u) << "the right one stops a beat after the left one";
    EXPECT_FALSE(view->markerMoveMode());
}

TEST_F(TrackListTouches, HoldingAMarkerMovesBothLocatorsUntilItIsReleased) {
    Project::sharedInstance().setSnapTicks(48);
    song().setMarkerLeft(96);
    song().setMarkerRight(288);
    view->updateMarkers();
    const double markerY = kTop + 8;
    platform::Touch t = platformTouch(7, kHeaderW + 96 + 5, markerY);
    auto touch = pixwell.touchHandler().createTouchForUITouch(t);
    began(*touch);
    // The move mode begins only once the marker has been held for a while. Moving the touch before
    // that would drag the left locator alone, as in the case of plain drags.
    ASSERT_TRUE(waitFor([&] { return view->markerMoveMode(); }));
    t.previousLocation = t.location;
    // Unclamped, the left locator would land at 96 - 200 = -104. The pair stops as one: the left
    // at 0 and the right at 192, so the distance of 192 between them is kept.
    t.location.x -= 200; // far left: the pair stops at tick 0
    pixwell.touchHandler().updateTouchWithUITouch(t);
    moved(*touch);
    EXPECT_EQ(song().markerLeft(), 0u);
    EXPECT_EQ(song().markerRight(), 192u);
    ended(*touch);
    pixwell.touchHandler().removeTouch(touch);
    EXPECT_FALSE(view->markerMoveMode());
}

TEST_F(TrackListTouches, HoldTimersFireOnTheTouchQueue) {
    song().setMarkerLeft(96);
    song().setMarkerRight(288);
    view->updateMarkers();
    platform::Touch t = platformTouch(9, kHeaderW + 96 + 5, kTop + 8);
    auto touch = pixwell.touchHandler().createTouchForUITouch(t);
    began(*touch);
    // Starts as true so that a block that never ran couldn't pass for the expected false. It is
    // atomic because the touch queue writes it while the test reads it on its own thread.
    std::atomic<bool> modeWhileQueueBusy{true};
    // Keeps the queue busy for 0.4 s longer than the hold takes. If the hold fired elsewhere, the
    // mode would already be on when the sleep ends. As the hold runs behind this block, seeing the
    // mode on also means the block is done with the locals it refers to.
    touchQueue.async([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(TrackListView::kMarkerHoldSeconds + 0.4));
        modeWhileQueueBusy = view->markerMoveMode();
    });
    ASSERT_TRUE(waitFor([&] { return view->markerMoveMode(); }));
    EXPECT_FALSE(modeWhileQueueBusy) << "the hold waits for the touch queue";
    ended(*touch);
    pixwell.touchHandler().removeTouch(touch);
}

/** Regions on MIDI tracks; the timeline shows one pixel per tick from the header column on. */
class TrackListRegions : public TrackListTouches {
protected:
    // Puts the region straight into the song, so nothing is saved and no region view exists yet.
    // Call showRegions() before touching it or asking the view for its region view.
    std::shared_ptr<MidiRegion> addRegion(uint16_t trackNumber, uint32_t pos, uint32_t length) {
        auto region = std::make_shared<MidiRegion>();
        region->setPos(pos);
        region->setLength(length);
        song().getTrackNumber(trackNumber)->addRegion(region);
        return region;
    }
    void showRegions() {
        // Rows first, then their regions: the loop runs over the timelines that exist by now, so a
        // track without a row yet would have its regions left out.
        view->updateTrackList();
        for (const auto& timeline : view->timelines())
            timeline->updateRegions();
    }
    // Holds only while the ruler starts at tick 0 with one pixel per tick; after a scroll or zoom
    // it is merely an x position.
    static double xOfTick(double tick) { return kHeaderW + tick; }
    // The middle of a row, 640 - 64 * 0.5 = 608 for row 1 and 544 for row 2, as long as the rows
    // are neither scrolled nor zoomed.
    static double yOfRow(int trackNumber) { return kTop - kRowH * (trackNumber - 0.5); }
    size_t count(const char* name) const {
        return size_t(std::count(events->begin(), events->end(), std::string(name)));
    }
    /** Two MIDI tracks, a selected region of three bars at the start of the first, locators over
        four bars, nothing saved or told yet; `handle` is the centre of the region's right handle. */
    void showSelectedRegionOnTwoTracks(std::shared_ptr<MidiRegion>& region, platform::CGPoint& handle) {
        // Work queued by the gesture before would otherwise land in the new song. A failed
        // assertion only leaves this helper, so callers wrap it to stop the case as well.
        ASSERT_TRUE(testing::deliverQueuedWork());
        song().clear();
        addMidiTracks(2);
        view->groupList().setVelocity({0, 0}); // an earlier header drag flung the rows
        view->groupList().setAcceleration({0, 0});
        song().setMarkerLeft(0);
        song().setMarkerRight(4 * 192);
        region = addRegion(1, 0, 3 * 192);
        region->setSelected(true);
        showRegions();
        view->ruler()->setStartTick(0, float(kWidth - kHeaderW), false);
        RegionViewTemplate* regionView = view->getRegionViewForRegion(region.get());
        ASSERT_NE(regionView, nullptr);
        regionView->updateFrame();
        const platform::CGRect rect = regionView->handleTouchRect(RegionViewTemplate::kHandleRight);
        // The handle's rectangle is given within the region view, and that view's position within
        // its row. The origins are added up to get a point in scene coordinates, which is what the
        // touches take.
        const platform::CGRect row = view->timelines()[0]->rootGroup()->frame();
        handle = {row.origin.x + regionView->position().x + rect.origin.x + rect.size.width / 2,
                  row.origin.y + regionView->position().y + rect.origin.y + rect.size.height / 2};
        // The logs are emptied last, so that the callers' counts hold only what their gesture
        // causes and nothing from this set-up.
        popups.clear();
        std::lock_guard guard(savesLock);
        saves.clear();
    }
    /** The song's locators as "left-right", and whether it loops. */
    static std::string locatorsAndLoop() {
        return std::to_string(song().markerLeft()) + "-" + std::to_string(song().markerRight()) +
               (song().looping() ? " looping" : "");
    }
    /** The two tracks' regions, as "track: pos+length" each. */
    std::string regionsOfTwoTracks() {
        // The set-up gives "1: 0+576 ". Tracks are looked up by number, so moving the whole track
        // down a row changes the text to "2: 0+576 " just as moving the region would; one
        // comparison covers both kinds of edit.
        std::string shown;
        for (uint16_t t = 1; t <= 2; ++t)
            for (const auto& r : song().getTrackNumber(t)->regions())
                shown += std::to_string(t) + ": " + std::to_string(r->pos()) + "+" + std::to_string(r->length()) + " ";
        return shown;
    }

    TrackListRegions() {
        // A handle drag resizes a region unless the time-stretch popup's manual mode is on.
        Project::sharedInstance().setManualStretch(false);
        // Each observer holds its own share of the log instead of a pointer to the fixture, so a
        // notification that comes during teardown still has a list to write to. The names are
        // literals, so keeping the bare pointer is enough.
        for (const char* name : {"toggleMidiEditor", "hideAutomationEditor", "regionSelected", "trackListModeChanged"})
            tokens.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, [log = events, name](const auto&) { log->push_back(name); }));
    }

    std::shared_ptr<std::vector<std::string>> events = std::make_shared<std::vector<std::string>>();
    std::vector<platform::ObserverToken> tokens;
};

TEST_F(TrackListRegions, TapSelectsTheRegionAndItsTrackAndTheEmptyTimelineDeselects) {
    addMidiTracks(2);
    const auto a = addRegion(1, 0, 192), b = addRegion(2, 192, 192);
    a->setSelected(true);
    showRegions();
    // Tick 250 lies in the second region, which spans 192 to 384. The first was selected directly,
    // without a tap, so its loss of selection comes from this tap alone.
    tap(xOfTick(250), yOfRow(2));
    EXPECT_TRUE(b->selected());
    EXPECT_FALSE(a->selected());
    EXPECT_EQ(song().selectedTrack(), song().getTrackNumber(2));
    EXPECT_EQ(count("regionSelected"), 1u);
    tap(xOfTick(600), yOfRow(1));
    EXPECT_FALSE(b->selected());
    EXPECT_EQ(song().selectedTrack(), song().getTrackNumber(1));
    EXPECT_TRUE(savesSoFar().empty()) << "taps change nothing to undo";
}

TEST_F(TrackListRegions, DoubleTapsOpenTheEditorOrCreateARegionBetweenTheLocators) {
    addMidiTracks(1);
    const auto region = addRegion(1, 0, 192);
    MidiEditorView editor(pixwell);
    view->setMidiEditor(&editor);
    showRegions();
    tap(xOfTick(50), yOfRow(1));
    tap(xOfTick(50), yOfRow(1));
    EXPECT_EQ(editor.region(), region);
    EXPECT_EQ(count("toggleMidiEditor"), 1u);
    EXPECT_EQ(count("hideAutomationEditor"), 1u);

    song().setMarkerLeft(384);
    song().setMarkerRight(768);
    // Two taps at tick 500, between the locators, make a region that fills the whole range from
    // 384 to 768. The tapped tick only has to lie between them; it doesn't set the start.
    tap(xOfTick(500), yOfRow(1));
    tap(xOfTick(500), yOfRow(1));
    const auto& regions = song().getTrackNumber(1)->regions();
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[1]->pos(), 384u);
    EXPECT_EQ(regions[1]->length(), 384u);
    EXPECT_TRUE(regions[1]->selected());
    EXPECT_EQ(savesSoFar(), (std::vector<std::pair<int32_t, uint16_t>>{{17, 0}}));

    tap(xOfTick(900), yOfRow(1));
    tap(xOfTick(900), yOfRow(1));
    EXPECT_EQ(song().getTrackNumber(1)->regions().size(), 2u) << "outside the locators";
}

// With a mouse both clicks of a double click land on one spot, and the first one's selection
// puts the region's gain handle in the middle of the region.
TEST_F(TrackListRegions, ASecondTapOnAHandleOfTheJustTappedRegionIsADoubleTapAndADragIsNot) {
    struct Case {
        const char* name;
        bool selected; // before the first touch
        bool firstTap;
        int secondSteps; // 0: a tap
        size_t toggles;
    };
    const Case cases[] = {
        {"a tap, then a tap on the handle", false, true, 0, 1},
        {"a tap, then a drag of the handle", false, true, 4, 0},
        {"one tap on the handle of a selected region", true, false, 0, 0},
        {"two taps on the handle of a selected region", true, true, 0, 1},
    };
    addMidiTracks(1);
    const auto region = addRegion(1, 0, 192);
    MidiEditorView editor(pixwell);
    view->setMidiEditor(&editor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log runs on through the case, so it is emptied for each entry before its toggles are
        // counted.
        events->clear();
        region->setSelected(true); // the handles are laid out for a selected region
        showRegions();
        const std::shared_ptr<TrackTimelineView> timeline = view->timelines().front();
        const std::shared_ptr<RegionViewTemplate> regionView = timeline->regionViews().front();
        regionView->updateFrame();
        const platform::CGRect handle = regionView->handleTouchRect(RegionViewTemplate::kHandleGain);
        const platform::CGPoint list = view->groupList().frame().origin, row = timeline->rootGroup()->frame().origin,
                                at = regionView->frame().origin;
        const double x = list.x + row.x + at.x + handle.origin.x + handle.size.width / 2,
                     y = list.y + row.y + at.y + handle.origin.y + handle.size.height / 2;
        ASSERT_TRUE(platform::CGRectContainsPoint(regionView->frame(), {x - list.x - row.x, y - list.y - row.y}))
            << "the handle lies on the region";
        // The region was selected above only to work out where the handle is. Now it gets the
        // state the entry asks for, and the point in x and y stays the same for both touches.
        region->setSelected(c.selected);
        if (c.firstTap) tap(x, y);
        // With 0 steps this is a second tap at the same spot, and the target 40 pixels away is not
        // used. With 4 steps it is a drag, which must not open the editor although it begins where
        // the tap was.
        drag(x, y, x + 40, y, c.secondSteps);
        EXPECT_EQ(count("toggleMidiEditor"), c.toggles);
        tap(xOfTick(900), yOfRow(1)); // ends any pending double tap
    }
}

TEST_F(TrackListRegions, HoldingARegionSetsTheLocatorsToItAndLoops) {
    addMidiTracks(1);
    addRegion(1, 480, 192);
    showRegions();
    // Looping is turned off first, so that its turning on can serve as the sign that the hold took
    // effect.
    song().setLooping(false);
    platform::Touch t = platformTouch(++lastId, xOfTick(500), yOfRow(1));
    auto touch = pixwell.touchHandler().createTouchForUITouch(t);
    began(*touch);
    ASSERT_TRUE(waitFor([&] { return song().looping(); }));
    // The locators take the region's own bounds, 480 and 480 + 192 = 672, not the touched tick
    // 500.
    EXPECT_EQ(song().markerLeft(), 480u);
    EXPECT_EQ(song().markerRight(), 672u);
    ended(*touch);
    pixwell.touchHandler().removeTouch(touch);
    EXPECT_EQ(count("regionSelected"), 0u) << "a hold is not a tap";
}

TEST_F(TrackListRegions, TheTouchedRegionFlagThatThePlayheadReadsFollowsTheTouchAndTheHold) {
    addMidiTracks(1);
    addRegion(1, 480, 192);
    showRegions();
    song().setLooping(false);
    const TimelineGestures& gestures = view->timelineGestures();
    platform::Touch t = platformTouch(++lastId, xOfTick(500), yOfRow(1));
    auto touch = pixwell.touchHandler().createTouchForUITouch(t);
    began(*touch);
    EXPECT_TRUE(gestures.isRegionTouched());
    ended(*touch);
    pixwell.touchHandler().removeTouch(touch);
    EXPECT_FALSE(gestures.isRegionTouched());

    t = platformTouch(++lastId, xOfTick(900), yOfRow(1)); // the empty timeline
    touch = pixwell.touchHandler().createTouchForUITouch(t);
    began(*touch);
    EXPECT_FALSE(gestures.isRegionTouched());
    ended(*touch);
    pixwell.touchHandler().removeTouch(touch);

    // The earlier touch on the region was lifted before the hold came, so looping is still off and
    // its change marks this hold. The flag then drops while the finger is still down, not only at
    // the lift.
    t = platformTouch(++lastId, xOfTick(500), yOfRow(1));
    touch = pixwell.touchHandler().createTouchForUITouch(t);
    began(*touch);
    ASSERT_TRUE(waitFor([&] { return song().looping(); }));
    EXPECT_FALSE(gestures.isRegionTouched()) << "the hold lets the region go";
    ended(*touch);
    pixwell.touchHandler().removeTouch(touch);
}

TEST_F(TrackListRegions, DraggingSelectedRegionsMovesThemOnTheGridAndAcrossTracksInOneUndoStep) {
    Project::sharedInstance().setSnapTicks(48);
    addMidiTracks(3);
    const auto a = addRegion(1, 96, 192), b = addRegion(2, 192, 96);
    a->setSelected(true);
    b->setSelected(true);
    showRegions();
    // The touch at tick 150 is on the first region, and the second comes along because it is
    // selected. 96 + 100 = 196 snaps to 192, a shift of 96, which the other region shares. One row
    // down moves them from tracks 1 and 2 to 2 and 3.
    drag(xOfTick(150), yOfRow(1), xOfTick(150 + 100), yOfRow(2), 4);
    EXPECT_EQ(a->pos(), 96u + 96) << "100 ticks snap to two beats";
    EXPECT_EQ(b->pos(), 192u + 96);
    EXPECT_EQ(song().getTrackNumber(2)->regions().size(), 1u);
    EXPECT_EQ(song().getTrackNumber(3)->regions().size(), 1u);
    EXPECT_EQ(song().getTrackNumber(3)->regions()[0], b);
    EXPECT_EQ(savesSoFar(), (std::vector<std::pair<int32_t, uint16_t>>{{23, 0}}));
}

TEST_F(TrackListRegions, RegionAndTrackGesturesWhileTheSongIsRebuiltAreRefusedAndTold) {
    Project& project = Project::sharedInstance();
    project.setSnapTicks(48);
    std::shared_ptr<MidiRegion> region;
    platform::CGPoint handle;
    // Captures by reference, as do the gestures below, so that each one uses the region and the
    // handle's centre from the latest set-up and not from the time the table was built.
    const auto setUp = [&] { showSelectedRegionOnTwoTracks(region, handle); };
    struct Gesture {
        const char* what;
        std::function<void()> make;
    };
    const Gesture gestures[] = {
        {"a drag of the region in time and across tracks",
         [&] { drag(xOfTick(300), yOfRow(1), xOfTick(400), yOfRow(2), 4); }},
        {"a drag of its right handle", [&] { drag(handle.x, handle.y, handle.x + 96, handle.y, 4); }},
        {"the draw tool",
         [&] {
             // The tool is switched off again afterwards because a refused drawing may leave it
             // on, and the next gesture's drag would then draw instead of moving something.
             view->setDrawMode(true);
             drag(xOfTick(300), yOfRow(2), xOfTick(500), yOfRow(2), 4);
             view->setDrawMode(false);
         }},
        {"a double tap on the empty timeline between the locators",
         [&] {
             tap(xOfTick(400), yOfRow(2));
             tap(xOfTick(400), yOfRow(2));
         }},
        {"a held track header moved down a row",
         [&] {
             platform::Touch t = platformTouch(++lastId, 10, yOfRow(1));
             auto touch = pixwell.touchHandler().createTouchForUITouch(t);
             began(*touch);
             // The hold puts the move overlay on the row.
             const PWNode& overlay = view->node(Node::kMoveOverlay);
             // The overlay reaching the middle of row 1 shows that the hold has taken the header.
             // A move before that would be a drag in the header column, which scrolls the rows.
             // The hold begins even during a rebuild; only the edit is refused.
             EXPECT_TRUE(waitFor([&] { return overlay.position().y == yOfRow(1); })) << "the hold began a track move";
             t.previousLocation = t.location;
             t.location = {10, 768 - yOfRow(2)};
             pixwell.touchHandler().updateTouchWithUITouch(t);
             moved(*touch);
             ended(*touch);
             pixwell.touchHandler().removeTouch(touch);
         }},
    };
    const auto& cases = testing::kRebuildStates;
    for (const testing::RebuildState& c : cases) {
        for (const Gesture& gesture : gestures) {
            SCOPED_TRACE(std::string(c.what) + ": " + gesture.what);
            ASSERT_NO_FATAL_FAILURE(setUp());
            const std::string before = regionsOfTwoTracks();
            {
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                gesture.make();
            }
            EXPECT_EQ(regionsOfTwoTracks(), before) << "the song being replaced took the edit";
            EXPECT_TRUE(savesSoFar().empty());
            EXPECT_EQ(popups.size(), 1u) << "the refused gesture is told once";
            if (!popups.empty()) EXPECT_EQ(popups.front()->icon(), "popup_icon_warning");
        }
    }
    // The same gestures without a rebuild. This shows that each really would edit the song and
    // save once, so that the unchanged song above is due to the refusal and not to touches that
    // miss.
    for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(std::string("after the rebuild: ") + gesture.what);
        ASSERT_NO_FATAL_FAILURE(setUp());
        const std::string before = regionsOfTwoTracks();
        gesture.make();
        EXPECT_NE(regionsOfTwoTracks(), before) << "the edit is made";
        EXPECT_EQ(savesSoFar().size(), 1u);
    }
}

TEST_F(TrackListRegions, AGestureThatARebuildMeetsEditsAndSavesNothingFromThereToldOnce) {
    Project& project = Project::sharedInstance();
    project.setSnapTicks(48);
    std::shared_ptr<MidiRegion> region;
    platform::CGPoint handle;
    const auto setUp = [&] { showSelectedRegionOnTwoTracks(region, handle); };
    struct Gesture {
        const char* what;
        std::function<void()> prepare;
        std::function<platform::CGPoint()> from;
        platform::CGPoint by; // one move's
    };
    // Each move is 60 ticks or one row. 60 is more than the snap of 48, so even the first move
    // passes a grid line and edits the song before the rebuild starts.
    const Gesture gestures[] = {
        {"a held track header moved down and back", [] {}, [&] { return platform::CGPoint{10, yOfRow(1)}; },
         {0, -kRowH}},
        {"a drag of the region in time and across tracks", [] {},
         [&] { return platform::CGPoint{xOfTick(300), yOfRow(1)}; }, {60, 0}},
        {"a drag of its right handle", [] {}, [&] { return handle; }, {60, 0}},
        {"the draw tool", [&] { view->setDrawMode(true); },
         [&] { return platform::CGPoint{xOfTick(700), yOfRow(2)}; }, {60, 0}},
    };
    for (const bool liftedDuringRebuild : {true, false}) {
        for (const Gesture& gesture : gestures) {
            SCOPED_TRACE(std::string(gesture.what) + (liftedDuringRebuild ? ", lifted during the rebuild" : ", lifted after it"));
            ASSERT_NO_FATAL_FAILURE(setUp());
            gesture.prepare();
            const platform::CGPoint from = gesture.from();
            // The n-th move's point; a track header goes back up after its first move.
            const auto step = [&](int n) {
                // For the track header, odd moves are one row down and even ones back at the
                // start, since there are only two rows. For the other gestures y doesn't change,
                // and x grows by 60 with each move.
                const int rows = gesture.by.y != 0 ? (n % 2) : n;
                return platform::CGPoint{from.x + n * gesture.by.x, from.y + rows * gesture.by.y};
            };
            down(from);
            if (gesture.by.y != 0) // the hold puts the move overlay on the row
                ASSERT_TRUE(waitFor([&] { return view->node(Node::kMoveOverlay).position().y == from.y; }));
            const std::string untouched = regionsOfTwoTracks();
            moveTo(step(1));
            // Taken after the first move, which is a permitted edit. The gesture must leave the
            // song exactly here: it may neither go on nor take the first move back.
            const std::string before = regionsOfTwoTracks();
            ASSERT_NE(before, untouched) << "the move before the rebuild edits";
            {
                const testing::SongBeingRebuilt beingRebuilt(project, false);
                moveTo(step(2));
                moveTo(step(3));
                if (liftedDuringRebuild) lift();
            }
            // The rebuild is over by now, but the finger that was down during it still may not
            // edit or save. A gesture once refused stays refused until a new touch begins.
            if (!liftedDuringRebuild) {
                moveTo(step(4));
                lift();
            }
            // Needed after the draw tool's gesture, whose tool may still be on; the next set-up
            // and gesture expect ordinary dragging.
            view->setDrawMode(false);
            EXPECT_EQ(regionsOfTwoTracks(), before) << "a move from the rebuild on edited the song";
            EXPECT_TRUE(savesSoFar().empty()) << "a step of the replaced song";
            EXPECT_EQ(popups.size(), 1u) << "told once";
        }
    }
}

TEST_F(TrackListRegions, LocatorGesturesThatARebuildMeetsOrBeginsInMoveNoLocatorFromThereToldOnce) {
    Project& project = Project::sharedInstance();
    project.setSnapTicks(48);
    std::shared_ptr<MidiRegion> region;
    platform::CGPoint handle;
    const double markerY = kTop + 8; // in the ruler, on the markers
    struct Gesture {
        const char* what;
        double fromTick; // the marker's, or the held region's
        double by;       // one move's, in ticks
        bool held;       // the marker is held until both locators move
    };
    // The locators start at 240 and 480, and even four moves of 48 stay within the limits: the
    // left one reaches at most 432, the right one at least 288, and the held pair at least tick
    // 48. So every move, if accepted, would show in the comparison.
    const Gesture gestures[] = {
        {"a drag of the left locator", 240 + 5, 48, false},
        {"a drag of the right locator", 480 - 5, -48, false},
        {"a held marker moving both locators", 240 + 5, -48, true},
    };
    const auto setUp = [&] {
        showSelectedRegionOnTwoTracks(region, handle);
        song().setLooping(false);
        // Replaces the range of 0 to 768 that the shared set-up chose. The markers are then laid
        // out again, as the touches have to land on them.
        song().setMarkerLeft(240);
        song().setMarkerRight(480);
        view->updateMarkers();
    };
    const auto grab = [&](const Gesture& gesture) {
        down({xOfTick(gesture.fromTick), markerY});
        // The hold enters the move mode during a rebuild too, so this wait also ends there. What
        // is refused is moving the locators, not the mode.
        if (gesture.held) EXPECT_TRUE(waitFor([&] { return view->markerMoveMode(); }));
    };
    const auto step = [&](const Gesture& gesture, int n) {
        return platform::CGPoint{xOfTick(gesture.fromTick + n * gesture.by), markerY};
    };
    for (const bool liftedDuringRebuild : {true, false}) {
        for (const Gesture& gesture : gestures) {
            SCOPED_TRACE(std::string(gesture.what) +
                         (liftedDuringRebuild ? ", lifted during the rebuild" : ", lifted after it"));
            ASSERT_NO_FATAL_FAILURE(setUp());
            grab(gesture);
            const std::string untouched = locatorsAndLoop();
            moveTo(step(gesture, 1));
            const std::string before = locatorsAndLoop();
            ASSERT_NE(before, untouched) << "the move before the rebuild moves the locator";
            {
                const testing::SongBeingRebuilt beingRebuilt(project, false);
                moveTo(step(gesture, 2));
                moveTo(step(gesture, 3));
                if (liftedDuringRebuild) lift();
            }
            if (!liftedDuringRebuild) {
                moveTo(step(gesture, 4));
                lift();
            }
            EXPECT_EQ(locatorsAndLoop(), before)
                << "a move from the rebuild on moved a locator of the song being replaced";
            EXPECT_TRUE(savesSoFar().empty());
            EXPECT_EQ(popups.size(), 1u) << "told once";
        }
    }
    // Here the touch itself goes down during the rebuild, so not even the first move may count.
    // The state before is therefore read before the finger goes down, not after a move as in the
    // loop above.
    for (const testing::RebuildState& c : testing::kRebuildStates) {
        for (const Gesture& gesture : gestures) {
            SCOPED_TRACE(std::string("begun ") + c.what + ": " + gesture.what);
            ASSERT_NO_FATAL_FAILURE(setUp());
            const std::string before = locatorsAndLoop();
            {
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                grab(gesture);
                for (int n = 1; n <= 3; ++n)
                    moveTo(step(gesture, n));
                lift();
            }
            EXPECT_EQ(locatorsAndLoop(), before) << "the drag moved a locator of the song being replaced";
            EXPECT_TRUE(savesSoFar().empty());
            EXPECT_EQ(popups.size(), 1u) << "told once";
        }
    }
    for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(std::string("after the rebuild: ") + gesture.what);
        ASSERT_NO_FATAL_FAILURE(setUp());
        const std::string before = locatorsAndLoop();
        grab(gesture);
        for (int n = 1; n <= 3; ++n)
            moveTo(step(gesture, n));
        lift();
        EXPECT_NE(locatorsAndLoop(), before) << "the drag moves the locators";
        EXPECT_TRUE(popups.empty());
    }
}

TEST_F(TrackListRegions, HoldingARegionWhileTheSongIsRebuiltLeavesTheLocatorsAndTheLoopToldOnce) {
    Project& project = Project::sharedInstance();
    std::shared_ptr<MidiRegion> region;
    platform::CGPoint handle;
    const auto setUp = [&] {
        showSelectedRegionOnTwoTracks(region, handle);
        // A plain, unselected region is held here, so the touch is about the region itself and not
        // about one of its handles.
        region->setSelected(false);
        song().setLooping(false);
        song().setMarkerLeft(240);
        song().setMarkerRight(480);
        view->updateMarkers();
    };
    for (const testing::RebuildState& c : testing::kRebuildStates) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(setUp());
        const std::string before = locatorsAndLoop();
        {
            const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
            down({xOfTick(300), yOfRow(1)});
            // Waits for either outcome, the popup or the loop turning on. A hold that was wrongly
            // accepted then shows up in the comparison of the locators below instead of as a
            // timeout.
            ASSERT_TRUE(waitFor([&] { return !popups.empty() || song().looping(); }))
                << "the hold's time came";
            lift();
        }
        EXPECT_EQ(locatorsAndLoop(), before) << "the hold set the locators of the song being replaced";
        EXPECT_TRUE(savesSoFar().empty());
        EXPECT_EQ(popups.size(), 1u) << "told once";
        EXPECT_EQ(count("regionSelected"), 0u) << "a refused hold is not a tap";
    }
    ASSERT_NO_FATAL_FAILURE(setUp());
    down({xOfTick(300), yOfRow(1)});
    ASSERT_TRUE(waitFor([&] { return song().looping(); }));
    lift();
    // The region begins at 0 and is 3 * 192 = 576 long, and the hold puts the locators on its
    // bounds in place of 240 and 480.
    EXPECT_EQ(locatorsAndLoop(), "0-576 looping") << "after the rebuild the hold sets them";
    EXPECT_TRUE(popups.empty());
}

TEST_F(TrackListRegions, ShowingTheFirstSelectedRegionScrollsTheRowsAndTheRulerOnlyWhenItIsOutOfSight) {
    addMidiTracks(20);
    const auto inSight = addRegion(2, 100, 192);
    inSight->setSelected(true);
    showRegions();
    view->showFirstSelectedRegion();
    EXPECT_FALSE(view->groupList().isMoving());
    EXPECT_FLOAT_EQ(view->ruler()->startTickDest(), 0);

    inSight->setSelected(false);
    // The earliest region by position counts, not the one on the upper track: 3000 on track 19
    // comes before 5000 on track 18.
    const auto later = addRegion(18, 5000, 192), first = addRegion(19, 3000, 192);
    later->setSelected(true);
    first->setSelected(true);
    view->showFirstSelectedRegion();
    EXPECT_GT(view->groupList().velocity().y, 0) << "up towards the row of the earliest region";
    const float range = float(kWidth - kHeaderW);
    // The destination is checked and not the current start, as the ruler may still be on its way.
    // The region goes 15 percent into the view: 3000 - 0.15 * 824 = 2876.4, with the end 824 ticks
    // later.
    EXPECT_FLOAT_EQ(view->ruler()->startTickDest(), 3000 - 0.15f * range);
    EXPECT_FLOAT_EQ(view->ruler()->endTickDest() - view->ruler()->startTickDest(), range) << "the zoom stays";
}

TEST_F(TrackListRegions, FrozenTracksAndRecordingRegionsTakeNoEdits) {
    addMidiTracks(2);
    const auto frozen = addRegion(1, 0, 192), recording = addRegion(2, 0, 192);
    song().getTrackNumber(1)->setFrozenByTrack(song().getTrackNumber(2));
    recording->setSelected(true);
    recording->setRecording(true);
    showRegions();
    tap(xOfTick(50), yOfRow(1));
    EXPECT_FALSE(frozen->selected());
    EXPECT_EQ(song().selectedTrack(), song().getTrackNumber(1)) << "the tap still selects the track";
    // The region is already selected, so a drag from tick 50 would normally move it. That it stays
    // at 0 is due to its recording state alone.
    drag(xOfTick(50), yOfRow(2), xOfTick(250), yOfRow(2), 4);
    EXPECT_EQ(recording->pos(), 0u);
    EXPECT_TRUE(savesSoFar().empty());
}

TEST_F(TrackListRegions, DraggingTheRightHandleOfASelectedRegionResizesItInOneUndoStep) {
    Project::sharedInstance().setSnapTicks(48);
    addMidiTracks(1);
    const auto region = addRegion(1, 0, 192);
    region->setSelected(true);
    showRegions();
    RegionViewTemplate* regionView = view->getRegionViewForRegion(region.get());
    ASSERT_NE(regionView, nullptr);
    regionView->updateFrame();
    const platform::CGRect handle = regionView->handleTouchRect(RegionViewTemplate::kHandleRight);
    const platform::CGRect row = view->timelines()[0]->rootGroup()->frame();
    // Adds the origins of row, region view and handle, as the region's touch area is given within
    // its own view. Dragging from the handle's centre by 96 then lengthens the region by two
    // beats, from 192 to 288.
    const double x = row.origin.x + regionView->position().x + handle.origin.x + handle.size.width / 2;
    const double y = row.origin.y + regionView->position().y + handle.origin.y + handle.size.height / 2;
    drag(x, y, x + 96, y, 4);
    EXPECT_EQ(region->pos(), 0u);
    EXPECT_EQ(region->length(), 192u + 96);
    EXPECT_EQ(savesSoFar(), (std::vector<std::pair<int32_t, uint16_t>>{{24, 0}}));
}

TEST_F(TrackListRegions, TheDrawToolDrawsOneSnappedRegionOnAMidiTrackThenEnds) {
    Project::sharedInstance().setSnapTicks(48);
    addMidiTracks(1);
    showRegions();
    // Posts into the same log as the other observers, so count() finds it. The token is kept in a
    // variable for the rest of the case so that the observer stays in place while drawing.
    auto ended = platform::NotificationCenter::defaultCenter().observe(
        "endDrawMode", nullptr, [log = events](const auto&) { log->push_back("endDrawMode"); });
    view->setDrawMode(true);
    tap(xOfTick(100), yOfRow(1));
    EXPECT_TRUE(song().getTrackNumber(1)->regions().empty()) << "a tap draws nothing";
    EXPECT_TRUE(view->drawMode());
    // The start, 100, goes down to 96 and the end, 300, to 288, so the region is 192 long. The
    // finished drag switches the tool off and announces it once, whereas the tap before left it
    // on.
    drag(xOfTick(100), yOfRow(1), xOfTick(300), yOfRow(1), 4);
    const auto& regions = song().getTrackNumber(1)->regions();
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0]->pos(), 96u) << "the start snaps down to the beat";
    EXPECT_EQ(regions[0]->pos() + regions[0]->length(), 288u) << "the end snaps to the beat at the finger";
    EXPECT_TRUE(regions[0]->selected());
    EXPECT_FALSE(view->drawMode());
    EXPECT_EQ(count("endDrawMode"), 1u);
    EXPECT_EQ(savesSoFar(), (std::vector<std::pair<int32_t, uint16_t>>{{17, 0}}));
}

TEST_F(TrackListRegions, TheRubberBandSelectsTheRegionsInsideAndATapTogglesOne) {
    addMidiTracks(3);
    const auto a = addRegion(1, 0, 192), b = addRegion(2, 192, 192), c = addRegion(3, 0, 192),
               d = addRegion(1, 600, 96);
    showRegions();
    view->setSelectMode(true);
    // The band covers ticks 50 to 350 of rows 1 and 2. It holds neither region completely, 0 to
    // 192 and 192 to 384, so being partly covered is enough to be selected.
    drag(xOfTick(50), yOfRow(1), xOfTick(350), yOfRow(2), 4);
    EXPECT_TRUE(a->selected());
    EXPECT_TRUE(b->selected());
    EXPECT_FALSE(c->selected()) << "below the band";
    EXPECT_FALSE(d->selected()) << "after the band";
    EXPECT_FALSE(view->selectMode()) << "a drag ends the select tool";
    EXPECT_FALSE(view->selectionNode().visible());

    view->setSelectMode(true);
    // With the select tool a tap adds to the selection: the two regions chosen by the band stay
    // selected next to this one, where an ordinary tap would have dropped the others.
    tap(xOfTick(100), yOfRow(3));
    EXPECT_TRUE(c->selected());
    tap(xOfTick(150), yOfRow(1)); // beside the gain handle in the middle
    EXPECT_FALSE(a->selected()) << "a tap toggles";
    EXPECT_TRUE(view->selectMode()) << "taps keep the select tool";
    tap(xOfTick(750), yOfRow(2));
    EXPECT_FALSE(b->selected());
    EXPECT_FALSE(c->selected()) << "a tap on empty space deselects all";
    EXPECT_TRUE(savesSoFar().empty());
}

TEST_F(TrackListRegions, ASlideOnTheEmptyTimelineScrollsTheRulerAndStopsFollowingDuringPlayback) {
    addMidiTracks(1);
    showRegions();
    // Starts at tick 960, so the ruler has room to go either way. From here xOfTick() gives only
    // an x position: xOfTick(500) is x 700 and shows tick 1460.
    view->ruler()->setStartTick(960, 960 + float(kWidth - kHeaderW), false);
    playing = true;
    drag(xOfTick(500), yOfRow(1), xOfTick(400), yOfRow(1), 4);
    // The scroll and the end of following may come after the drag has returned, so both are
    // awaited instead of read at once.
    EXPECT_TRUE(waitFor([&] { return view->ruler()->startTickDest() > 960.0f; })) << "left slides go later";
    EXPECT_TRUE(waitFor([&] { return !view->followPlayhead(); }));
}

TEST_F(TrackListRegions, TwoFingersApartZoomTheTimelineButCloseOnesDoNot) {
    addMidiTracks(1);
    showRegions();
    const auto spread = [&](double left, double right, double by) {
        platform::Touch a = platformTouch(++lastId, xOfTick(left), yOfRow(1));
        platform::Touch b = platformTouch(++lastId, xOfTick(right), yOfRow(1));
        auto ta = pixwell.touchHandler().createTouchForUITouch(a);
        auto tb = pixwell.touchHandler().createTouchForUITouch(b);
        // Both fingers are down before the second one moves, which is what makes it a pinch. The
        // first stays still, so only `by` changes the distance.
        began(*ta);
        began(*tb);
        b.previousLocation = b.location;
        b.location.x += by;
        pixwell.touchHandler().updateTouchWithUITouch(b);
        moved(*tb);
        ended(*tb);
        ended(*ta);
        pixwell.touchHandler().removeTouch(tb);
        pixwell.touchHandler().removeTouch(ta);
    };
    const float span = view->ruler()->endTick() - view->ruler()->startTick();
    // The fingers go from 20 to 30 points apart and never reach 50. The second call goes from 400
    // to 500 apart, and zooming in means that fewer ticks fill the same width.
    spread(300, 320, 10);
    EXPECT_FLOAT_EQ(view->ruler()->endTick() - view->ruler()->startTick(), span) << "closer than 50 points";
    spread(100, 500, 100);
    EXPECT_LT(view->ruler()->endTick() - view->ruler()->startTick(), span) << "spreading zooms in";
}

TEST_F(TrackListTouches, HoldingAHeaderMovesTheTrackToTheRowsTheFingerPassesInOneUndoStep) {
    addMidiTracks(3);
    const auto first = song().getTrackNumber(1);
    view->updateTrackList();
    platform::Touch t = platformTouch(++lastId, 100, kTop - kRowH * 0.5);
    auto touch = pixwell.touchHandler().createTouchForUITouch(t);
    began(*touch);
    // Each poll sends an empty block through the touch queue first, so whatever was queued before
    // it has been handled when the state is read.
    ASSERT_TRUE(waitFor([&] { testing::routeOnMain(touchQueue, [] {}); return view->trackMoveGesture().active(); }));
    EXPECT_EQ(song().selectedTrack(), first);
    // The finger stops in the middle of row 2, y 512 + 32 = 544, and then of row 3, y 480. The
    // track changes places on the way, but the only save comes with number 3, where it ended up.
    for (int row = 2; row <= 3; ++row) {
        t.previousLocation = t.location;
        t.location.y = 768 - (kTop - kRowH * (row - 0.5));
        pixwell.touchHandler().updateTouchWithUITouch(t);
        moved(*touch);
    }
    ended(*touch);
    pixwell.touchHandler().removeTouch(touch);
    EXPECT_FALSE(view->trackMoveGesture().active());
    EXPECT_EQ(song().getTrackNumber(3), first);
    EXPECT_EQ(savesSoFar(), (std::vector<std::pair<int32_t, uint16_t>>{{5, 3}}));
}

} // namespace
} // namespace tonaro
