// The MIDI-effect rack with a real unit's view: attached right of the preset browser and
// following it, another slot detaching the first one's view, the same slot keeping its
// view, the spinner until the unit connects, "trackSelected" detaching a slot that is gone,
// and a popup over the view hiding the panel until it closes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/PresetBrowser.h"
#include "platform/OverlayHost.h"
#include "platform/RunLoop.h"
#include "tests/View/Effects/MidiEffectTestSupport.h"
#include "tests/View/Effects/ViewedUnits.h"

namespace tonaro {
namespace {

using test::Calls;
using test::ViewedUnitRig;

// The units are declared before the panel's rig, so the panel is destroyed first, while the units
// it may still show exist.
struct HostedMidiRig {
    std::shared_ptr<SNAudioUnitExtNode> add(uint8_t slot, bool live = true) {
        // With live false the node enters the slot without its unit, which the test makes later
        // with createAudioUnitAsync().
        auto node = live ? units.live(test::kViewedMidiEffect) : units.connected(test::kViewedMidiEffect);
        midi.services.track->setAuxMidiEffect(node, slot);
        return node;
    }
    void open(int64_t slot) {
        midi.toggle(slot);
        // Ends the opening animation at once, so that the frames read afterwards are final.
        midi.view->rootGroup()->finishAnimations();
    }
    bool shows(const SNAudioUnitExtNode& node) const {
        // The unit is tested first because unitOf() is for nodes that have one; a node without a
        // unit counts as not shown.
        return node.auAudioUnit() &&
               midi.overlays.contains(ViewedUnitRig::unitOf(node).controller->view().get());
    }

    ViewedUnitRig units;
    test::MidiEffectRig midi;
};

TEST(MidiEffectHosting, TheViewLiesRightOfTheBrowserAndFollowsIt) {
    HostedMidiRig rig;
    const auto node = rig.add(0);
    rig.open(0);
    MidiEffectView& view = *rig.midi.view;
    // The list is a copy, but its entries point to the live views, so frames read after the
    // browser opens are the new ones. The workaround view comes first, the unit's view second.
    const auto views = rig.midi.overlays.subviews();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0], view.workaroundView());
    EXPECT_EQ(views[1], ViewedUnitRig::unitOf(*node).controller->view());
    EXPECT_FALSE(views[1]->hidden());
    const double scale = rig.midi.scene.root().screenScale(),
                 width = rig.midi.scene.root().screenSize().width;
    // The browser is still closed, so the view starts at the left edge. Overlay frames are in
    // points and node sizes in pixels, hence the division by the scale.
    EXPECT_NEAR(views[1]->frame().origin.x, 0, 1e-6);
    EXPECT_NEAR(views[1]->frame().size.height, view.groupGui()->size().height / scale, 1e-6)
        << "not up to the menu";
    const Calls calls = rig.midi.services.take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "idle off"), calls.end())
        << "the engine may idle under a view";

    view.toggleBrowser();
    view.browser().group()->finishAnimations();
    // Placed after the animation has ended, so the frame follows the browser's final width. With a
    // browser 300 wide on a screen of 1024 at scale 1, the view would start at 300 and be 724
    // wide.
    view.autoSetAUViewFrame();
    const double browser = view.browser().width();
    EXPECT_NEAR(views[1]->frame().origin.x, browser / scale, 1e-3);
    EXPECT_NEAR(views[1]->frame().size.width, (width - browser) / scale, 1e-3);
}

TEST(MidiEffectHosting, AnotherSlotDetachesTheFirstsViewTheSameSlotKeepsIt) {
    HostedMidiRig rig;
    const auto first = rig.add(0), second = rig.add(1);
    rig.open(0);
    ASSERT_TRUE(rig.shows(*first));
    // Showing the open slot again must leave its view attached. Taking it off and putting it back
    // would end in the same state, so the overlay's change records are searched for a removal.
    rig.midi.view->showView();
    for (const auto& record : rig.midi.overlays.records())
        EXPECT_NE(record.change, platform::OverlayHost::Change::Removed)
            << "the same view was detached in between";
    rig.open(1);
    EXPECT_FALSE(rig.shows(*first));
    EXPECT_TRUE(rig.shows(*second));
    // Still two: the workaround view and one unit view, so the second slot's view replaced the
    // first's.
    EXPECT_EQ(rig.midi.overlays.subviews().size(), 2u);
    // Opening goes through toggle(), so asking for the slot already shown closes the panel, and
    // both overlay views go.
    rig.open(1);
    EXPECT_FALSE(rig.midi.view->visible());
    EXPECT_TRUE(rig.midi.overlays.subviews().empty());
}

TEST(MidiEffectHosting, ASlotStillMadeShowsTheSpinnerUntilItsUnitConnects) {
    HostedMidiRig rig;
    const auto node = rig.add(0, false);
    rig.open(0);
    EXPECT_TRUE(rig.midi.view->spinner()->visible());
    EXPECT_EQ(rig.midi.view->browser().presetList()->getRowCount(), 0u);
    node->createAudioUnitAsync();
    // Runs the main loop until the view is attached and the spinner gone, or ten seconds have
    // passed; the unit is made asynchronously, so a direct check could come too early.
    EXPECT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return rig.shows(*node) && !rig.midi.view->spinner()->visible(); }, platform::Seconds(10)))
        << "the unit's notice brought no view";
    // The four rows are two headings and the factory presets "Up" and "Down", as there are no user
    // files. The list gets its own wait because it may be rebuilt after the view appears.
    EXPECT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return rig.midi.view->browser().presetList()->getRowCount() == 4; }, platform::Seconds(5)))
        << "the list was not rebuilt for the connected unit";
}

TEST(MidiEffectHosting, AnotherTrackWithoutTheSlotDetachesTheView) {
    HostedMidiRig rig;
    rig.add(0);
    rig.open(0);
    ASSERT_EQ(rig.midi.overlays.subviews().size(), 2u);
    // The new track has no MIDI effect in the slot. Swapping it is not announced by itself; the
    // post below is, and the check follows without running the loop, so the view must go during
    // the post.
    rig.midi.services.track = std::make_shared<MidiTrack>();
    platform::post("trackSelected");
    EXPECT_TRUE(rig.midi.overlays.subviews().empty());
    EXPECT_TRUE(rig.midi.view->infoTitleLabel()->visible());
}

TEST(MidiEffectHosting, APopupOverTheViewHidesThePanelUntilItCloses) {
    HostedMidiRig rig;
    const auto node = rig.add(0);
    rig.open(0);
    ASSERT_TRUE(rig.shows(*node));
    platform::post("hideAUViewAndRack");
    EXPECT_FALSE(rig.midi.view->visible());
    // The panel remembers that a popup closed it, and "popupClosed" brings back both the panel and
    // the unit's view without another toggle.
    EXPECT_TRUE(rig.midi.view->closedByPopup());
    EXPECT_FALSE(rig.shows(*node)) << "the unit's view stayed over the popup";
    platform::post("popupClosed");
    EXPECT_TRUE(rig.midi.view->visible());
    EXPECT_TRUE(rig.shows(*node)) << "the view was not asked for again";
}

} // namespace
} // namespace tonaro
