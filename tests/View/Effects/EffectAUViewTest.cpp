// The hosted effect panel: its two view sizes, no full screen for embedded units, the
// high-resolution frame rule, one view request however often shown, the undo step on hiding
// only after a parameter changed (none during undo or redo), connection notices of other
// units ignored, a view whose unit is gone detached, and the panel in the effect rack.

#include "View/Effects/EffectAUView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectRackView.h"
#include "platform/OverlayHost.h"
#include "platform/RunLoop.h"
#include "tests/View/Effects/EffectTestSupport.h"
#include "tests/View/Effects/ViewedUnits.h"

namespace tonaro {
namespace {

using platform::CGRect;

// Drives a hosted effect panel by direct calls and reads the outcome from the two objects it acts
// on: the test unit, which records the sizes offered and selected and the view requests, and the
// overlay host, whose subviews show what is on screen. HostedEffectRig builds the chain from node
// to effect to target id to panel, so most tests start from a panel that is already bound. Undo
// steps are counted from the scene's call log, which is emptied by reading it. The rack test goes
// through the shared overlay host instead of the rig's own, and so resets it before and after.
constexpr int32_t kUnitTarget = 301;
/** The height of the app's own plug-in editors as designed, in points. */
constexpr double kEditorDesignHeight = 632;

struct HostedEffectRig {
    /** `live`: the node's unit is made, else only the node. */
    explicit HostedEffectRig(bool live = true) {
        node = live ? units.live(test::kViewedEffect) : units.connected(test::kViewedEffect);
        effect->setNode(node);
        // The effect is registered under its id before the panel is given that id, so a lookup
        // already finds it.
        scene.services.add(kUnitTarget, effect);
        panel = std::make_unique<EffectAUView>(scene.root(), nullptr, 1, &overlays);
        panel->setTargetId(kUnitTarget);
        panel->setFrame({{0, 0}, {1024, panel->getHeight()}});
    }
    // Counts the undo entries since the last call. Taking the log also empties it: in the hiding
    // test a case with one step is followed by a case that expects none.
    size_t undos() {
        size_t n = 0;
        for (const std::string& call : scene.services.take())
            n += call == "undo 14 3";
        return n;
    }

