// The track list's region views changed on the main thread while the render thread draws them:
// a view reused for another region lets the old one go, and a MIDI region's notes are laid out
// again into a buffer that grows. The drawing must never meet a region or vertex data that the
// main thread freed (the sanitizers report it). Beside the MIDI editor's note area showing the
// same region, whose rebuild in the render thread's pre-render reads the notes under their lock
// and grows the shared index buffers, the two threads never wait for each other.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/TrackList/MidiRegionView.h"
#include "View/TrackList/RegionViewTemplate.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackTimelineView.h"
#include "platform/MainThreadBlocking.h"
#include "platform/Sync.h"
#include "platform/Touch.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TempHome.h"
#include "tests/support/Watchdog.h"

namespace tonaro {
namespace {

using test::SceneRig;

constexpr int kRounds = 300;
constexpr uint32_t kBeat = 192;

std::shared_ptr<MidiRegion> regionOfNotes(uint32_t pos, uint32_t notes) {
    auto region = std::make_shared<MidiRegion>();
    region->setPos(pos);
    region->setLength(4 * kBeat);
    region->setName(std::string("Take"), false);
    for (uint32_t i = 0; i < notes; ++i) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(pos + i * (4 * kBeat) / notes);
        note->setLength(8);
        note->setKey(uint8_t(48 + i % 24));
        region->addNote(note);
    }
    return region;
}

/** One track's timeline in a scene whose render thread draws from the start. */
class RegionViewsWhileDrawing : public ::testing::Test {
protected:
    RegionViewsWhileDrawing() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        song().setLength(64 * kBeat);
        track->setTrackNumber(1);
        ruler->setSize({384, 24});
        ruler->setStartTick(0, 16 * kBeat, false);
        timeline.setFrame({{0, 0}, {384, 72}});
        ruler->addDelegate(&timeline);
    }
    ~RegionViewsWhileDrawing() override {
        requesterStops.store(true);
        if (requester.joinable()) requester.join();
        rig.root.setRunning(false);
        ruler->removeDelegate(&timeline);
    }

    static Song& song() { return Project::sharedInstance().song(); }

    void startDrawing() {
        ASSERT_TRUE(rig.attachLayer());
        rig.root.setRunning(true);
        ASSERT_TRUE(rig.waitTicks(2));
    }
    /** Every `every`-th round waits until one more frame was drawn. */
    void drawNow(int round, int every) {
        if (round % every == 0) ASSERT_TRUE(rig.waitTicks(1));
    }
    /** Asks for frames, one after another, from a thread of its own, until the case ends: the
        main thread's changes are ordered with no frame by the requests. */
    void drawWithoutPause() {
        requester = std::thread([this] {
            while (!requesterStops.load()) {
                rig.thread.setRequireRendering(true);
                std::this_thread::yield();
            }
        });
    }

    testing::TempHome home;
    SceneRig rig{{384, 96, 1.0f, 60}};
    PWNodeGroup* rows = rig.root.addGroupAtZ(2);
    std::shared_ptr<SongRulerNode> ruler = std::make_shared<SongRulerNode>(&rig.root.textureManager(), song());
    TrackTimelineView timeline{rig.root, rows, 20, ruler.get()};
    std::shared_ptr<MidiTrack> track = std::make_shared<MidiTrack>();
    std::atomic<bool> requesterStops{false};
    std::thread requester;
};

TEST_F(RegionViewsWhileDrawing, ViewsReusedForNewRegionsNeverDrawTheRegionsTheyLetGo) {
    track->addRegion(regionOfNotes(0, 4));
    track->addRegion(regionOfNotes(8 * kBeat, 4));
    timeline.setTrack(track);
    ASSERT_NO_FATAL_FAILURE(startDrawing());
    drawWithoutPause();
    const std::vector<std::shared_ptr<RegionViewTemplate>> views = timeline.regionViews();
    ASSERT_EQ(views.size(), 2u);

    for (int round = 0; round < kRounds; ++round) {
        {
            // The regions of an undo's reload: new ones in place of the old, which go with them.
            const TrackTemplate::RegionList old = [&] {
                platform::MonitorGuard lock(track->regionsLock());
                return track->regions();
            }();
            track->deleteRegions(old);
            track->addRegion(regionOfNotes(0, 4 + uint32_t(round % 5)));
            track->addRegion(regionOfNotes(8 * kBeat, 4));
        }
        timeline.updateRegions();
        ASSERT_NO_FATAL_FAILURE(drawNow(round, 10));
    }
    EXPECT_EQ(timeline.regionViews(), views) << "the views were reused";
    platform::MonitorGuard lock(track->regionsLock());
    EXPECT_EQ(views[0]->region(), track->regions()[0]);
}

