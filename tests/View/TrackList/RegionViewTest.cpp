#include "View/TrackList/RegionViewTemplate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWQuadStore.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/AudioRegionView.h"
#include "View/TrackList/MidiRegionView.h"
#include "platform/RunLoop.h"
#include "platform/Touch.h"
#include "tests/Pixwell/Nodes/NodeTestSupport.h"
#include "tests/Pixwell/Rendering/BesideTheDrawing.h"
#include "tests/support/LoadScale.h"
#include "tests/support/QueuedWork.h"

namespace tonaro {
namespace {

struct Rect {
    float x1, y1, x2, y2;
};

/** Lays `view` out on the main thread, its frame updated on another as the render thread does,
    while a third thread calls `change` with 0, 1, 2..., until `change` ran 50 times and the view
    was laid out 5 times meanwhile; false when the main thread's layout did not come. */
bool layOutWhileChanging(RegionViewTemplate& view, const std::function<void(int)>& change) {
    std::atomic<bool> stop{false};
    std::atomic<int> changes{0};
    std::thread changer([&] {
        for (; !stop.load(); ++changes) change(changes.load());
    });
    bool laidOut = true;
    for (int layouts = 0; laidOut && (layouts < 5 || changes.load() < 50); ++layouts) {
        view.forceUpdate();
        std::thread([&] { view.preRender(); }).join();
        laidOut = testing::deliverQueuedWork();
    }
    stop.store(true);
    changer.join();
    return laidOut;
}

/** A new audio region a beat long, shown by `view` at 200 by 50 points. */
std::shared_ptr<AudioRegion> showBeatLongAudioRegion(AudioRegionView& view) {
    auto region = std::make_shared<AudioRegion>();
    region->setLength(192);
    region->setLengthExact(192);
    view.setRegion(region);
    view.setSize({200, 50});
    return region;
}

class RegionViews : public ::testing::Test {
protected:
    RegionViews() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        track->setTrackNumber(1);
        region->setPos(0);
        region->setLength(192);
        track->addRegion(region);
        {
            platform::MonitorGuard lock(song().tracksLock());
            song().tracks().push_back(track);
        }
        view.setTrack(track);
        view.setRegion(region);
        view.setSize({192, 100});
    }

    static Song& song() { return Project::sharedInstance().song(); }

    /** A view of the region with the layout's fonts and their glyph texture, as in the app; the
        case loads the plain constants again at its end, as the rig's textures go with it. */
    std::unique_ptr<MidiRegionView> viewWithGlyphFonts() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.manager);
        auto shown = std::make_unique<MidiRegionView>(&rig.manager);
        shown->setTrack(track);
        shown->setRegion(region);
        shown->setSize({192, 100});
        return shown;
    }

    void addNote(uint32_t pos, uint32_t length, uint8_t key) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(pos);
        note->setLength(length);
        note->setKey(key);
        region->addNote(note);
    }

    static Rect rect(const PWVBO& vbo, uint32_t note) {
        float v[8];
        for (uint32_t i = 0; i < 4; ++i)
            std::memcpy(v + 2 * i,
                        vbo.data + size_t(4 * note + i) * vbo.dataStructSize + vbo.dataStructOffsetP,
                        2 * sizeof(float));
        return {v[0], v[1], v[6], v[7]};
    }

    static PWTouch touchAt(double x, double y) {
        platform::Touch raw{};
        PWTouch touch(raw);
        touch.shiftBy({x - touch.pos().x, y - touch.pos().y});
        return touch;
    }

    test::NodeRig rig;
    std::shared_ptr<MidiTrack> track = std::make_shared<MidiTrack>();
    std::shared_ptr<MidiRegion> region = std::make_shared<MidiRegion>();
    MidiRegionView view{&rig.manager};
};

TEST_F(RegionViews, FadeAndGainLinesFollowTheRegion) {
    view.updateFrame();
    EXPECT_FALSE(view.drawAttackLines() || view.drawReleaseLines() || view.drawGainLine());
    EXPECT_EQ(view.handleLineVBO().count, 0u);
    region->setAttackTicks(48);
    region->setReleaseTicks(24);
    region->setGain(0.5f);
    view.updateFrame();
    EXPECT_EQ(view.handleLineVBO().count, 10u);
    const platform::CGPoint h = GuiConstants::sharedInstance().getPoint(227);
    EXPECT_DOUBLE_EQ(view.handle(RegionViewTemplate::kHandleGain).position().x, 48 + (168 - 48) / 2.0);
    EXPECT_DOUBLE_EQ(view.handle(RegionViewTemplate::kHandleGain).position().y, 50 - h.y);
    EXPECT_DOUBLE_EQ(view.handle(RegionViewTemplate::kHandleRight).position().x, 192 - h.x);
}

