/*
 * Draws the arrange view off screen and checks the pixels that come out. The first test places a
 * ruler, its grid and one track by hand and samples single pixels at positions worked out from the
 * tick scale. The other two run a whole track list, stop the scene so that each frame is made by
 * the test, and compare frames drawn from kept pictures with a direct drawing of the same state. A
 * memory warning drops the kept pictures, so it serves as the way to obtain that direct drawing.
 * Song and GUI constants are shared objects, so each test sets the ones it needs first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/AudioRegionView.h"
#include "View/TrackList/RegionViewTemplate.h"
#include "View/TrackList/SongRulerGridNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "View/TrackList/TrackTimelineView.h"
#include "platform/Image.h"
#include "platform/RunLoop.h"
#include "tests/Pixwell/Nodes/WidgetTestSupport.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/View/AudioEditor/WaveformLines.h"
#include "tests/View/TrackList/DrumSoundFile.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestOutputs.h"

namespace tonaro {
namespace {

using test::SceneRig;
using test::waitFor;

/** Rows top first; y counted from the bottom. */
const uint8_t* pixel(const platform::Image& frame, int x, int yFromBottom) {
    // Rows are stored from the top, so y is turned over: in a frame 96 high, y 88 is row 7.
    return frame.at(x, frame.height - 1 - yFromBottom);
}

