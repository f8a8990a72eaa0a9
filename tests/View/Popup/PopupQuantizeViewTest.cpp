// The quantize popup: grid names, the record stored on each change, applying at once or
// on demand, swing, and the taps that close it or quantize from the tool bar's button.

#include "View/Popup/PopupQuantizeView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWPulldown.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "tests/View/Popup/PopupRegionToolsSupport.h"
#include "tests/View/Popup/PopupTestSupport.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using test::PopupScene;

// Drives a real quantize popup over the shared project and checks the quantization record it
// leaves there, the notices it posts and the notes it moves. A rig pins the record to straight
// sixteenths before it builds the popup, since the shared project carries its record from one test
// to the next. Touch handlers called directly take board coordinates, while taps sent through the
// scene take screen coordinates. Before a test lets the popup quantize with a record the test has
// written, it calls updateQuantizationFromProject.
Project& project() {
    return Project::sharedInstance();
}

// Starts from the project's current record, so fields not set here, such as hardness, keep what
// earlier steps stored; the two switches and the swing are pinned to off.
QuantParams record(uint8_t grid, uint8_t tuplet) {
    QuantParams q = project().quantization();
    q.grid = grid;
    q.tuplet = tuplet;
    q.ends = false;
    q.autoQ = false;
    q.swing = 0;
    return q;
}

// The scene is declared before the popup, so the rig lets go of the popup first and the root it
// was built on is still there. The destructor hides the popup before either member goes.
struct QuantizeRig {
    QuantizeRig() {
        project().setQuantization(record(16, 1));
        popup = std::make_shared<PopupQuantizeView>(project(), scene.root());
        popup->setVisible(true);
    }
    ~QuantizeRig() { popup->setVisible(false); }

    /** A point on the open pull-down's item, in board coordinates. */
    CGPoint pointOnItem(int16_t item) const {
        PWPulldown& p = *popup->gridPulldown();
        const platform::CGRect f = p.frame();
        // The open list may reach beyond the pull-down's own frame, so a column through its middle
        // is searched 2000 points either way, in steps of one. The pull-down's own hit test
        // decides, so no row height is assumed here.
        for (double y = f.origin.y - 2000; y < f.origin.y + 2000; y += 1) {
            const CGPoint at{f.origin.x + f.size.width / 2, y};
            if (p.getItemIndexFromPoint(at, false) == item) return at;
        }
        ADD_FAILURE() << "no point on item " << item;
        return {};
    }
    CGPoint onScreen(CGPoint board) const {
        const CGPoint o = popup->groupPopup()->getAbsoluteFrame().origin;
        return {board.x + o.x, board.y + o.y};
    }

    PopupScene scene;
    std::shared_ptr<PopupQuantizeView> popup;
};