TEST_F(RegionViewsWhileDrawing, NotesLaidOutAgainOnTheMainThreadNeverDrawFromABufferThatMoved) {
    const std::shared_ptr<MidiRegion> region = regionOfNotes(0, 2);
    track->addRegion(region);
    timeline.setTrack(track);
    ASSERT_NO_FATAL_FAILURE(startDrawing());
    drawWithoutPause();
    const std::vector<std::shared_ptr<RegionViewTemplate>> views = timeline.regionViews();
    ASSERT_EQ(views.size(), 1u);
    auto& view = dynamic_cast<MidiRegionView&>(*views[0]);

    for (int round = 0; round < kRounds; ++round) {
        // More notes each round, so that the note buffer grows; a memory warning shrinks it.
        for (int k = 0; k < 8; ++k) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(uint32_t((round * 8 + k) % int(4 * kBeat)));
            note->setLength(4);
            note->setKey(uint8_t(36 + (round + k) % 48));
            region->addNote(note);
        }
        view.forceUpdate();
        view.updateFrame(); // laid out at once on the main thread
        if (round % 50 == 49) timeline.didReceiveMemoryWarning();
        ASSERT_NO_FATAL_FAILURE(drawNow(round, 10));
    }
    EXPECT_GT(view.noteVBO().count, 0u);
}

// A tap on a region view that a scroll of the ruler has just moved: the touch's begin and end lay
// the view out at once on the main thread, updating its frame, while the render thread draws it.
TEST_F(RegionViewsWhileDrawing, TapsOnAViewTheScrollMovedUpdateItsFrameWholeWhileItIsDrawn) {
    track->addRegion(regionOfNotes(4 * kBeat, 4));
    timeline.setTrack(track);
    ASSERT_NO_FATAL_FAILURE(startDrawing());
    drawWithoutPause();
    const std::vector<std::shared_ptr<RegionViewTemplate>> views = timeline.regionViews();
    ASSERT_EQ(views.size(), 1u);
    RegionViewTemplate& view = *views[0];
    platform::CGRect moved{};
    for (int round = 0; round < kRounds; ++round) {
        const float start = float(round % 8) * kBeat / 4;
        ruler->setStartTick(start, start + 16 * kBeat, false); // the timeline moves the view
        moved = view.frame();
        platform::Touch raw{};
        PWTouch touch(raw);
        touch.shiftBy({moved.origin.x + moved.size.width / 2 - touch.pos().x, moved.origin.y + 1 - touch.pos().y});
        view.touchBegan(touch, 5 * kBeat);
        view.touchEnded(touch, 5 * kBeat);
        ASSERT_NO_FATAL_FAILURE(drawNow(round, 10));
    }
    EXPECT_EQ(view.frame().origin.x, moved.origin.x);
    EXPECT_EQ(view.frame().origin.x, std::nearbyint(ruler->getXfromTick(4 * kBeat)));
}

/** The track list's view and the MIDI editor's note area show the same region, which gains
    notes one at a time as a user draws them. */
class RegionViewBesideTheEditor : public RegionViewsWhileDrawing {
protected:
    static constexpr uint32_t kNotes = 600;

    RegionViewBesideTheEditor() {
        editorGroup->setVisible(true);
        editor->setAlignment(0);
        editor->setSize({384, 24});
        editor->setKeyStart(36);
        editor->setKeyRange(48);
        editor->setRegion(region);
        editorGroup->addNode(editor);
        track->addRegion(region);
        timeline.setTrack(track);
    }

    MidiRegionView& view() {
        const std::vector<std::shared_ptr<RegionViewTemplate>> views = timeline.regionViews();
        return dynamic_cast<MidiRegionView&>(*views.at(0));
    }
    /** The `index`-th note, each in a step of its own, so that every note is drawn. */
    void addNote(uint32_t index) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(index * (4 * kBeat) / kNotes);
        note->setLength(8); // wider than a pixel in the editor: none is merged with another
        note->setKey(uint8_t(36 + index % 48));
        region->addNote(note);
        editor->setFrameChanged(true); // the next pre-render rebuilds the editor's notes
    }
    /** The editor's notes as its last rebuild left them, read while no pass runs. */
    uint32_t editorFigures() {
        uint32_t figures = 0;
        rig.thread.runBlock([&] { figures = editor->noteFills().figures(); });
        return figures;
    }

    std::shared_ptr<MidiRegion> region = regionOfNotes(0, 0);
    PWNodeGroup* editorGroup = rig.root.addGroupAtZ(3);
    std::shared_ptr<MidiEditorRegionNode> editor =
        std::make_shared<MidiEditorRegionNode>(&rig.root.textureManager());
};

