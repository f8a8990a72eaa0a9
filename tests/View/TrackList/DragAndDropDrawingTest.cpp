/*
 * Draws a drag over a small track list and checks pixels of the resulting frame, once for a file
 * that the row takes and once for one that it refuses. drawDragOf builds the scene, moves the drag
 * to a fixed point, waits for frames and returns the image with the box's x, from which the test
 * finds its sample points. The song is a shared instance that outlives a call, so it is cleared
 * and filled again before each drawing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/DragAndDropView.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/Image.h"
#include "tests/Pixwell/Nodes/WidgetTestSupport.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestOutputs.h"

namespace tonaro {
namespace {

using test::SceneRig;
using test::waitFor;

constexpr double kListY = 96;
constexpr float kRowsTop = 150;
constexpr float kRowHeight = 64; // layout entry 210's row height
constexpr double kRulerX = 100;

/** One row height of the layout table, hanging from kRowsTop of the track list. */
class RowsOverlay final : public DragAndDropView {
public:
    RowsOverlay(Pixwell& pixwell, SongRulerNode* ruler) : DragAndDropView(pixwell), ruler_(ruler) {}

protected:
    // y is in track list coordinates. The finger at scene y 190 is at 94 here, and (150 - 94) / 64
    // + 1 = 1.875 is cut to row 1. From kRowsTop upwards there is no row, which is given as -1.
    int16_t trackNumberFromY(float y) const override {
        return y >= kRowsTop ? int16_t(-1) : int16_t((kRowsTop - y) / kRowHeight + 1);
    }
    // The lower edge of row n: row 1 starts at 150 - 64 = 86, which is scene y 182 once kListY is
    // added.
    float yOfTrackNumber(uint16_t n) const override { return kRowsTop - kRowHeight * n; }
    SongRulerNode* ruler() const override { return ruler_; }

private:
    SongRulerNode* ruler_;
};

const uint8_t* pixel(const platform::Image& frame, int x, int yFromBottom) {
    // Image rows count from the top and scene rows from the bottom, so scene row 0 is image row
    // height - 1.
    return frame.at(x, frame.height - 1 - yFromBottom);
}

struct Drawn {
    platform::Image frame;
    int boxX = 0;
};

/** A 512 x 256 scene: the browser below y 96, the track list above with one audio track,
    and the overlay dragging a file of `name` to (300, 190), over that track. */
Drawn drawDragOf(const std::string& name, const std::string& png) {
    testing::TempHome home;
    SceneRig rig({512, 256, 1.0f, 60});
    EXPECT_TRUE(rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
    test::solidTexture(rig.root.textureManager(), "draganddrop_forbidden", 35, 32, 0xE03030);
    Song& song = Project::sharedInstance().song();
    song.clear(); // only this test's track lies under the drop
    song.setLength(64 * song.ticksPerBar());
    Project::sharedInstance().setSnapTicks(song.ticksPerBeat());
    auto lane = std::make_shared<SoundLane>();
    lane->setTrackNumber(1);
    {
        platform::MonitorGuard lock(song.tracksLock());
        song.tracks().push_back(lane);
    }

    TrackListView trackList(rig.root);
    trackList.setVisible(true);
    trackList.setFrame({{0, kListY}, {512, 160}});
    auto ruler = std::make_shared<SongRulerNode>(&rig.root.textureManager(), song);
    ruler->setAlignment(PWNodeTemplate::kLowerLeftAlignment);
    ruler->setPosition({kRulerX, 0});
    ruler->setSize({412, 10});
    // 412 * 4 ticks over 412 pixels make 4 ticks a pixel, the scale from which the expected box
    // position is worked out.
    ruler->setStartTick(0, 412 * 4, false);
    TrovaryView trovary(rig.root);
    trovary.setFrame({{0, 0}, {512, kListY}});

    RowsOverlay overlay(rig.root, ruler.get());
    overlay.setTrovary(&trovary);
    overlay.setTrackList(&trackList);
    overlay.setFrame({{0, 0}, {512, 256}});
    overlay.nameLabel()->setFont(test::glyphFont(home, rig.thread));
    overlay.setFilePath((FileManager::sharedInstance().audioDir() / name).string());
    overlay.setVisible(true);
    // Showing starts a fade in from alpha 0; ending it here lets the frame show the box at full
    // strength.
    overlay.rootGroup()->finishAnimations();
    overlay.dragMoved({300, 190});

    rig.root.setRunning(true);
    EXPECT_TRUE(waitFor([&] { return rig.drawable.presentCount() >= 1; }));
    EXPECT_TRUE(rig.waitTicks(3));
    Drawn drawn{rig.readFrame(), int(overlay.dragGroup()->position().x)};
    EXPECT_TRUE(drawn.frame.writePng(tonaro::testing::outputPath(png)));
    rig.root.setRunning(false);
    overlay.rootGroup()->removeAnimations();
    return drawn;
}

TEST(DragAndDropDrawing, TheBoxCoversTheTargetRowFromTheDropTickAndShowsWhereADropIsForbidden) {
    // Finger at tick 800 of the ruler (4 ticks a pixel from x 100); the beat at or before it is 768.
    const Drawn allowed = drawDragOf("Loop.wav", "drag_allowed.png");
    const int boxX = allowed.boxX;
    // 100 + 768 / 4 = 292. The sample points below are counted from this x, so the test stops if
    // it is wrong.
    ASSERT_EQ(boxX, int(kRulerX) + 768 / 4);
    // The box covers row 1 (y 182 to 246) from boxX, 200 pixels wide.
    const uint8_t* inBox = pixel(allowed.frame, boxX + 100, 200);
    const uint8_t* outside = pixel(allowed.frame, boxX + 250, 200);
    EXPECT_GT(int(inBox[2]) - int(inBox[0]), int(outside[2]) - int(outside[0]) + 8) << "the box's blue tint";
    EXPECT_LT(int(pixel(allowed.frame, boxX, 200)[2]), int(inBox[2]) - 10)
        << "the dark cursor line at the drop tick";
    EXPECT_LT(int(pixel(allowed.frame, boxX + 100, 214)[0]), 150) << "no forbidden icon";

    // This path lies in the audio directory too, so it is the extension that makes the audio track
    // refuse the file.
    const Drawn forbidden = drawDragOf("Song.mid", "drag_forbidden.png");
    // The middle of row 1 is y 182 + 32 = 214. The solid 0xE03030 texture has red 224 and green
    // 48, hence the two limits.
    const uint8_t* icon = pixel(forbidden.frame, boxX + 100, 214);
    EXPECT_GT(int(icon[0]), 150) << "the forbidden icon in the middle of the box";
    EXPECT_LT(int(icon[1]), 120);
}

} // namespace
} // namespace tonaro
