/*
 * Checks one track row of the song view: where region views land, how they mark overlaps, get
 * reused, answer hit tests and take their colours, and what happens when two threads set the track
 * together. The fixture ties a ruler, a timeline and a track to the shared project's song. Tests
 * put regions on the track first and then pass it to setTrack; after changing the region list in
 * place they call updateRegions before reading regionViews again. A last test, without the
 * fixture, reads the outline vertices of a selection rectangle straight from its line buffer.
 */
#include "View/TrackList/TrackTimelineView.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/MidiRegionView.h"
#include "View/TrackList/RegionViewTemplate.h"
#include "View/TrackList/SelectionRectNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "tests/support/TwoThreadsAtOnce.h"

namespace tonaro {
namespace {

class TrackTimeline : public ::testing::Test {
protected:
    // Runs after the members below are built, so the ruler and timeline already exist and are only
    // given their sizes here. The 768 ticks shown over 768 pixels let the tests use tick positions
    // directly as x coordinates.
    TrackTimeline() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        song().setLength(100 * 192);
        ruler.setSize({768, 40});
        ruler.setStartTick(0, 768, false); // one pixel per tick
        timeline.setFrame({{0, 0}, {768, 100}});
        track->setTrackNumber(1);
    }

    // The song belongs to the Project singleton, not to the fixture, so a fresh fixture does not
    // reset it; the constructor only sets its length again.
    static Song& song() { return Project::sharedInstance().song(); }

    // Returns the region so that a test can change it after the timeline has the track, as the hit
    // test does with setSelected.
    std::shared_ptr<RegionTemplate> addMidiRegion(uint32_t pos, uint32_t length) {
        auto region = std::make_shared<MidiRegion>();
        region->setPos(pos);
        region->setLength(length);
        track->addRegion(region);
        return region;
    }

    // Declaration order matters: each object takes an earlier one by reference or pointer.
    // Destruction runs in reverse, so the timeline goes before the ruler it points to, and the
    // thread goes last.
    PWThread thread;
    Pixwell pixwell{thread};
    SongRulerNode ruler{&pixwell.textureManager(), song()};
    TrackTimelineView timeline{pixwell, nullptr, 1, &ruler};
    std::shared_ptr<MidiTrack> track = std::make_shared<MidiTrack>();
};

TEST_F(TrackTimeline, RegionsArePlacedAlongTheRulerAndCentredInTheRow) {
    addMidiRegion(96, 192);
    addMidiRegion(400, 0);
    timeline.setTrack(track);
    const auto views = timeline.regionViews();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->position().x, 96);
    EXPECT_EQ(views[0]->size().width, 192);
    // The row is 100 high and the view 98, which leaves 2 pixels, split evenly into the y of 1
    // below.
    EXPECT_FLOAT_EQ(float(views[0]->size().height), 98);
    EXPECT_EQ(views[0]->position().y, 1);
    EXPECT_EQ(views[1]->size().width, pixwell.screenScale()) << "never narrower than one screen-scale pixel";
    EXPECT_EQ(views[1]->z(), 2);
}

TEST_F(TrackTimeline, LaterRegionsMarkWhereEarlierOnesOverlapThem) {
    addMidiRegion(0, 200);
    addMidiRegion(100, 200);
    addMidiRegion(120, 50);
    timeline.setTrack(track);
    const auto views = timeline.regionViews();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_TRUE(views[0]->overlappingRegions().empty());
    // Offsets are measured from the later view's own left edge: region 0..200 covers ticks
    // 100..200 of the one at 100..300, which is 0 to 100 from its start.
    EXPECT_EQ(views[1]->overlappingRegions(), (std::vector<platform::CGPoint>{{0, 100}}));
    EXPECT_EQ(views[2]->overlappingRegions(), (std::vector<platform::CGPoint>{{0, 50}, {0, 50}}))
        << "fully inside both earlier regions";
}

TEST_F(TrackTimeline, ViewsAreReusedByIndexUnlessTheClassChanges) {
    auto first = addMidiRegion(0, 100);
    timeline.setTrack(track);
    const auto before = timeline.regionViews();
    {
        // The guard covers only the swap of the list entry; its scope ends before updateRegions is
        // called.
        platform::MonitorGuard guard(track->regionsLock());
        auto replacement = std::make_shared<MidiRegion>();
        replacement->setLength(50);
        track->regions()[0] = replacement;
    }
    timeline.updateRegions();
    EXPECT_EQ(timeline.regionViews()[0], before[0]) << "same class: the view is kept";
    {
        platform::MonitorGuard guard(track->regionsLock());
        auto audio = std::make_shared<AudioRegion>();
        audio->setLength(50);
        track->regions()[0] = audio;
    }
    timeline.updateRegions();
    ASSERT_EQ(timeline.regionViews().size(), 1u);
    EXPECT_NE(timeline.regionViews()[0], before[0]);
    EXPECT_EQ(timeline.regionViews()[0]->region(), track->regions()[0]);
    {
        platform::MonitorGuard guard(track->regionsLock());
        track->regions().clear();
    }
    timeline.updateRegions();
    EXPECT_TRUE(timeline.regionViews().empty());
}

