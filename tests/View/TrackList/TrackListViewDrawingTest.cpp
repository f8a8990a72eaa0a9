/*
 * Draws a TrackListView through a SceneRig and judges the frame read back from it, once against a
 * stored picture and once by the colour of each row's header. Both tests go the same way: attach
 * the layer, load the shared constants with the rig's texture manager, fill the shared Project's
 * song, build the view from it, then start the rendering and wait before reading pixels. Song and
 * constants are singletons, so a value not set here could come from an earlier test and alter the
 * picture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackHeaderView.h"
#include "View/TrackList/TrackListView.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/View/TrackList/DrumSoundFile.h"
#include "tests/support/TempHome.h"
#include "platform/RunLoop.h"

namespace tonaro {
namespace {

using test::SceneRig;
using test::drumSound;

// Sixteen notes 48 ticks apart fill the region exactly: 16 * 48 = 768 = 4 * 192. Each is 40 long,
// leaving a gap of 8 before the next, and the keys repeat 60, 63, 66, 69.
std::shared_ptr<MidiRegion> melody() {
    auto region = std::make_shared<MidiRegion>();
    region->setLength(4 * 192);
    region->setName(std::string("Keys"), false);
    for (uint32_t i = 0; i < 16; ++i) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(i * 48);
        note->setLength(40);
        note->setKey(uint8_t(60 + (i % 4) * 3));
        region->addNote(note);
    }
    return region;
}

TEST(TrackListDrawing, ShowsHeadersRegionsRulerAndPlayhead) {
    testing::TempHome home;
    SceneRig rig({512, 256, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.root.textureManager());
    // The shared fonts draw on the rig's thread: they are replaced before the rig goes.
    struct FontsOfRig {
        // A destructor also runs when a failed ASSERT returns early. Declared after the rig and
        // before the view, it runs once the view is gone and while the rig still exists.
        ~FontsOfRig() { GuiConstants::sharedInstance().loadConstantsForScreen(0); }
    } fontsOfRig;
    Song& song = Project::sharedInstance().song();
    song.setLength(8 * 192);
    song.setTempo(120); // the drum loop's length in ticks

    auto keys = std::make_shared<MidiTrack>();
    keys->setName(std::string("Keys"));
    keys->setColor(PWColor::colorWithHex(0x428EBD));
    keys->addRegion(melody());
    auto drums = std::make_shared<SoundLane>();
    drums->setName(std::string("Drums"));
    drums->setColor(PWColor::colorWithHex(0x6A5ACD));
    auto loop = std::make_shared<AudioRegion>();
    loop->setSound(drumSound(home.path() / "drums.wav", 4));
    ASSERT_TRUE(loop->sound());
    loop->setLength(4 * 48);
    loop->setLengthExact(4 * 48);
    // The loop covers ticks 192 to 384, beside the melody's 0 to 768, so the two rows show regions
    // of different place and length.
    loop->setPos(192);
    loop->setName(std::string("Drums"), false);
    drums->addRegion(loop);
    {
        // The track list is replaced and numbered under its lock; the block releases it before the
        // view is built.
        platform::MonitorGuard guard(song.tracksLock());
        song.tracks() = {keys, drums};
        keys->setTrackNumber(1);
        drums->setTrackNumber(2);
    }
    song.setSelectedTrack(keys);
    song.setMarkerLeft(0);
    song.setMarkerRight(192);
    song.setLooping(true);
    // Inside the drum loop and right of the looped range 0 to 192, so the playhead does not
    // coincide with a marker or a region's edge.
    song.setCursor(300);
    // The grid of the picture: a sixteenth's snap, without tuplets.
    Project::sharedInstance().setSnapTicks(24);
    Project::sharedInstance().setSnapTuplet(1);

    TrackListView view(rig.root);
    TrackListView::Actions actions;
    // All three report a song at rest.
    actions.playing = actions.precounting = actions.mixdownRunning = [] { return false; };
    actions.save = [](int32_t, uint16_t) {};
    actions.showPopup = [](std::shared_ptr<PopupView>) {};
    view.setActions(std::move(actions));
    view.setFrame({{0, 0}, {512, 256}});
    view.setVisible(true);
    // Builds the rows from the song's tracks, so it follows the filling of the song.
    view.updateTrackList();
    view.ruler()->setStartTick(0, 4 * 192, false);
    view.updateSnapTicks();

    rig.root.setRunning(true);
    ASSERT_TRUE(rig.runMainUntil([&] { return rig.drawable.presentCount() >= 1; }));
    // The first present only shows that drawing has begun; ten more ticks let later updates reach
    // the frame before it is read.
    ASSERT_TRUE(rig.waitTicksOnMainLoop(10));
    const platform::Image frame = rig.readFrame();
    EXPECT_TRUE(test::matchesGolden(frame, "track_list_view.png", 16));
}

TEST(TrackListDrawing, EveryRowOfASongOfManyTracksShowsItsHeader) {
    // Enough rows that the list's group sorts more siblings than a short insertion sort would.
    constexpr int kTracks = 8;
    testing::TempHome home;
    SceneRig rig({768, 600, 1.0f, 60}); // landscape, as the app's screens are
    ASSERT_TRUE(rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.root.textureManager());
    struct FontsOfRig {
        ~FontsOfRig() { GuiConstants::sharedInstance().loadConstantsForScreen(0); }
    } fontsOfRig;
    Song& song = Project::sharedInstance().song();
    std::vector<uint32_t> colours;
    std::vector<std::shared_ptr<TrackTemplate>> tracks;
    for (int i = 0; i < kTracks; ++i) {
        auto track = std::make_shared<MidiTrack>();
        // Each row adds 0x18, 0x10 and 0x08 to red, green and blue: row 2 is 0x385068. The eighth
        // reaches 0xC8B098, so no channel overflows into the next. Neighbours differ by at least 8
        // in each channel, more than the tolerance of 3 below, so a header drawn in the wrong row
        // is noticed.
        colours.push_back(0x204060u + uint32_t(i) * 0x181008u);
        track->setColor(PWColor::colorWithHex(colours.back()));
        track->setTrackNumber(uint16_t(i + 1));
        tracks.push_back(track);
    }
    TrackListView view(rig.root);
    TrackListView::Actions actions;
    actions.playing = actions.precounting = actions.mixdownRunning = [] { return false; };
    actions.save = [](int32_t, uint16_t) {};
    actions.showPopup = [](std::shared_ptr<PopupView>) {};
    view.setActions(std::move(actions));
    view.setFrame({{0, 0}, {768, 600}});
    view.setVisible(true);
    // The rows come one edit at a time, as tracks are added.
    for (int rows = 1; rows <= kTracks; ++rows) {
        {
            // Held only for the assignment; updateTrackList() runs after the block has released
            // it.
            platform::MonitorGuard guard(song.tracksLock());
            song.tracks().assign(tracks.begin(), tracks.begin() + rows);
        }
        view.updateTrackList();
    }
    // Fatal, because the loop below indexes the headers by track.
    ASSERT_EQ(view.headers().size(), size_t(kTracks));

    rig.root.setRunning(true);
    ASSERT_TRUE(rig.runMainUntil([&] { return rig.drawable.presentCount() >= 1; }));
    ASSERT_TRUE(rig.waitTicksOnMainLoop(10));
    const platform::Image frame = rig.readFrame();
    const std::vector<std::shared_ptr<TrackHeaderView>> headers = view.headers();
    int rowsSeen = 0;
    for (int i = 0; i < kTracks; ++i) {
        // The colour stripe at the header's left edge, low in its row, below the ruler's shadow
        // (image rows run top down).
        const platform::CGRect row = headers[size_t(i)]->rootGroup()->frame();
        // A quarter of the row's height above its bottom edge, as scene y grows upwards. With the
        // list at 100, the row at 300 and a height of 80 this gives 420.
        const double sceneY = view.groupList().frame().origin.y + row.origin.y + row.size.height / 4;
        const double listTop = view.groupTop().frame().origin.y, listBottom = view.groupTrackBtns().size().height;
        if (sceneY >= listTop || sceneY <= listBottom) continue; // scrolled under the bars
        ++rowsSeen;
        // Turns the scene's y into an image row: in a frame 600 high, 420 becomes 600 - 1 - 420 =
        // 179.
        const int y = frame.height - 1 - int(sceneY);
        const uint8_t* p = frame.at(2, y);
        const uint32_t c = colours[size_t(i)];
        // Splits the colour into its bytes: 0x385068 gives 56, 80 and 104.
        const int expected[] = {int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)};
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(int(p[ch]), expected[ch], 3) << "row " << i + 1 << " channel " << ch;
    }
    // At most two rows may be hidden by the bars; without this the test would pass even if every
    // row had been skipped.
    EXPECT_GE(rowsSeen, kTracks - 2);
}

} // namespace
} // namespace tonaro
