// The track list's region views changed on the main thread while the render thread draws them:
// a view reused for another region lets the old one go, and a MIDI region's notes are laid out
// again into a buffer that grows. The drawing must never meet a region or vertex data that the
// main thread freed (the sanitizers report it).

#include <gtest/gtest.h>

#include <atomic>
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
#include "View/Common/GuiConstants.h"
#include "View/TrackList/MidiRegionView.h"
#include "View/TrackList/RegionViewTemplate.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackTimelineView.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/TempHome.h"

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

} // namespace
} // namespace tonaro
