// A setup tile turning touches into its blocks: the slider's double tap, a disabled slider,
// the pull-down's opening touch and its items below the tile, checkbox and second-button
// areas, and the detail's place for one and two lines.

#include "View/Setup/SetupTileView.h"

#include <gtest/gtest.h>

#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWPulldown.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Texturing/PWFont.h"
#include "View/Common/GuiConstants.h"
#include "tests/Pixwell/Nodes/WidgetTestSupport.h"
#include "tests/View/Setup/SetupTestSupport.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using test::PopupScene;
using test::SetupFinger;

// These tests send scene touches through a finger to a single setup tile and count which of its
// blocks run. The tile is configured first and then placed, which gives it its frame and clears
// the counters, so only the touches that follow are counted. Points are computed from the tile's
// actual child frames and shifted by this origin into the scene. The y axis points up, so smaller
// values lie lower. Time is stepped by hand where taps have to form a pair.
constexpr platform::CGRect kFrame{{100, 300}, {412, 86}};

// Members are built in order of declaration: the scene has to come before the tile and the finger,
// which both take it. The blocks capture this rig by reference, so it must stay where it was
// created.
struct TileRig {
    TileRig() {
        tile.setTitle("Tile");
        tile.setOkBlock([this] { ++ok; });
        tile.setOkBlock2([this] { ++ok2; });
        tile.setUpdateBlock([this] { ++updates; });
    }
    void place() {
        tile.setFrame(kFrame);
        // Clears after the layout, so calls made while the tile was being configured or placed do
        // not count.
        ok = ok2 = updates = 0;
    }
    /** A point of the tile's own coordinates in the scene. */
    static CGPoint at(double x, double y) { return {kFrame.origin.x + x, kFrame.origin.y + y}; }
    /** The point along the slider's track at a fraction of its length. */
    CGPoint onTrack(double fraction) const {
        const platform::CGRect f = tile.slider()->frame();
        return at(f.origin.x + f.size.width * fraction, f.origin.y + f.size.height / 2);
    }
    // Ten points below the tile's top edge, a spot that belongs to none of its controls.
    CGPoint onTitle() const { return at(40, kFrame.size.height - 10); }

    PopupScene scene;
    test::SteppedClock clock;
    SetupTileView tile{scene.root(), nullptr, 1};
    SetupFinger finger{scene};
    int ok = 0, ok2 = 0, updates = 0;
};

TEST(SetupTile, TwoQuickTapsPutTheSliderAtZeroWhateverItsRangeAndAThirdStartsOver) {
    struct Range {
        float min, max;
    };
    // The last range does not contain zero; there the double tap has to land on the nearest
    // allowed value, 10.
    for (const Range r : {Range{-100, 100}, Range{-24, 24}, Range{-1, 1}, Range{10, 20}}) {
        TileRig rig;
        rig.tile.setSliderRange(r.min, r.max, 0, true);
        rig.place();
        // Starts at the maximum, which differs from the expected result in each range, so a double
        // tap that did nothing would be noticed.
        rig.tile.setSliderValue(r.max);
        rig.finger.tap(rig.tile, rig.onTitle());
        EXPECT_EQ(rig.ok, 0) << "a first tap off the track does nothing yet";
        rig.clock.advanceSeconds(0.3);
        // The two taps form a pair although they hit different places: the first on the title, the
        // second on the track. The second, at 0.9, would otherwise set a value near the maximum.
        rig.finger.tap(rig.tile, rig.onTrack(0.9));
        EXPECT_EQ(rig.tile.slider()->value(), std::clamp(0.0f, r.min, r.max)) << r.min << ".." << r.max;
        EXPECT_EQ(rig.ok, 1);
        EXPECT_EQ(rig.updates, 1) << "the double tap does not also move the value to the tap";
        rig.clock.advanceSeconds(0.3);
        rig.finger.tap(rig.tile, rig.onTrack(0.75));
        // If the third tap paired with the second, the value would return to zero or the nearest
        // end. A tap at 0.75 must instead land above 0.6 of the range, which for -100 to 100 means
        // above 20.
        EXPECT_GT(rig.tile.slider()->value(), r.min + 0.6f * (r.max - r.min)) << "a third tap starts a new pair";
        EXPECT_EQ(rig.ok, 2);
        rig.clock.advanceSeconds(0.6);
        rig.finger.tap(rig.tile, rig.onTitle());
        EXPECT_EQ(rig.ok, 2) << "taps 0.6 s apart are no pair";
    }
}

TEST(SetupTile, ASliderTapSetsTheValueAndAnAmpleMoveOffTheTrackDoesNot) {
    TileRig rig;
    rig.tile.setSliderRange(0, 1, 0, false);
    rig.place();
    rig.finger.tap(rig.tile, rig.onTrack(0.5));
    EXPECT_NEAR(rig.tile.getSliderValue(), 0.5f, 0.1f);
    EXPECT_EQ(rig.ok, 1);
    rig.finger.drag(rig.tile, rig.onTrack(0.5), rig.onTrack(0.9));
    EXPECT_NEAR(rig.tile.getSliderValue(), 0.9f, 0.1f) << "dragging sets the value continuously";
    // A drag may run the block several times, so the count is noted here instead of being assumed.
    const int before = rig.ok;
    rig.finger.drag(rig.tile, rig.onTitle(), rig.at(300, 60));
    EXPECT_EQ(rig.ok, before);
}