TEST_F(RegionViews, HandlesMadeOnFirstUseStandWhereHandlesMadeAtOnceStand) {
    // `early` makes its handles before any layout, so they follow every layout; `view` makes
    // them only when asked, after a resize, new fades and gain, and smaller top handles.
    MidiRegionView early{&rig.manager};
    early.setTrack(track);
    early.setRegion(region);
    early.setSize({192, 100});
    early.handle(RegionViewTemplate::kHandleLeft);
    for (RegionViewTemplate* v : {static_cast<RegionViewTemplate*>(&early), static_cast<RegionViewTemplate*>(&view)})
        v->updateFrame();
    region->setAttackTicks(30);
    region->setReleaseTicks(60);
    region->setGain(0.25f);
    for (RegionViewTemplate* v : {static_cast<RegionViewTemplate*>(&early), static_cast<RegionViewTemplate*>(&view)}) {
        v->setSize({240, 80});
        v->setTopHandlesVisible(false);
        v->updateFrame();
    }
    for (uint8_t i = 0; i < RegionViewTemplate::kHandleCount; ++i) {
        SCOPED_TRACE(int(i));
        PWNode& made = view.handle(i);
        PWNode& kept = early.handle(i);
        EXPECT_EQ(made.position().x, kept.position().x);
        EXPECT_EQ(made.position().y, kept.position().y);
        EXPECT_EQ(made.size().width, kept.size().width);
        EXPECT_EQ(made.size().height, kept.size().height);
        EXPECT_EQ(made.state(), kept.state());
        EXPECT_EQ(made.visible(), kept.visible());
        const platform::CGRect a = view.handleTouchRect(i), b = early.handleTouchRect(i);
        EXPECT_EQ(a.origin.x, b.origin.x);
        EXPECT_EQ(a.origin.y, b.origin.y);
        EXPECT_EQ(a.size.width, b.size.width);
    }
    EXPECT_EQ(view.handle(RegionViewTemplate::kHandleLeft).state(), 1) << "the arrow look of hidden top handles";
    const platform::CGPoint h = GuiConstants::sharedInstance().getPoint(227);
    EXPECT_DOUBLE_EQ(view.handle(RegionViewTemplate::kHandleRight).position().x, 240 - h.x) << "by the last layout";
}

TEST_F(RegionViews, TheNameOfASelectedRegionLiesBesideItsTopHandles) {
    const std::unique_ptr<MidiRegionView> view = viewWithGlyphFonts();
    MidiRegionView& shown = *view;
    region->setName("Grand Piano", false);
    shown.updateFrame();
    PWLabel& title = shown.titleLabel();
    const double wholeLeft = title.position().x, wholeWidth = title.size().width;
    region->setSelected(true);
    shown.updateFrame();
    const platform::CGRect beside = title.frame();
    const platform::CGRect attack = shown.handle(RegionViewTemplate::kHandleAttack).frame();
    const platform::CGRect gain = shown.handle(RegionViewTemplate::kHandleGain).frame();
    ASSERT_GT(attack.size.width, 0) << "the handles have their pictures";
    EXPECT_TRUE(title.visible());
    EXPECT_GE(beside.origin.x, attack.origin.x + attack.size.width) << "right of the attack handle";
    EXPECT_LE(beside.origin.x + beside.size.width, gain.origin.x) << "left of the gain handle";
    region->setSelected(false);
    shown.updateFrame();
    EXPECT_EQ(title.position().x, wholeLeft) << "without handles the name starts at the region's start again";
    EXPECT_EQ(title.size().width, wholeWidth);
    GuiConstants::sharedInstance().loadConstantsForScreen(0); // the rig's textures go with the test
}

TEST_F(RegionViews, NotesOfOneKeyLieInTheMiddleOfAnOctave) {
    addNote(0, 48, 60);
    addNote(96, 48, 60);
    track->calculateEventsAndNotify(false);
    view.setMaxNoteHeight(10);
    view.updateFrame();
    EXPECT_EQ(view.keyLow(), 54);
    EXPECT_EQ(view.keyHigh(), 66);
    ASSERT_EQ(view.noteVBO().count, 8u);
    const Rect r = rect(view.noteVBO(), 1);
    EXPECT_FLOAT_EQ(r.x1, 96);
    EXPECT_FLOAT_EQ(r.x2, 144);
    EXPECT_NEAR(r.y1, (100 - 8.333) * 6 / 12, 0.01) << "note height 100/12 capped by nothing";
}