    // Members are destroyed in reverse order, so the panel goes first, while the overlay host it
    // points to and the scene it was built on still exist. Keep the panel last.
    test::EffectScene scene;
    test::ViewedUnitRig units;
    platform::OverlayHost overlays;
    std::shared_ptr<SNAudioUnitExtNode> node;
    std::shared_ptr<SNEffectAU> effect = std::make_shared<SNEffectAU>();
    std::unique_ptr<EffectAUView> panel;
};

// Panel sizes are pixels and the resulting frame is in points, so at scale 2 a panel of 3000 by
// 400 gives 1500 by 200. With the high-resolution rule the width is cut to 200 times the maximal
// aspect. The 800 pixel panel gives 400 points, an aspect of 2 that is under the limit, and keeps
// its width.
TEST(EffectAUViewFrame, TheViewFillsThePanelOrKeepsTheHighResolutionAspect) {
    const struct {
        double width, height;
        bool hiDpi;
        double expectedWidth;
    } cases[] = {{3000, 400, false, 1500},
                 {3000, 400, true, 200 * HostedViewOverlay::kHiDpiMaxAspect},
                 {800, 400, true, 400}};
    const double scale = 2, screen = 1536;
    for (const auto& c : cases) {
        const CGRect panel{{100, 40}, {c.width, c.height}};
        const CGRect f = HostedViewOverlay::fittedFrame(panel, c.height, screen, scale, c.hiDpi);
        EXPECT_NEAR(f.size.width, c.expectedWidth, 1e-3) << c.width << " " << c.hiDpi;
        EXPECT_DOUBLE_EQ(f.size.height, c.height / scale);
        // The frame's centre, turned back into pixels, must be the panel's: 100 + 3000 / 2 = 1600
        // in the first case.
        EXPECT_NEAR(f.origin.x * scale + f.size.width * scale / 2, 100 + c.width / 2, 1e-3) << "not centred";
        // The panel's y counts from the bottom and the frame's from the top, hence the flip: (1536
        // - 400 - 40) / 2 = 548 points.
        EXPECT_DOUBLE_EQ(f.origin.y, (screen - c.height - 40) / scale) << "points from the top";
    }
}

TEST(EffectAUView, TwoViewSizesAndNoFullScreenForAnEmbeddedUnit) {
    HostedEffectRig rig;
    const GuiConstants& c = GuiConstants::sharedInstance();
    const double screen = rig.scene.root().screenSize().height, scale = rig.scene.root().screenScale();
    // Entry 0 is the normal size and entry 1 the full-screen one, both in points; the layout sizes
    // are pixels and are divided by the scale.
    const auto& configs = rig.panel->auViewConfigs();
    EXPECT_DOUBLE_EQ(configs[0].height, c.getSize(429).height / scale);
    EXPECT_GE(configs[0].height, kEditorDesignHeight) << "the app's editors shrink below their design size";
    EXPECT_DOUBLE_EQ(configs[1].height, (screen - c.getSize(151).height - c.getSize(296).height) / scale);
    EXPECT_FALSE(configs[0].hostHasController || configs[1].hostHasController);
    test::ViewedUnit& unit = test::ViewedUnitRig::unitOf(*rig.node);
    // The order matters: the first pass leaves the panel in full screen, so the second also shows
    // that asking for full screen again, once the unit is embedded, brings the panel back to the
    // normal size.
    for (const bool embedded : {false, true}) {
        rig.node->setEmbedded(embedded);
        rig.panel->setFullscreen(true);
        EXPECT_EQ(rig.panel->fullscreen(), !embedded);
        // The unit's records are read under its own lock. The guard ends with the pass, so it is
        // not held during the next setFullscreen call.
        std::lock_guard guard(unit.lock);
        EXPECT_EQ(unit.offered, (std::vector{configs[0], configs[1]}));
        EXPECT_EQ(unit.selected, configs[embedded ? 0 : 1]) << embedded;
    }
    // The embedded pass came last, so the height is the normal one, converted from points to
    // pixels.
    EXPECT_FLOAT_EQ(rig.panel->getHeight(), float(configs[0].height * scale));
}

TEST(EffectAUView, InAShortWindowTheNormalHeightIsTheMaximalOne) {
    test::EffectScene scene(1.0f, 600);
    EffectAUView panel(scene.root(), nullptr, 1);
    const GuiConstants& c = GuiConstants::sharedInstance();
    const double most = 600 - c.getSize(151).height - c.getSize(296).height;
    // Guards the premise: if the space left in a 600 high window were not below the normal height,
    // the cap would never apply and the checks below would prove nothing.
    ASSERT_LT(most, c.getSize(429).height);
    EXPECT_DOUBLE_EQ(panel.getHeight(), most) << "the rack would reach over the menu bar";
    EXPECT_DOUBLE_EQ(panel.auViewConfigs()[0].height, most);
}

TEST(EffectAUView, OneRequestHoweverOftenShownAndTheViewOverThePanel) {
    HostedEffectRig rig;
    test::ViewedUnit& unit = test::ViewedUnitRig::unitOf(*rig.node);
    // Holding the answer back splits the test in two: three shows while the request is pending,
    // then three after it was answered. Neither group may add to the single request.
    unit.holdRequests = true;
    for (int k = 0; k < 3; ++k)
        rig.panel->showView();
    EXPECT_EQ(unit.requests.load(), 1) << "a waiting request was repeated";
    unit.answerHeld();
    for (int k = 0; k < 3; ++k)
        rig.panel->showView();
    EXPECT_EQ(unit.requests.load(), 1);
    const auto views = rig.overlays.subviews();
    // Fatal on a mismatch, because both entries are indexed below.
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0], rig.panel->workaroundView()) << "the helper button lies under the unit's view";
    EXPECT_EQ(views[1], unit.controller->view());
    EXPECT_FALSE(views[1]->hidden());
    EXPECT_EQ(views[1]->frame(), rig.panel->getAUViewFrame());
    EXPECT_FALSE(rig.panel->isUnitViewHidden());
    EXPECT_FALSE(rig.panel->spinner()->visible());
    EXPECT_FALSE(rig.panel->bgWithTexture()->visible());
}

TEST(EffectAUView, ANewFrameOfTheUnitsViewAsksTheSceneForAFrame) {
    HostedEffectRig rig;
    rig.panel->showView();
    PWThread& thread = rig.scene.root().renderThread();
    const auto view = test::ViewedUnitRig::unitOf(*rig.node).controller->view();
    auto frame = std::make_shared<const platform::Image>(4, 4);
    // The flag is cleared right before the picture is set, so only the new picture can have raised
    // it.
    thread.setRequireRendering(false);
    view->setPicture(frame);
    EXPECT_TRUE(thread.requireRendering()) << "the window presents the new frame";
    rig.panel.reset();
    // The view goes back into the host after the panel's end, so it is on screen again and a
    // leftover link to the panel would show. The flag is then cleared once more, since these steps
    // could raise it too.
    rig.overlays.addSubview(view);
    thread.setRequireRendering(false);
    view->setPicture(frame);
    EXPECT_FALSE(thread.requireRendering()) << "the panel that went asks for nothing";
}