TEST(ArrangeDrawing, RulerGridAndRegionNotesDrawWhereTheRulerPlacesThem) {
    testing::TempHome home;
    SceneRig rig({384, 96, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
    Song& song = Project::sharedInstance().song();
    song.setLength(16 * 192);

    // The z values put the backdrop at 1, the rows with their grid at 2 and the ruler at 3, so
    // grid lines and regions are drawn over the backdrop.
    PWNodeGroup* back = rig.root.addGroupAtZ(1);
    PWNode* backdrop = back->addNodeWithBlankTextureAtZ(1);
    backdrop->setAlignment(0);
    backdrop->setSize({384, 96});
    backdrop->setColor(PWColor::colorWithHex(0x303A40));
    PWNodeGroup* top = rig.root.addGroupAtZ(3);
    // The ruler is 24 high and sits above the 72 of the rows, filling the frame's 96. Samples with
    // y from 72 up therefore hit the ruler, lower ones the rows.
    top->setPosition({0, 72});
    auto ruler = std::make_shared<SongRulerNode>(&rig.root.textureManager(), song);
    ruler->setLabelFont(test::glyphFont(home, rig.thread), PWColor::white(), {2, 4});
    ruler->setStrideFactorLabels(1.5f);
    ruler->setStrideFactorLines(0.5f);
    ruler->setDivision(0, PWColor::white(), 0, 1);
    ruler->setDivision(1, PWColor::white(0.6f), 0, 0.5f);
    ruler->setDivision(2, PWColor::white(0.4f), 0, 0.3f);
    top->addNode(ruler);

    PWNodeGroup* rows = rig.root.addGroupAtZ(2);
    auto grid = std::make_shared<SongRulerGridNode>(&rig.root.textureManager());
    grid->setDivision(0, PWColor::colorWithHex(0x5A6670));
    grid->setDivision(1, PWColor::colorWithHex(0x3E474E));
    grid->setLastVisibleDivision(1);
    grid->setSize({384, 72});
    rows->addNode(grid);
    // The ruler passes its scale on to its delegates. The grid here and the timeline further down
    // are both registered before the ruler gets its size and start tick, so all three draw with
    // the same scale.
    ruler->addDelegate(grid.get());

    auto track = std::make_shared<MidiTrack>();
    track->setTrackNumber(1);
    track->setColor(PWColor::colorWithHex(0x3AA0D8));
    auto region = std::make_shared<MidiRegion>();
    // Ticks 192 to 576, which the scale set below places at x 96 to 288.
    region->setPos(192);
    region->setLength(2 * 192);
    region->setName(std::string("Keys"), false);
    for (uint32_t i = 0; i < 8; ++i) {
        auto note = std::make_shared<MidiNote>();
        // Note positions count from the start of the song, not of the region, hence the added 192.
        // Eight notes 48 ticks apart fill the region; the last runs from 528 to 568 and ends
        // inside it.
        note->setPos(192 + i * 48);
        note->setLength(40);
        note->setKey(uint8_t(60 + (i % 4) * 3));
        region->addNote(note);
    }
    track->addRegion(region);
    track->calculateEventsAndNotify(false);
    TrackTimelineView timeline(rig.root, rows, 20, ruler.get());
    timeline.setFrame({{0, 0}, {384, 72}});
    ruler->addDelegate(&timeline);
    timeline.setTrack(track);

    ruler->setSize({384, 24});
    ruler->setStartTick(0, 4 * 192, false); // 0.5 px per tick: bars at 0, 96, 192, 288, 384

    rig.root.setRunning(true);
    // The scene's own thread draws, so the test waits for a first frame and then a few more ticks
    // before it reads the picture back.
    ASSERT_TRUE(waitFor([&] { return rig.drawable.presentCount() >= 1; }));
    ASSERT_TRUE(rig.waitTicks(3));
    const platform::Image frame = rig.readFrame();
    EXPECT_TRUE(frame.writePng(tonaro::testing::outputPath("arrange_timeline.png")));

    // x 40 lies left of the region, which starts at 96, and x 140 inside it. Index 2 is blue,
    // where the track colour has 0xD8 and the backdrop only 0x40, so a gap of 40 leaves room for
    // blending.
    const uint8_t* outside = pixel(frame, 40, 36);
    const uint8_t* inRegion = pixel(frame, 140, 4);
    EXPECT_GT(int(inRegion[2]), int(outside[2]) + 40) << "the region background in the track colour";
    int barLine = 0; // a line at a whole x lights one of the columns beside it
    for (int x = 95; x <= 97; ++x)
        barLine = std::max(barLine, int(pixel(frame, x, 88)[0]));
    EXPECT_GT(barLine, 200) << "a bar line on the ruler";
    // x 72 is tick 144, still within the first bar.
    EXPECT_LT(int(pixel(frame, 72, 88)[0]), 100) << "nothing between the lines of division 2";
}

/** A track of `count` named regions of notes, the second two overlapping and the third muted. */
std::shared_ptr<MidiTrack> regionsTrack(uint16_t number, uint32_t colour, uint32_t count) {
    auto track = std::make_shared<MidiTrack>();
    track->setTrackNumber(number);
    track->setColor(PWColor::colorWithHex(colour));
    for (uint32_t r = 0; r < count; ++r) {
        auto region = std::make_shared<MidiRegion>();
        // Region 2 starts at 384 - 96 = 288 while region 1 runs from 192 to 384, so they overlap
        // by 96 ticks. It ends at 480, which leaves a gap before region 3 at 576.
        region->setPos(r * 192 - (r == 2 ? 96 : 0));
        region->setLength(192);
        region->setName(std::string(r % 2 ? "Lead" : "Pad"), false);
        region->setMute(r == 3);
        for (uint32_t n = 0; n < 4; ++n) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(region->pos() + n * 48);
            note->setLength(30);
            // The keys depend on the track number, so the rows look different: track 1 gets 56,
            // 61, 66, 59 and track 2 gets 57, 62, 55, 60.
            note->setKey(uint8_t(55 + (n * 5 + number) % 12));
            region->addNote(note);
        }
        track->addRegion(region);
    }
    return track;
}

/** The rows, the grid and the ruler draw from kept pictures at rest; those frames match the
    direct drawing, batched or each draw in turn, and follow a selection, a recolouring that
    sends no notice and a memory warning. */
TEST(ArrangeDrawing, FramesAtRestFromKeptPicturesMatchTheDirectDrawing) {
    testing::TempHome home;
    SceneRig rig({640, 320, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.root.textureManager());
    // The shared constants were loaded with this rig's texture manager. Loading them again at the
    // end of the scope lets go of it; the guard is declared after the rig and so runs while the
    // rig still exists, also when an assertion leaves the test early.
    struct FontsOfRig {
        ~FontsOfRig() { GuiConstants::sharedInstance().loadConstantsForScreen(0); }
    } fontsOfRig;
    Song& song = Project::sharedInstance().song();
    song.setLength(8 * 192);
    const std::vector<std::shared_ptr<TrackTemplate>> tracks = {regionsTrack(1, 0x428EBD, 6),
                                                                regionsTrack(2, 0x6A5ACD, 8)};
    {
        // The lock is held only for the swap of the track list and is free again before the view
        // reads the tracks.
        platform::MonitorGuard guard(song.tracksLock());
        song.tracks() = tracks;
    }
    song.setSelectedTrack(tracks[0]);
    TrackListView view(rig.root);
    TrackListView::Actions actions;
    // All three report false, so the view takes the transport as stopped and the rows can come to
    // rest.
    actions.playing = actions.precounting = actions.mixdownRunning = [] { return false; };
    actions.save = [](int32_t, uint16_t) {};
    actions.showPopup = [](std::shared_ptr<PopupView>) {};
    view.setActions(std::move(actions));
    view.setFrame({{0, 0}, {640, 320}});
    view.setVisible(true);
    view.updateTrackList();
    view.ruler()->setStartTick(0, 8 * 192, false);
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.runMainUntil([&] { return rig.drawable.presentCount() >= 1; }));
    // These ticks run with the main loop, which gives work queued there the chance to finish
    // before the scene is stopped.
    ASSERT_TRUE(rig.waitTicksOnMainLoop(10));

    // From here on the test makes the frames, so that each one is known.
    rig.root.setRunning(false);
    const auto drawFrame = [&](bool batched) {
        // The switch is made on the render thread, which owns the batch. A frame then has to be
        // demanded, since at rest nothing has changed that would ask for one.
        rig.thread.runBlock([&] { rig.thread.renderBatch().setEnabled(batched); });
        rig.thread.setRequireRendering(true);
        rig.thread.render();
        return rig.readFrame();
    };
    const auto timelines = view.timelines();
    ASSERT_EQ(timelines.size(), size_t(2));
    // True only when the ruler, the grid and every row came from their pictures. It is not the
    // opposite of anyKept(): a frame that mixes kept and direct parts fails both the kept check
    // and the direct check.
    const auto allKept = [&] {
        bool kept = view.ruler()->picture().drewCached() && view.timelineGrid().picture().drewCached();
        for (const auto& timeline : timelines)
            kept = kept && timeline->rootGroup()->picture()->drewCached();
        return kept;
    };
    const auto anyKept = [&] {
        bool kept = view.ruler()->picture().drewCached() || view.timelineGrid().picture().drewCached();
        for (const auto& timeline : timelines)
            kept = kept || timeline->rootGroup()->picture()->drewCached();
        return kept;
    };
    // The reference for a comparison. The check that nothing was kept guards the tests themselves,
    // as a picture surviving the warning would be compared with itself.
    const auto direct = [&](bool batched) {
        view.didReceiveMemoryWarning(); // the pictures go: the next frame draws directly
        platform::Image image = drawFrame(batched);
        EXPECT_FALSE(anyKept());
        return image;
    };
    const auto keptMatches = [&](const platform::Image& expected, bool batched, const char* stem) {
        for (int frame = 0; frame < 3; ++frame) { // the key settles, the capture, the texture alone
            const platform::Image image = drawFrame(batched);
            if (frame == 0) continue;
            EXPECT_TRUE(allKept()) << stem << " frame " << frame;
            // Translucent layers over a transparent start round by at most one step.
            EXPECT_TRUE(test::matchesImage(image, expected, stem, 1)) << stem << " frame " << frame;
        }
    };
    // Each mode gets a reference of its own, drawn in the same mode, before the kept frames are
    // compared with it.
    for (bool batched : {true, false}) {
        SCOPED_TRACE(batched ? "batched" : "each draw in turn");
        keptMatches(direct(batched), batched, "arrange_kept");
    }
    // A track colour set without a notice is read at drawing time: the key holds it.
    tracks[1]->setColor(PWColor::colorWithHex(0xB05030));
    // This frame must come before direct(), which drops the pictures and would hide a stale one.
    const platform::Image afterChange = drawFrame(true); // a key without it shows the old picture
    const platform::Image recoloured = direct(true);
    EXPECT_TRUE(test::matchesImage(afterChange, recoloured, "arrange_recoloured", 1));
    keptMatches(recoloured, true, "arrange_kept_recoloured");
    // A region muted without a notice, and the views' own setters, show at once too.
    const auto row = timelines[1]->regionViews();
    // None of these changes sends a notice that the test waits for; the next frame has to show
    // them. They add up from entry to entry, which does no harm because each reference is drawn
    // after its own change. Region 3 is left out of the muting because it was muted from the
    // start.
    const struct {
        const char* stem;
        std::function<void()> change;
    } changes[] = {
        {"arrange_kept_muted", [&] { row[0]->region()->setMute(true); }},
        {"arrange_kept_border", [&] { row[1]->setBorderWidth(3); }},
        {"arrange_kept_content", [&] { row[4]->setContentColor(PWColor::colorWithHex(0x20F020)); }},
        {"arrange_kept_overlap", [&] { row[5]->addOverlappingRegionFrom(10, 40); }},
    };
    for (const auto& c : changes) {
        c.change();
        const platform::Image afterChange = drawFrame(true);
        const platform::Image changed = direct(true);
        EXPECT_TRUE(test::matchesImage(afterChange, changed, c.stem, 1)) << c.stem;
        keptMatches(changed, true, c.stem);
    }
    // A selected region shows its handles: its row draws directly, the others stay kept.
    const auto region = timelines[0]->regionViews()[1]->region();
    region->setSelected(true);
    // direct() has just dropped all the pictures, so in the first frame of the loop the other row
    // may still be drawing directly; its check starts at frame 1. The row with the selected region
    // must draw directly in every frame.
    const platform::Image selected = direct(true);
    for (int frame = 0; frame < 3; ++frame) {
        const platform::Image image = drawFrame(true);
        EXPECT_FALSE(timelines[0]->rootGroup()->picture()->drewCached());
        if (frame > 0) {
            EXPECT_TRUE(timelines[1]->rootGroup()->picture()->drewCached());
        }
        EXPECT_TRUE(test::matchesImage(image, selected, "arrange_kept_selected", 1)) << "frame " << frame;
    }
    region->setSelected(false);
}

/** Audio regions at rest draw from their row's kept picture like other regions: the frames
    match the direct drawing, waveform included, and a region lengthened shows its new waveform
    at once. */
TEST(ArrangeDrawing, AudioRegionsAtRestDrawFromTheirRowsKeptPicture) {
    testing::TempHome home;
    SceneRig rig({640, 160, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.root.textureManager());
    struct FontsOfRig {
        ~FontsOfRig() { GuiConstants::sharedInstance().loadConstantsForScreen(0); }
    } fontsOfRig;
    Song& song = Project::sharedInstance().song();
    song.setLength(8 * 192);
    auto lane = std::make_shared<SoundLane>();
    lane->setTrackNumber(1);
    lane->setColor(PWColor::colorWithHex(0x6A5ACD));
    const auto sound = test::drumSound(home.path() / "drums.wav", 8);
    ASSERT_TRUE(sound);
    std::vector<std::shared_ptr<AudioRegion>> loops;
    for (uint32_t r = 0; r < 3; ++r) {
        auto loop = std::make_shared<AudioRegion>();
        loop->setSound(sound);
        // 4 * 48 = 192 ticks, one bar.
        loop->setLength(4 * 48);
        loop->setLengthExact(4 * 48);
        // A loop in every second bar, at ticks 0, 384 and 768. The empty bar after each leaves
        // room for one of them to grow later without touching the next.
        loop->setPos(r * 2 * 192);
        loop->setName(std::string("Drums"), false);
        lane->addRegion(loop);
        loops.push_back(loop);
    }
    {
        platform::MonitorGuard guard(song.tracksLock());
        song.tracks() = {lane};
    }
    TrackListView view(rig.root);
    TrackListView::Actions actions;
    actions.playing = actions.precounting = actions.mixdownRunning = [] { return false; };
    actions.save = [](int32_t, uint16_t) {};
    actions.showPopup = [](std::shared_ptr<PopupView>) {};
    view.setActions(std::move(actions));
    view.setFrame({{0, 0}, {640, 160}});
    view.setVisible(true);
    view.updateTrackList();
    view.ruler()->setStartTick(0, 8 * 192, false);
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.runMainUntil([&] { return rig.drawable.presentCount() >= 1; }));
    const auto timelines = view.timelines();
    ASSERT_EQ(timelines.size(), size_t(1));
    const auto regionView = std::dynamic_pointer_cast<AudioRegionView>(timelines[0]->regionViews()[0]);
    ASSERT_TRUE(regionView);
    // Plain pointers to nodes that belong to the region views; they stay valid as long as the
    // views do, and are used only for the wait below.
    std::vector<const WaveformNode*> waveforms;
    for (const auto& region : timelines[0]->regionViews())
        if (const auto audio = std::dynamic_pointer_cast<AudioRegionView>(region)) waveforms.push_back(&audio->waveform());
    // A worker computes the waveform columns, so they arrive some time after the first frame.
    // Stopping the scene sooner would make an unfinished waveform the reference.
    ASSERT_TRUE(test::waitForWaveformLines(rig, waveforms, true)) << "the loops' columns were not drawn";
    ASSERT_TRUE(rig.waitTicksOnMainLoop(10));
    rig.root.setRunning(false);

    const auto drawFrame = [&] {
        rig.thread.setRequireRendering(true);
        rig.thread.render();
        return rig.readFrame();
    };
    const auto direct = [&] {
        view.didReceiveMemoryWarning(); // the pictures go: the next frame draws directly
        const platform::Image image = drawFrame();
        EXPECT_FALSE(timelines[0]->rootGroup()->picture()->drewCached());
        return image;
    };
    const auto keptMatches = [&](const platform::Image& expected, const char* stem) {
        // Two frames go unchecked here; the third and fourth must come from the row's picture
        // alone.
        for (int frame = 0; frame < 4; ++frame) {
            const platform::Image image = drawFrame();
            if (frame < 2) continue; // the key settles, the capture
            EXPECT_TRUE(timelines[0]->rootGroup()->picture()->drewCached()) << stem << " frame " << frame;
            EXPECT_TRUE(test::matchesImage(image, expected, stem, 1)) << stem << " frame " << frame;
        }
    };
    const platform::Image atRest = direct();
    // The waveform is drawn: without it the frame differs.
    regionView->waveform().setVisible(false);
    // The tolerance of 8 is wider than the 1 used for equality, so rounding alone cannot pass for
    // a waveform. This shows that the comparisons in this test would notice if it were missing.
    EXPECT_FALSE(test::matchesImage(direct(), atRest, "arrange_audio_without_waveform", 8)) << "a waveform in the region";
    // Made visible again before the kept frames are compared, because the reference holds the
    // waveform.
    regionView->waveform().setVisible(true);
    keptMatches(atRest, "arrange_kept_audio");

    // From 192 to 288 ticks: the second loop now runs from 384 to 672 and still ends before the
    // third at 768.
    loops[1]->setLength(6 * 48);
    loops[1]->setLengthExact(6 * 48);
    view.updateTrackList();
    // The first frame asks for the columns of the new length, the wait lets the worker deliver
    // them and the next frame draws them. That frame comes before direct() so that an old picture
    // would be caught.
    drawFrame();
    WaveformNode::waitForColumns();
    const platform::Image afterChange = drawFrame();
    const platform::Image lengthened = direct();
    EXPECT_TRUE(test::matchesImage(afterChange, lengthened, "arrange_kept_audio_lengthened", 1));
    // Without this, the comparison above would also pass if the longer region had no effect on the
    // drawing.
    EXPECT_FALSE(test::matchesImage(lengthened, atRest, "arrange_kept_audio_unchanged", 1)) << "the change shows";
    keptMatches(lengthened, "arrange_kept_audio_lengthened");

    // Zoomed while the column reader is held: the rows draw the interim waveform; the columns
    // that arrive later show at once, not the interim picture kept meanwhile.
    std::promise<void> release;
    // The job blocks the worker until the promise is fulfilled, so columns asked for meanwhile
    // queue up behind it. share() turns the future into a copyable one, which the job can hold as
    // its capture.
    WaveformNode::columnWorker().async([held = release.get_future().share()] { held.wait(); });
    // From eight bars to six across the same width, so the waveforms need columns at a new scale.
    view.ruler()->setStartTick(0, 6 * 192, false);
    // Four frames are enough for the key to settle and a picture to be captured, as in
    // keptMatches(), so an interim picture can be in place when the columns arrive.
    for (int frame = 0; frame < 4; ++frame)
        drawFrame();
    // The release has to come before the wait, which would otherwise wait for a worker that is
    // itself waiting.
    release.set_value();
    WaveformNode::waitForColumns();
    // One frame only, drawn before direct() drops the pictures: the arrival of the columns alone
    // must be enough to replace the interim picture.
    const platform::Image afterColumns = drawFrame();
    const platform::Image zoomed = direct();
    EXPECT_TRUE(test::matchesImage(afterColumns, zoomed, "arrange_kept_audio_zoomed", 1));
    keptMatches(zoomed, "arrange_kept_audio_zoomed");
}

} // namespace
} // namespace tonaro