TEST_F(RegionViews, KeyRangeWideningStopsAtKeyZero) {
    addNote(0, 48, 0);
    addNote(48, 48, 5);
    track->calculateEventsAndNotify(false);
    view.updateFrame();
    EXPECT_EQ(view.keyLow(), 0);
    EXPECT_EQ(view.keyHigh(), 8);
}

TEST_F(RegionViews, NotesOutsideTheRegionAreSkippedAndShortNotesDrawnOnePixelWide) {
    region->setPos(100);
    addNote(50, 10, 60); // before the region
    addNote(100, 0, 62); // shorter than a pixel
    addNote(150, 10, 64);
    addNote(292, 10, 64); // at the region end: ends the pass
    addNote(300, 10, 64);
    track->calculateEventsAndNotify(false);
    view.updateFrame();
    ASSERT_EQ(view.noteVBO().count, 8u);
    const Rect r = rect(view.noteVBO(), 0);
    EXPECT_FLOAT_EQ(r.x1, 0);
    EXPECT_FLOAT_EQ(r.x2, 1);
}

TEST_F(RegionViews, ManyNotesStopAtTheBufferCapacity) {
    region->setLength(20000);
    MidiRegion::NoteList notes;
    for (uint32_t i = 0; i < 12000; ++i) {
        notes.push_back(std::make_shared<MidiNote>());
        notes.back()->setPos(i);
        notes.back()->setLength(1);
        notes.back()->setKey(60);
    }
    region->addNotes(notes);
    view.updateFrame();
    EXPECT_LE(view.noteVBO().count, RegionViewTemplate::kMaxVertices);
    EXPECT_EQ(view.noteVBO().count % 4, 0u);
    EXPECT_GT(view.noteVBO().count, 40000u);
}

TEST_F(RegionViews, ReleaseDragCountsFromTheTouchStartValue) {
    region->setReleaseTicks(50);
    region->setSelected(true);
    view.updateFrame();
    const platform::CGRect release = view.handleTouchRect(RegionViewTemplate::kHandleRelease);
    PWTouch touch =
        touchAt(release.origin.x + release.size.width / 2, release.origin.y + release.size.height / 2);
    view.touchBegan(touch, 150);
    ASSERT_TRUE(view.isHandleTouched(RegionViewTemplate::kHandleRelease));
    view.touchMoved(touch, 155, 0, 1);
    view.touchMoved(touch, 160, 0, 1);
    EXPECT_EQ(region->releaseTicks(), 40u);
    view.touchEnded(touch, 160);
    EXPECT_FALSE(view.isHandleTouched(RegionViewTemplate::kHandleRelease));
    EXPECT_FALSE(view.touched());
}

// A selection made while nothing lays the view out: the drawing pass that sees it asks for a
// layout, and the main thread's layout moves the title beside the handles the selection shows.
TEST_F(RegionViews, ASelectionMovesTheTitleInTheMainThreadsLayoutNeverInTheDrawingPass) {
    ASSERT_TRUE(rig.thread.openGlContext()) << "no GL driver";
    const std::unique_ptr<MidiRegionView> shown = viewWithGlyphFonts();
    region->setName("Grand Piano", false);
    shown->updateFrame();
    const PWLabel& title = shown->titleLabel();
    const double wholeLeft = title.position().x;
    region->setSelected(true);
    std::thread([&] { rig.thread.runBlock([&] { shown->drawTexture(); }); }).join();
    EXPECT_EQ(title.position().x, wholeLeft) << "the drawing pass laid the title out";
    EXPECT_TRUE(shown->frameChanged()) << "the drawing pass asked for no layout";
    std::thread([&] { shown->preRender(); }).join();
    EXPECT_EQ(title.position().x, wholeLeft) << "the title was laid out off the main thread";
    ASSERT_TRUE(testing::deliverQueuedWork());
    const platform::CGRect attack = shown->handle(RegionViewTemplate::kHandleAttack).frame();
    EXPECT_GE(title.position().x, attack.origin.x + attack.size.width) << "the main thread's layout left it";
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
}