TEST_F(TrackTimeline, HitTestsPreferTheSelectedRegionUnderneath) {
    auto below = addMidiRegion(0, 200);
    addMidiRegion(100, 200);
    timeline.setTrack(track);
    const auto views = timeline.regionViews();
    // x = 150 lies in both 0..200 and 100..300, so the later region wins until the earlier one is
    // selected. x = 500 is past the end of both.
    EXPECT_EQ(timeline.getRegionViewAtPoint({150, 50}), views[1]) << "the topmost without a selection";
    below->setSelected(true);
    EXPECT_EQ(timeline.getRegionViewAtPoint({150, 50}), views[0]);
    EXPECT_TRUE(timeline.areRegionsSelected());
    EXPECT_EQ(timeline.getRegionViewAtPoint({500, 50}), nullptr);
}

TEST_F(TrackTimeline, ContentColourDeepensTheTrackColourAndTheSelectedRowLightsUp) {
    track->setColor(PWColor::colorWithH(0.5f, 0.1f, 0.6f));
    addMidiRegion(0, 100);
    song().setSelectedTrack(track);
    timeline.setTrack(track);
    const PWColor content = timeline.regionViews()[0]->contentColor();
    float h, s, l;
    content.getH(&h, &s, &l);
    // With this track colour the hue stays at 0.5, saturation rises from 0.1 to 0.5 and lightness
    // halves from 0.6 to 0.3.
    EXPECT_NEAR(h, 0.5f, 1e-3);
    EXPECT_NEAR(s, 0.5f, 1e-3);
    EXPECT_NEAR(l, 0.3f, 1e-3);
    EXPECT_EQ(timeline.regionViews()[0]->contentColorSel(), track->color());
    EXPECT_TRUE(timeline.selectedBg().visible());
}

TEST_F(TrackTimeline, ReadOnlyTimelinesShowNoHandles) {
    timeline.setEditable(false);
    // With a factor of 1 the view fills the full 100 of the row, where the default leaves it at
    // 98.
    timeline.setRegionHeightFactor(1.0f);
    addMidiRegion(0, 100);
    timeline.setTrack(track);
    const auto view = timeline.regionViews()[0];
    EXPECT_FALSE(view->highlightIfSelected());
    EXPECT_FALSE(view->drawHandlesIfHighlighted());
    EXPECT_EQ(view->size().height, 100);
}

TEST_F(TrackTimeline, TracksSetFromTwoThreadsAtOnceLeaveTheLastOneShown) {
    // Notices delivered on two global queues' threads may both set the editor's track.
    addMidiRegion(0, 100);
    auto other = std::make_shared<MidiTrack>();
    other->setTrackNumber(2);
    const std::shared_ptr<TrackTemplate> tracks[] = {track, other, nullptr};
    test::runOnTwoThreadsAtOnce(500, [&](int thread, int round) {
        // Thread numbers 0 and 1 would pick neighbouring entries: in round 2 these are nullptr and
        // track, so clearing the row also races with filling it.
        timeline.setTrack(tracks[(thread + round) % 3]);
        (void)timeline.track();
    });
    other.reset(); // the timeline may hold the last one still
    // This last call has no rival, so the result no longer depends on how the rounds interleaved.
    timeline.setTrack(track);
    EXPECT_EQ(timeline.track(), track);
    EXPECT_EQ(timeline.regionViews().size(), 1u);
}

TEST(SelectionRect, OutlineKeepsAtLeastTheLineWidthAndItsSign) {
    PWThread thread;
    Pixwell pixwell{thread};
    SelectionRectNode rect(&pixwell.textureManager());
    rect.setLineWidth(2);
    // Reads a vertex position by the buffer's own stride and offset; memcpy avoids assuming that
    // the bytes are aligned for float.
    const auto vertex = [&](uint32_t i) {
        float xy[2];
        std::memcpy(xy,
                    rect.lineVBO().data + size_t(i) * rect.lineVBO().dataStructSize +
                        rect.lineVBO().dataStructOffsetP,
                    sizeof xy);
        return platform::CGPoint{xy[0], xy[1]};
    };
    // A width of 0 is widened to the line width, so vertex 3 sits at x = 2, while a height of -20
    // stays negative instead of being raised to 2.
    for (auto [height, top] : {std::pair{20.0, 20.0}, {-20.0, -20.0}}) {
        rect.setSize({0, height});
        rect.updateFrame();
        ASSERT_EQ(rect.lineVBO().count, 8u);
        EXPECT_EQ(vertex(3), (platform::CGPoint{2, top}));
        EXPECT_EQ(vertex(7), (platform::CGPoint{0, 0}));
    }
}

} // namespace
} // namespace tonaro