TEST(EffectAUView, HidingSavesOneStepOnlyAfterAChangeAndNotDuringUndo) {
    HostedEffectRig rig;
    rig.panel->hideView();
    EXPECT_EQ(rig.undos(), 0u) << "a view never shown saved a step";
    const struct {
        bool changed, undoing;
        size_t undos;
    } cases[] = {{false, false, 0}, {true, false, 1}, {true, true, 0}};
    for (const auto& c : cases) {
        rig.panel->showView();
        ASSERT_TRUE(rig.panel->auViewController());
        // The change flag is set after showing, so nothing that showing does to it can decide the
        // case.
        rig.node->setParamChangeFlag(c.changed);
        rig.scene.services.undoRedo = c.undoing;
        rig.panel->hideView();
        // The second hide finds the view already gone; with a changed parameter both calls
        // together must give one step, not two.
        rig.panel->hideView();
        EXPECT_EQ(rig.undos(), c.undos) << c.changed << c.undoing;
        EXPECT_TRUE(rig.overlays.subviews().empty()) << "hiding left the view";
    }
}

TEST(EffectAUView, AUnitStillMadeShowsTheSpinnerAndOnlyItsOwnNoticeRequestsTheView) {
    HostedEffectRig rig(false);
    rig.panel->showView();
    EXPECT_TRUE(rig.panel->spinner()->visible());
    EXPECT_TRUE(rig.panel->bgWithTexture()->visible());
    // Declared before the token, so the list outlives the observer that writes to it by reference.
    std::vector<std::string> changed;
    const platform::ObserverToken token = platform::NotificationCenter::defaultCenter().observe(
        "trackEffectChanged", nullptr, [&](const platform::Notification& n) { changed.push_back(n.name); });
    // The handler is called directly with an id 1000 off the node's own, so the panel has to
    // compare ids to turn it down.
    rig.panel->SNAudioUnitExtConnected(
        {"SNAudioUnitExtConnected", nullptr, {{"uniqueId", int64_t(rig.node->uniqueId() + 1000)}}});
    EXPECT_TRUE(changed.empty()) << "another unit's notice was taken";
    rig.node->createAudioUnitAsync();
    // The unit is made asynchronously, so the main run loop has to turn until the controller is
    // there and the spinner is gone, for at most ten seconds.
    EXPECT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return rig.panel->auViewController() && !rig.panel->spinner()->visible(); },
        platform::Seconds(10)))
        << "the unit's own notice brought no view";
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return !changed.empty(); }, platform::Seconds(5)));
}

TEST(EffectAUView, AViewWhoseEffectIsGoneIsDetachedOnTheNextUpdate) {
    HostedEffectRig rig;
    rig.panel->showView();
    ASSERT_EQ(rig.overlays.subviews().size(), 2u);
    // The rig still holds the effect, so the object itself lives on. The panel has to notice in
    // update() that its target id leads nowhere.
    rig.scene.services.remove(kUnitTarget);
    rig.panel->update();
    EXPECT_FALSE(rig.panel->auViewController());
    EXPECT_TRUE(rig.overlays.subviews().empty());
}

TEST(EffectAUView, TheRackShowsTheUnitsViewAndHidingTheRackRemovesIt) {
    HostedEffectRig rig;
    platform::OverlayHost& window = platform::OverlayHost::shared();
    // The shared host outlasts a single test, so views left by an earlier one are cleared before
    // the rack uses it.
    window.resetForTesting();
    EffectRackView rack(rig.scene.root());
    platform::post("toggleEffectRack", {{"effectTargetId", int64_t(kUnitTarget)}});
    // Jumps to the end of the opening animation, so the checks below see the rack in its final
    // place.
    rack.rootGroup()->finishAnimations();
    const auto panel = std::dynamic_pointer_cast<EffectAUView>(rack.effectView());
    ASSERT_TRUE(panel) << "the rack has no hosted panel for the unit";
    const auto unitView = test::ViewedUnitRig::unitOf(*rig.node).controller->view();
    EXPECT_TRUE(test::waitFor([&] { return window.contains(unitView.get()) && !unitView->hidden(); }));
    EXPECT_TRUE(rack.supportsFullScreen());
    rack.setFullscreen(true);
    EXPECT_TRUE(panel->fullscreen());
    EXPECT_FLOAT_EQ(
        float(rack.rootGroup()->size().height - GuiConstants::sharedInstance().getSize(296).height),
        panel->getHeight());
    rack.hide();
    EXPECT_FALSE(window.contains(unitView.get()));
    window.resetForTesting();
}

} // namespace
} // namespace tonaro