// The first tap of a selected region makes its handles; at a refill of the buffer names (one node
// in 1,024) a node waits for the GL lock, which the drawing holds while it takes the handles' lock
// to draw the selected region's handles.
TEST_F(RegionViews, HandlesMadeByATapAtANameRefillNeverWaitForTheDrawingUnderTheirLock) {
    ASSERT_TRUE(rig.thread.openGlContext()) << "no GL driver";
    region->setSelected(true); // not laid out: the layout of a selected region makes the handles
    PWQuadStore& store = rig.thread.quadStore();
    std::vector<uint32_t> drained;
    const PWNode* drawnHandle = nullptr;
    PWTouch touch = touchAt(96, 50);
    test::runBesideTheDrawing(
        rig.thread,
        {[&] {
             while (store.namesLeft() > 0) drained.push_back(store.newBufferName(rig.thread));
         },
         [&] {
             view.drawTexture();
             drawnHandle = &view.handle(RegionViewTemplate::kHandleLeft);
         }},
        [&] {
            view.touchBegan(touch, 96);
            view.touchEnded(touch, 96);
        },
        "the tap made the region's handles under their lock and waited there for the GL lock, which the "
        "drawing held while it waited for that lock");
    EXPECT_EQ(&view.handle(RegionViewTemplate::kHandleLeft), drawnHandle) << "one set of handles, the drawing's";
    rig.thread.runBlock([&] { store.deleteBuffers(int(drained.size()), drained.data()); });
}

// An undo, a redo or a project switch replaces a row's region views while their layouts are
// queued: the render thread frees a removed view under the GL lock, waiting for the view's life,
// which a queued layout holds. With no buffer name left, the handles a selected region's layout
// needs wait for the GL lock: never under that life.
TEST_F(RegionViews, AViewReplacedWhileItsLayoutWaitsForABufferNameIsFreedByTheDrawing) {
    constexpr int kRounds = 20;
    region->setSelected(true); // its layout places the title beside handles not made yet
    PWQuadStore& store = rig.thread.quadStore();
    PWNodeGroup row(&rig.manager);
    for (int round = 0; round < kRounds; ++round) {
        auto replaced = std::make_shared<MidiRegionView>(&rig.manager);
        replaced->setTrack(track);
        replaced->setRegion(region);
        replaced->setSize({192, 100});
        MidiRegionView* shown = replaced.get();
        row.addNode(std::move(replaced));
        std::thread([&] { shown->preRender(); }).join(); // a frame queues its layout
        std::vector<uint32_t> drained;
        bool laidOut = false;
        test::runBesideTheDrawing(
            rig.thread,
            {[&] {
                 while (store.namesLeft() > 0) drained.push_back(store.newBufferName(rig.thread));
             },
             [&] { row.removeNode(shown); }},
            [&] { laidOut = testing::deliverQueuedWork(); },
            "a region view's queued layout made its handles under the view's life and waited there for the "
            "GL lock, under which the drawing freed the view it removed");
        EXPECT_TRUE(laidOut) << "round " << round;
        EXPECT_EQ(row.nodeCount(), 0u) << "round " << round;
        rig.thread.runBlock([&] { store.deleteBuffers(int(drained.size()), drained.data()); });
    }
}

// The same tap with the handles made under their lock, against the written order: the check
// reports the take of the GL lock at the refill, with no drawing beside it.
TEST_F(RegionViews, HandlesMadeUnderTheirLockAtANameRefillAreReportedAtTheFirstTap) {
#ifndef TONARO_LOCK_RANKS_CHECKED
    GTEST_SKIP() << "the lock order is checked by kind in the test builds";
#else
    ASSERT_TRUE(rig.thread.openGlContext()) << "no GL driver";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    region->setSelected(true);
    EXPECT_DEATH(
        {
            RegionViewTemplate::makeHandlesUnderTheirLockForTesting(true);
            PWQuadStore& store = rig.thread.quadStore();
            rig.thread.runBlock([&] {
                while (store.namesLeft() > 0) store.newBufferName(rig.thread);
            });
            PWTouch touch = touchAt(96, 50);
            view.touchBegan(touch, 96);
            view.touchEnded(touch, 96);
            std::exit(0);
        },
        "lock order violated: .* takes the GL lock .* while it holds a node's own lock");
#endif
}

