#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/RegionViewTemplate.h"
#include "View/TrackList/SongRulerGridNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackTimelineView.h"
#include "platform/Image.h"
#include "tests/Pixwell/Nodes/WidgetTestSupport.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using test::SceneRig;
using test::waitFor;

/** Rows top first; y counted from the bottom. */
const uint8_t* pixel(const platform::Image& frame, int x, int yFromBottom) {
    return frame.at(x, frame.height - 1 - yFromBottom);
}

TEST(ArrangeDrawing, RulerGridAndRegionNotesDrawWhereTheRulerPlacesThem) {
    testing::TempHome home;
    SceneRig rig({384, 96, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
    Song& song = Project::sharedInstance().song();
    song.setLength(16 * 192);

    PWNodeGroup* back = rig.root.addGroupAtZ(1);
    PWNode* backdrop = back->addNodeWithBlankTextureAtZ(1);
    backdrop->setAlignment(0);
    backdrop->setSize({384, 96});
    backdrop->setColor(PWColor::colorWithHex(0x303A40));
    PWNodeGroup* top = rig.root.addGroupAtZ(3);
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
    ruler->addDelegate(grid.get());

    auto track = std::make_shared<MidiTrack>();
    track->setTrackNumber(1);
    track->setColor(PWColor::colorWithHex(0x3AA0D8));
    auto region = std::make_shared<MidiRegion>();
    region->setPos(192);
    region->setLength(2 * 192);
    region->setName(std::string("Keys"), false);
    for (uint32_t i = 0; i < 8; ++i) {
        auto note = std::make_shared<MidiNote>();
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
    ASSERT_TRUE(waitFor([&] { return rig.drawable.presentCount() >= 1; }));
    ASSERT_TRUE(rig.waitTicks(3));
    const platform::Image frame = rig.readFrame();
    EXPECT_TRUE(frame.writePng(std::string(::testing::TempDir()) + "arrange_timeline.png"));

    const uint8_t* outside = pixel(frame, 40, 36);
    const uint8_t* inRegion = pixel(frame, 140, 4);
    EXPECT_GT(int(inRegion[2]), int(outside[2]) + 40) << "the region background in the track colour";
    int barLine = 0; // a line at a whole x lights one of the columns beside it
    for (int x = 95; x <= 97; ++x)
        barLine = std::max(barLine, int(pixel(frame, x, 88)[0]));
    EXPECT_GT(barLine, 200) << "a bar line on the ruler";
    EXPECT_LT(int(pixel(frame, 72, 88)[0]), 100) << "nothing between the lines of division 2";
}

} // namespace
} // namespace tonaro