TEST(SetupTile, ADisabledSliderIsDimmedWithoutHandleAndInert) {
    TileRig rig;
    rig.tile.setSliderRange(-1, 1, 0, true);
    rig.place();
    rig.tile.setSliderValue(0.5f);
    rig.tile.setSliderEnabled(false);
    EXPECT_FLOAT_EQ(rig.tile.slider()->getAlpha(), SetupTileView::kDisabledSliderAlpha);
    EXPECT_FALSE(rig.tile.slider()->handleVisible());
    // Two taps at once would be a double tap, setting 0, and the single tap and the drag would set
    // values near -0.8 and 0.8. All of these differ from 0.5, so any reaction would show.
    rig.finger.tap(rig.tile, rig.onTrack(0.1));
    rig.finger.tap(rig.tile, rig.onTrack(0.1));
    rig.finger.drag(rig.tile, rig.onTrack(0.5), rig.onTrack(0.9));
    EXPECT_FLOAT_EQ(rig.tile.getSliderValue(), 0.5f);
    EXPECT_EQ(rig.ok, 0);
}

TEST(SetupTile, AClosedPulldownSwallowsTheOpeningTouchAndItsItemsBelowTheTileAreReachable) {
    TileRig rig;
    rig.tile.setPulldownItems(false, {"44.1", "48", "96"});
    rig.place();
    PWPulldown& pulldown = *rig.tile.pulldown();
    const platform::CGRect f = pulldown.frame();
    rig.finger.tap(rig.tile, rig.at(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2));
    EXPECT_TRUE(rig.tile.isPulldownOpen());
    EXPECT_EQ(rig.ok, 0) << "the opening finger picks nothing";
    const double h = pulldown.contentSize().height;
    // The items hang downwards, one box height apart, with the first in the box itself. The centre
    // of the third is therefore two heights below the box's centre, h / 2 - 2h from its lower
    // edge.
    const CGPoint third = rig.at(f.origin.x + f.size.width / 2, f.origin.y + h / 2 - 2 * h);
    ASSERT_LT(third.y, kFrame.origin.y) << "the third item lies below the tile";
    rig.finger.tap(rig.tile, third);
    EXPECT_EQ(rig.tile.getSelectedPulldownItem(), 2);
    EXPECT_EQ(rig.ok, 1);
    EXPECT_EQ(rig.updates, 1);
    EXPECT_FALSE(rig.tile.isPulldownOpen());
    // The same point that just picked an item must do nothing now: the area outside the tile
    // counts only while the list is open.
    rig.finger.tap(rig.tile, third);
    EXPECT_EQ(rig.ok, 1) << "closed, a touch outside the tile is not its";

    // Three items have the indices 0 to 2, so 3 is the first one out of range.
    rig.tile.setSelectedPulldownItem(3);
    EXPECT_EQ(rig.tile.getSelectedPulldownItem(), 2) << "an index past the items changes nothing";
}

TEST(SetupTile, CheckboxTilesToggleAnywhereUnlessASecondButtonSharesThem) {
    {
        TileRig rig;
        rig.tile.setHasCheckbox(true);
        rig.place();
        rig.finger.tap(rig.tile, rig.onTitle());
        EXPECT_EQ(rig.ok, 1);
    }
    TileRig rig;
    rig.tile.setHasCheckbox(true);
    rig.tile.setButton2Style(GuiConstants::sharedInstance().btnStylePopup());
    rig.place();
    // The child's frame is relative to the tile, so the tile's origin is added to get a scene
    // point.
    rig.finger.tap(rig.tile, test::centreIn(rig.tile.checkbox(), kFrame.origin));
    EXPECT_EQ(rig.ok, 1);
    EXPECT_EQ(rig.ok2, 0);
    rig.finger.tap(rig.tile, test::centreIn(rig.tile.button2(), kFrame.origin));
    EXPECT_EQ(rig.ok, 1);
    EXPECT_EQ(rig.ok2, 1);
    EXPECT_LT(rig.tile.button2()->frame().origin.x, rig.tile.checkbox()->frame().origin.x)
        << "beside a checkbox the second button sits at the left";
    rig.finger.tap(rig.tile, rig.onTitle());
    // The counters only grow, so an unchanged sum of 2 proves that neither block ran.
    EXPECT_EQ(rig.ok + rig.ok2, 2) << "elsewhere on the tile nothing happens";
}

TEST(SetupTile, ATwoLineDetailRisesByAFontSizeAndTheTextTakesTheControlsPlaceWithoutOne) {
    TileRig rig;
    // A glyph font measures the lines.
    rig.tile.setDetailFont(test::glyphFont(rig.scene.home, rig.scene.rig.thread));
    rig.tile.setHasCheckbox(true);
    rig.place();
    rig.tile.setDetail("One line");
    const double oneLine = rig.tile.detailLabel()->frame().origin.y;
    // Kept to compare with the tile below, which has no control.
    const double withCheckbox = rig.tile.detailLabel()->position().x;
    rig.tile.setDetail("http://192.168.1.20:8080\nCode: 7QX2MB4K");
    ASSERT_EQ(rig.tile.detailLabel()->multilineCount(), 2);
    const float font = rig.tile.detailLabel()->font()->size();
    // The second line raises the label by 0.7 of the font size, for example 14 points at size 20.
    EXPECT_NEAR(rig.tile.detailLabel()->position().y - oneLine, 0.7 * font, 0.5);

    TileRig bare;
    bare.place();
    bare.tile.setDetail("One line");
    EXPECT_GT(bare.tile.detailLabel()->position().x, withCheckbox) << "without a control the detail moves right";
    bare.tile.setTitle("");
    EXPECT_FALSE(bare.tile.titleLabel()->visible());
}

TEST(SetupTile, AnEmptyFillerIgnoresUpdates) {
    TileRig rig;
    rig.tile.setEmpty(true);
    rig.place();
    // Placing the tile has cleared the counter, so a count here could only come from this call.
    rig.tile.update();
    EXPECT_EQ(rig.updates, 0);
}

} // namespace
} // namespace tonaro