// The drawing takes a region's notes under the GL lock: notes uploaded under their lock at a
// layout, against the written order, are reported at the first layout, with no drawing beside it.
TEST_F(RegionViews, NotesUploadedUnderTheirLockAreReportedAtTheFirstLayout) {
#ifndef TONARO_LOCK_RANKS_CHECKED
    GTEST_SKIP() << "the lock order is checked by kind in the test builds";
#else
    ASSERT_TRUE(rig.thread.openGlContext()) << "no GL driver";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    addNote(0, 48, 60);
    EXPECT_DEATH(
        {
            MidiRegionView::uploadNotesUnderTheirLockForTesting(true);
            view.updateFrame();
            std::exit(0);
        },
        "lock order violated: .* takes the GL lock .* while it holds a region's notes");
#endif
}

TEST_F(RegionViews, UnselectedRegionsTakeNoHandle) {
    view.updateFrame();
    const platform::CGRect right = view.handleTouchRect(RegionViewTemplate::kHandleRight);
    PWTouch touch = touchAt(right.origin.x + 1, right.origin.y + 1);
    view.touchBegan(touch, 190);
    EXPECT_FALSE(view.touched());
    EXPECT_EQ(view.touchStartPos(), 0u);
    EXPECT_EQ(view.touchStartTick(), 190u);
}

TEST_F(RegionViews, AFrameTheRenderThreadUpdatesIsLaidOutFromTheRegionOnTheMainThread) {
    view.updateFrame();
    ASSERT_FALSE(view.drawAttackLines());
    // The main thread edits the region, and the view's frame changes with it.
    region->setAttackTicks(48);
    view.forceUpdate();
    std::thread([&] { view.preRender(); }).join();
    EXPECT_FALSE(view.drawAttackLines()) << "the render thread read the region";
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_TRUE(view.drawAttackLines()) << "no layout on the main thread";
    EXPECT_DOUBLE_EQ(view.handle(RegionViewTemplate::kHandleGain).position().x, 48 + (192 - 48) / 2.0);
}

// A take ends on the tool bar's command queue or its own, naming and selecting its region there,
// while the main thread lays the region's view out from it.
TEST_F(RegionViews, ARegionNamedAndSelectedOnAnotherThreadIsLaidOutFromWholeValues) {
    ASSERT_TRUE(layOutWhileChanging(view, [&](int round) {
        const bool even = round % 2 == 0;
        region->setName(even ? "Take" : "A take with a longer name", false);
        region->setSelected(even);
    }));
}

// An edit on the audio editor's queue gives a shared file's region a copy of its own while the
// main thread lays the region's view out from its sound.
TEST(AudioRegionViews, ASoundReplacedOnAnotherThreadIsLaidOutFromAWholeSound) {
    test::NodeRig rig;
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
    AudioRegionView view(&rig.manager);
    const std::shared_ptr<AudioRegion> region = showBeatLongAudioRegion(view);
    const std::shared_ptr<SNSound> sounds[] = {std::make_shared<SNSound>(), std::make_shared<SNSound>()};
    ASSERT_TRUE(layOutWhileChanging(view, [&](int round) { region->setSound(sounds[round % 2]); }));
}

TEST(AudioRegionViews, StretchBadgeShowsOneDecimalBelowAHundredPercent) {
    test::NodeRig rig;
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
    auto region = std::make_shared<AudioRegion>();
    region->setLength(192);
    AudioRegionView view(&rig.manager);
    view.setRegion(region);
    view.setSize({400, 200});
    for (auto [stretch, text] : {std::pair{0.755f, "75.5%"}, {1.25f, "125%"}}) {
        region->setStretch(stretch, 2);
        view.updateStretchIcon();
        EXPECT_EQ(view.stretchLabel().getText(), text);
    }
}

TEST(AudioRegionViews, WaveformWindowIsCutAtTheClipEdges) {
    test::NodeRig rig;
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
    Song& song = Project::sharedInstance().song();
    AudioRegionView view(&rig.manager);
    const std::shared_ptr<AudioRegion> region = showBeatLongAudioRegion(view); // kept while shown
    view.setPosition({-100, 0});
    view.setClippingEnabled(true);
    view.setClippingLeftX(0);
    view.setClippingRightX(1000);
    view.updateFrame();
    EXPECT_DOUBLE_EQ(view.waveform().size().width, 100) << "only the half right of the clip edge";
    const float regionSeconds = song.convertTicksToSeconds(192);
    EXPECT_NEAR(view.waveform().secStartDest(), regionSeconds / 2, 1e-4);
    view.setPosition({2000, 0});
    view.updateFrame();
    EXPECT_DOUBLE_EQ(view.waveform().size().width, 0) << "entirely outside";
}