TEST(PopupQuantizeView, TheGridNameFollowsTheRecordsGridAndTuplet) {
    QuantizeRig rig;
    // The odd records show the fallbacks: grid 0 reads as 1/16, the unknown tuplet 7 reads as
    // straight, and 1/64 has no triplet name and 1/1 no dotted one, so both drop the suffix.
    const struct {
        uint8_t grid, tuplet;
        const char* shown;
    } cases[] = {{16, 1, "1/16"}, {8, 3, "1/8T"}, {64, 3, "1/64"}, {1, 2, "1/1"},  {0, 1, "1/16"},
                 {0, 2, "1/16D"}, {2, 2, "1/2D"}, {32, 3, "1/32T"}, {4, 7, "1/4"}, {32, 2, "1/32D"}};
    for (const auto& c : cases) {
        project().setQuantization(record(c.grid, c.tuplet));
        EXPECT_EQ(rig.popup->getGridString(), c.shown) << int(c.grid) << "/" << int(c.tuplet);
    }
    // Every item's grid and tuplet map back to the item itself.
    const auto& items = PopupQuantizeView::gridItems();
    // The round trip also proves the list free of duplicates: of two items with the same grid and
    // tuplet, one would map back to the other's index.
    for (uint16_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(PopupQuantizeView::gridItemIndex(items[i].grid, items[i].tuplet), i) << items[i].name;
}

TEST(PopupQuantizeView, EveryChoiceIsStoredAtOnceAndGridAndAutoQuantizeAreAnnounced) {
    QuantizeRig rig;
    test::NoticeRecorder notices({"quantizationChanged"});
    rig.popup->gridPulldown()->setOpen(true);
    rig.popup->gridPulldownTouched(rig.pointOnItem(14));
    EXPECT_EQ(project().quantization().grid, 8);
    EXPECT_EQ(project().quantization().tuplet, 3);
    EXPECT_EQ(rig.popup->getGridString(), "1/8T");
    EXPECT_EQ(notices.count("quantizationChanged"), 1u);

    // A touch on the open pull-down beside every item keeps the grid but still announces it.
    const platform::CGRect board = rig.popup->groupPopup()->frame();
    rig.popup->gridPulldownTouched({-board.size.width, -board.size.height});
    EXPECT_EQ(project().quantization().grid, 8);
    EXPECT_EQ(notices.count("quantizationChanged"), 2u);
    // Taken while the list is open, so the touch sent after closing lands where item 0 was.
    const CGPoint first = rig.pointOnItem(0);
    rig.popup->closePulldowns();
    rig.popup->gridPulldownTouched(first); // closed: nothing
    EXPECT_EQ(notices.count("quantizationChanged"), 2u);

    rig.popup->endsButtonTouched();
    EXPECT_TRUE(project().quantization().ends);
    EXPECT_EQ(rig.popup->endsBtn()->state(), 1);
    EXPECT_EQ(notices.count("quantizationChanged"), 2u); // the ends are not announced
    rig.popup->autoQButtonTouched();
    EXPECT_TRUE(project().quantization().autoQ);
    EXPECT_TRUE(rig.popup->getAutoQuantize());
    EXPECT_EQ(notices.count("quantizationChanged"), 3u);
}

TEST(PopupQuantizeView, TheSwingSliderStoresHundredthsAndShowsPercent) {
    QuantizeRig rig;
    PWSlider& slider = *rig.popup->swingSlider();
    const platform::CGRect f = slider.frame();
    rig.popup->swingSliderTouchedAt({f.origin.x + 0.37 * f.size.width, f.origin.y});
    EXPECT_NEAR(project().quantization().swing, 0.37f, 1e-4);
    EXPECT_EQ(rig.popup->swingValueLabel()->getText(), "37%");
}

TEST(PopupQuantizeView, ChangesTouchTheNotesOnlyWhenAppliedAtOnce) {
    QuantizeRig rig;
    project().setQuantization(record(4, 1)); // quarter notes: 48 ticks
    rig.popup->updateQuantizationFromProject();
    const auto region = test::addMidiRegion(12, {{62, 60}});
    rig.popup->setRegions({region});
    rig.popup->setApplyImmediately(false);
    // The ends button stands for any change here: its first press stores ends as true but leaves
    // the note at 62, its second one switches them off again and moves the note.
    rig.popup->endsButtonTouched();
    EXPECT_EQ(test::noteStarts(*region)[0].first, 62u);
    EXPECT_TRUE(project().quantization().ends);

    rig.popup->setApplyImmediately(true);
    rig.popup->endsButtonTouched();
    // All notes count from the region's start: 62 is 50 after it, so one quarter after it.
    EXPECT_EQ(test::noteStarts(*region)[0].first, 60u);
}

TEST(PopupQuantizeView, SelectedNotesCountFromTheSongsStartAndOthersStay) {
    QuantizeRig rig;
    project().setQuantization(record(4, 1));
    rig.popup->updateQuantizationFromProject();
    const auto region = test::addMidiRegion(12, {{62, 60}, {110, 62}});
    region->notes()[0]->setSelected(true);
    rig.popup->setRegions({region});
    rig.popup->setApplyToSelectedNotes(true);
    rig.popup->apply();
    const auto starts = test::noteStarts(*region);
    // 62 is nearest to 48 when counted from tick 0; counted from the region's start it would have
    // gone to 60. The unselected note at 110 keeps its place though 96 would be its grid line.
    EXPECT_EQ(starts[0].first, 48u);
    EXPECT_EQ(starts[1].first, 110u);

    // No MIDI region at all still stores the record.
    rig.popup->setRegions({});
    project().setQuantization(record(8, 1));
    rig.popup->updateQuantizationFromProject();
    rig.popup->apply();
    EXPECT_FLOAT_EQ(project().quantization().hardness, 1.0f);
    EXPECT_EQ(project().quantization().ticksPerBeat, project().song().ticksPerBeat());
}

TEST(PopupQuantizeView, AnOutsideTapClosesAndOnTheQuantizeButtonAlsoQuantizes) {
    QuantizeRig rig;
    test::NoticeRecorder notices({"quantize", "closePopupOnTop"});
    const platform::CGRect button{{900, 700}, {40, 30}};
    rig.popup->setQuantBtnRect(button);

    rig.scene.tap(*rig.popup, {10, 10}, {10, 10}, 1); // two fingers: nothing
    // Gives work handed to other threads time to post, or the empty list would prove nothing.
    test::settle();
    EXPECT_TRUE(notices.posted().empty());
    EXPECT_FALSE(rig.popup->closing());

    rig.scene.tap(*rig.popup, {910, 710}, {912, 712});
    ASSERT_TRUE(test::eventually([&] { return notices.count("closePopupOnTop") == 1; }));
    // Not waited for: the quantize notice has to be there by the time the closing one is seen.
    EXPECT_EQ(notices.count("quantize"), 1u);
    EXPECT_TRUE(notices.allFromOtherThreads("closePopupOnTop"));
    EXPECT_TRUE(rig.popup->regions().empty());

    rig.popup->setVisible(false);
    rig.popup->setVisible(true);
    notices.clear();
    rig.scene.tap(*rig.popup, {10, 10}, {10, 10});
    ASSERT_TRUE(test::eventually([&] { return notices.count("closePopupOnTop") == 1; }));
    EXPECT_EQ(notices.count("quantize"), 0u);
}

TEST(PopupQuantizeView, TapsOnTheControlsReachThemAndAnOpenPullDownTakesTheNextTap) {
    QuantizeRig rig;
    rig.scene.tap(*rig.popup, PopupScene::centreOf(rig.popup->endsBtn()), PopupScene::centreOf(rig.popup->endsBtn()));
    EXPECT_TRUE(project().quantization().ends);
    rig.scene.tap(*rig.popup, PopupScene::centreOf(rig.popup->gridPulldown()),
                  PopupScene::centreOf(rig.popup->gridPulldown()));
    ASSERT_TRUE(rig.popup->gridPulldown()->open());
    // Looked up only once the list is open, then turned into screen coordinates for the scene's
    // tap.
    const CGPoint item = rig.onScreen(rig.pointOnItem(2));
    rig.scene.tap(*rig.popup, item, item);
    EXPECT_FALSE(rig.popup->gridPulldown()->open());
    EXPECT_EQ(project().quantization().grid, 4);
    EXPECT_EQ(project().quantization().tuplet, 1);
}

} // namespace
} // namespace tonaro