TEST_F(RegionViewBesideTheEditor, TheEditorsRebuildNeverWaitsForALayoutMadeAtOnceOnTheMainThread) {
    const testing::Watchdog watchdog(
        30, "the editor's rebuild and the region view's layout on the main thread wait for each other");
    ASSERT_NO_FATAL_FAILURE(startDrawing());
    drawWithoutPause();
    MidiRegionView& shown = view();
    for (uint32_t i = 0; i < kNotes; ++i) {
        addNote(i);
        shown.forceUpdate();
        shown.updateFrame(); // laid out at once, reading the notes
        ASSERT_EQ(shown.noteVBO().count, 4 * (i + 1)) << "note " << i;
        ASSERT_NO_FATAL_FAILURE(drawNow(int(i), 20));
    }
    ASSERT_TRUE(rig.waitTicks(2));
    EXPECT_TRUE(SceneRig::runMainUntil([&] { return editorFigures() == kNotes; })) << editorFigures();
}

TEST_F(RegionViewBesideTheEditor, TheEditorsRebuildNeverWaitsForALayoutQueuedByAFrame) {
    const testing::Watchdog watchdog(
        30, "the editor's rebuild and the region view's queued layout wait for each other");
    ASSERT_NO_FATAL_FAILURE(startDrawing());
    drawWithoutPause();
    MidiRegionView& shown = view();
    for (uint32_t i = 0; i < kNotes; ++i) {
        addNote(i);
        shown.forceUpdate(); // the next pre-render queues the layout on the main queue
        ASSERT_TRUE(SceneRig::runMainUntil([&] { return shown.noteVBO().count == 4 * (i + 1); }))
            << "note " << i << ": " << shown.noteVBO().count;
    }
    EXPECT_TRUE(SceneRig::runMainUntil([&] { return editorFigures() == kNotes; })) << editorFigures();
}

// The pre-render pass runs under the GL lock, as the drawing does: the pass holds the groups'
// and nodes' locks and the editor's rebuild the notes' lock, and grows the editor's buffers
// under the GL lock, so none of those may be held while the GL lock is waited for (the lock
// order at PWThread::openGlLock()). A frame drawn on the main thread, whose wait for the GL lock
// shows, waits for it before the pass takes its first group's request.
TEST_F(RegionViewBesideTheEditor, AFrameTakesTheGlLockBeforeItsPreRenderPass) {
#ifdef NDEBUG
    GTEST_SKIP() << "a release build does not tell what the main thread waits for";
#endif
    ASSERT_TRUE(rig.attachLayer());
    rig.root.setRunning(true);
    rig.root.setRunning(false); // the root stays the thread's target: this case draws the frame
    for (uint32_t i = 0; i < kNotes; ++i)
        addNote(i); // more than the editor's buffers hold: its rebuild grows them
    test::finishQueuedWork();
    // The pass takes the groups' requests in their order: this one's first.
    PWNodeGroup* firstInPass = rig.root.addGroupAtZ(0);
    firstInPass->setVisible(true);
    firstInPass->setFrameChanged(true);
    enum Seen { kNoWait, kBeforeThePass, kInThePassOrAfter };
    std::atomic<bool> holding{false};
    std::atomic<Seen> seen{kNoWait};
    std::thread holder([&] {
        rig.thread.runBlock([&] {
            holding = true;
            const auto deadline = testing::deadlineIn(test::kSceneWaitSeconds);
            while (!platform::MainThreadBlocking::current() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            if (!platform::MainThreadBlocking::current()) return;
            seen = firstInPass->preRenderRequested() ? kBeforeThePass : kInThePassOrAfter;
        });
    });
    ASSERT_TRUE(test::waitFor([&] { return holding.load(); }));
    rig.thread.render(); // waits for the GL lock, which the holder keeps until it has looked
    holder.join();
    EXPECT_NE(seen.load(), kNoWait) << "the frame did not wait for the GL lock";
    EXPECT_NE(seen.load(), kInThePassOrAfter) << "the pre-render pass ran before the frame took the GL lock";
    EXPECT_EQ(editorFigures(), kNotes) << "the frame did not rebuild the editor's notes";
}

} // namespace
} // namespace tonaro