/** An audio view of a beat-long region, 200 points wide, clipped to [0, 1000] as a row clips
    its regions, laid out once at x 100. */
struct ClippedAudioView {
    ClippedAudioView() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        view.setClippingEnabled(true);
        view.setClippingLeftX(0);
        view.setClippingRightX(1000);
        view.setPosition({100, 0});
        EXPECT_TRUE(renderThreadAskedForALayout());
    }
    /** The frame updated on another thread, as the render thread does; whether that asked the
        main thread for a layout, which then ran. */
    bool renderThreadAskedForALayout() {
        std::thread([&] { view.preRender(); }).join();
        return platform::MainLoop::drain() > 0;
    }

    test::NodeRig rig;
    AudioRegionView view{&rig.manager};
    std::shared_ptr<AudioRegion> region = showBeatLongAudioRegion(view);
};

// A playing song scrolls its rows every frame, moving every region view: only the views on the
// screen whose cut at the clip edges changed are laid out again.
TEST(AudioRegionViews, AScrolledViewIsLaidOutAgainOnlyWhereTheClipEdgesCutItAnew) {
    ClippedAudioView clipped; // on a screen of 1280 by 720
    AudioRegionView& view = clipped.view;
    struct Step {
        platform::CGPoint at;
        bool laidOut;
        double waveformWidth;
        const char* what;
    };
    const Step steps[] = {
        {{300, 0}, false, 200, "still whole"},
        {{1100, 0}, true, 0, "hidden right of the clip"},
        {{1150, 0}, false, 0, "still hidden"},
        {{900, 0}, true, 100, "cut by the right edge"},
        {{950, 0}, true, 50, "cut elsewhere"},
        {{400, 0}, true, 200, "whole again"},
        {{900, 2000}, false, 200, "its row scrolled off the screen"},
        {{900, 0}, true, 100, "back on the screen, cut"},
        {{-150, 0}, true, 50, "cut by the left edge"},
    };
    for (const Step& step : steps) {
        view.setPosition(step.at);
        EXPECT_EQ(clipped.renderThreadAskedForALayout(), step.laidOut) << step.what;
        EXPECT_DOUBLE_EQ(view.waveform().size().width, step.waveformWidth) << step.what;
    }
    clipped.region->setAttackTicks(48); // an edit: laid out where the view stands
    view.forceUpdate();
    EXPECT_TRUE(clipped.renderThreadAskedForALayout());
    EXPECT_TRUE(view.drawAttackLines());
}

// A region the clip edges hide draws nothing: its row's kept picture names it without the
// waveform it never fills, or the row is drawn again every frame.
TEST(AudioRegionViews, AViewTheClipEdgesHideNamesItsDrawing) {
    ClippedAudioView clipped;
    clipped.view.setPosition({1100, 0});
    ASSERT_TRUE(clipped.renderThreadAskedForALayout());
    ASSERT_DOUBLE_EQ(clipped.view.waveform().size().width, 0);
    ASSERT_TRUE(clipped.view.waveform().frameChanged()) << "the layout asks for lines nothing draws";
    PWPictureCache::Key key;
    std::thread([&] { EXPECT_TRUE(clipped.view.addUncountedKey(key)); }).join();
}

// The render thread holds the GL lock while it draws a frame: a region view's layout on the main
// thread waits for none (a scroll of a big song queued one per audio region, each a frame long).
TEST(AudioRegionViews, ALayoutRunsWhileTheRenderThreadDrawsAFrame) {
    ClippedAudioView clipped;
    std::atomic<bool> drawing{false}, released{false}, frameTimedOut{false};
    std::thread frame([&] {
        clipped.rig.thread.runBlock([&] {
            drawing = true;
            // Bounded, so that a layout waiting for this frame fails the case instead of hanging.
            const auto deadline = testing::deadlineIn(10);
            while (!released.load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            frameTimedOut = !released.load();
        });
    });
    while (!drawing.load())
        std::this_thread::yield();
    clipped.view.setPosition({900, 0});
    const bool laidOut = clipped.renderThreadAskedForALayout();
    released = true;
    frame.join();
    EXPECT_TRUE(laidOut);
    EXPECT_FALSE(frameTimedOut) << "the layout waited for the frame";
    EXPECT_DOUBLE_EQ(clipped.view.waveform().size().width, 100);
}

} // namespace
} // namespace tonaro
