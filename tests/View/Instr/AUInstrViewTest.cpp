/*
 * Drives an instrument panel against a silent test unit whose one view controller the panel
 * fetches and lays over its body. The fixture registers that unit, puts a live node of it on a
 * selected MIDI track and builds panels whose undo saves go into a list. Tests then show, hide,
 * tap or post notices, and read the outcome from the overlay host, the automator, the unit, the
 * logged notices and that list. The controller is static and the automator is shared between
 * tests, so the fixture renews the first and tests that change the automation mode return it to 0.
 */
#include "View/Instr/AUInstrView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "Model/Audio/Automator.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Common/GuiConstants.h"
#include "platform/OverlayHost.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"
#include "tests/View/Instr/InstrTestSupport.h"
#include "tests/support/RefusalsTold.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

using platform::CGRect;
using test::centreOf;

// Registration and the lookup of the live node both use this description; if the two differed, the
// rig would not find the test unit.
constexpr platform::AudioComponentDescription kViewedInstrument{
    platform::kAudioUnitType_MusicDevice, platform::fourCharCode("view"), testing::kTestMaker, 0, 0};

/** A silent instrument that hands out one view controller and counts the requests. */
class ViewedInstrument final : public platform::AUAudioUnit {
public:
    explicit ViewedInstrument(const platform::AudioComponentDescription& d) : AUAudioUnit(d, 0, 1) {}
    // The callback runs before the request returns, on the caller's thread, so a test can look at
    // the panel's controller right after showing it, without waiting.
    void requestViewController(std::function<void(std::shared_ptr<platform::AUViewController>)> done) override {
        ++requests;
        if (done) done(controller);
    }
    // Static because the registered factory builds the unit, leaving the test no instance to
    // configure beforehand. It must be set before a panel is shown, which the fixture's
    // constructor does anew for each test.
    static inline std::shared_ptr<platform::AUViewController> controller;
    static inline std::atomic<int> requests{0};

protected:
    platform::OSStatus internalRender(uint32_t&, const platform::AudioTimeStamp&, uint32_t frames, int64_t,
                                      platform::AudioBufferList& out, std::span<const platform::AURenderEvent>,
                                      const platform::AURenderPullInputBlock*) override {
        for (uint32_t c = 0; c < out.mNumberBuffers; ++c) {
            auto* data = static_cast<float*>(out.mBuffers[c].mData);
            std::fill(data, data + frames, 0.0f);
        }
        return platform::kNoErr;
    }
};

/** The panel's peer ends a release: it asks for a second one from another thread while the
    first one runs, and waits for that call to return. */
class ReleaseWatchingPanel final : public AUInstrView {
public:
    using AUInstrView::AUInstrView;
    /** Set by the test: the next release asks for a second one and counts. */
    std::atomic<bool> watch{false};
    std::atomic<int> releases{0};
    bool secondReturned = false;

protected:
    // The exchange clears the flag before the second call starts, so a release begun by that call
    // could not start a third. The base class's part comes last, which keeps the first release
    // unfinished while the second call runs.
    void viewReleased() override {
        if (watch.load()) ++releases;
        if (watch.exchange(false)) {
            // The three seconds only decide what secondReturned becomes. A future from std::async
            // waits for its call when destroyed, so the other thread is done with this panel
            // before the block ends.
            auto second = std::async(std::launch::async, [this] { unloadView(); });
            secondReturned = second.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
        }
        AUInstrView::viewReleased();
    }
};

class AUInstrViewTest : public test::InstrFixture {
protected:
    // The order matters: the unit is registered before the host is told that its list changed, and
    // only then is a live node asked for. The node goes onto the track's instrument last, so a
    // panel made afterwards finds the selected track already carrying it.
    AUInstrViewTest() {
        platform::AudioComponentRegistry::shared().registerSubclass(
            kViewedInstrument, "Test Units: Viewed", 1,
            [](const platform::AudioComponentDescription& d) { return std::make_shared<ViewedInstrument>(d); });
        ViewedInstrument::controller = std::make_shared<platform::AUViewController>();
        ViewedInstrument::requests = 0;
        units.host->nodeListChanged();
        node = units.liveNode(kViewedInstrument);
        track = selectMidiTrack(Instrument::kAudioUnit);
        track->instr()->setAuNode(node);
    }
    // The template parameter lets a test put in a subclass with the same constructor. The save
    // hook captures the fixture, so the panel must not outlive it; tests keep the panel in a
    // local, which is destroyed first.
    template <typename Panel = AUInstrView> std::unique_ptr<Panel> makePanel() {
        auto panel = std::make_unique<Panel>(pixwell, nullptr, 1, units.root.get(), &overlays);
        panel->setSaveForTesting([this](int32_t type, uint16_t number) {
            std::lock_guard guard(savesLock);
            saves.push_back({type, number});
        });
        panel->setFrame({{0, 0}, {1024, GuiConstants::sharedInstance().getSize(295).height}});
        return panel;
    }
    std::shared_ptr<platform::OverlayView> unitView() const { return ViewedInstrument::controller->view(); }
    // The key under which the tests set and read the track's automation mode: track number 3 gives
    // 300.
    int32_t target() const { return int32_t(track->trackNumber()) * 100; }

    // Hands over the recorded saves and leaves the list empty, so each call covers only what came
    // since the last one. Tests also call it and drop the result, to discard saves made while
    // setting up.
    std::vector<std::pair<int32_t, uint16_t>> takeSaves() {
        std::lock_guard guard(savesLock);
        return std::exchange(saves, {});
    }

    std::mutex savesLock;
    std::vector<std::pair<int32_t, uint16_t>> saves; // guarded by savesLock
    // Members are destroyed from the last one up, so the track and node references are dropped
    // before the overlay host and the rig go.
    testing::HostedUnitRig units;
    platform::OverlayHost overlays;
    std::shared_ptr<SNAudioUnitExtNode> node;
    std::shared_ptr<MidiTrack> track;
};

TEST(AUInstrViewFrame, TheUnitsViewFillsTheBodyOrKeepsTheHighResolutionAspect) {
    struct Case {
        double width, height;
        bool hiDpi;
        double expectedWidth;
    };
    const double scale = 2, screenHeight = 1536;
    // The body is in pixels and the frame in points, two pixels each. A body 2000 wide gives 1000
    // points; with the high resolution flag, the width is held to the 200 point height times the
    // maximum aspect. The 800 by 400 body has an aspect of 2, within the limit, and keeps its full
    // 400 points.
    for (const Case& c : {Case{2000, 400, false, 1000}, Case{2000, 400, true, 200 * double(AUInstrView::kHiDpiMaxAspect)},
                          Case{800, 400, true, 400}}) {
        const CGRect body{{100, 40}, {c.width, c.height}};
        const CGRect frame = AUInstrView::auViewFrame(body, c.height, screenHeight, scale, c.hiDpi);
        EXPECT_NEAR(frame.size.width, c.expectedWidth, 1e-3) << c.width << " " << c.hiDpi;
        EXPECT_DOUBLE_EQ(frame.size.height, c.height / scale);
        // Checked back in pixels: the 2000 wide body starting at 100 has its middle at 1100, and a
        // narrowed view must share it, with equal margins left and right.
        EXPECT_NEAR(frame.origin.x * scale + frame.size.width * scale / 2, 100 + c.width / 2, 1e-3) << "centred";
        // The body's y counts from the bottom of the screen, the frame's from the top. With height
        // 400 this is (1536 - 400 - 40) / 2 = 548 points.
        EXPECT_DOUBLE_EQ(frame.origin.y, (screenHeight - c.height - 40) / scale) << "points from the top";
    }
}

TEST_F(AUInstrViewTest, ShowingLaysTheUnitsViewOverTheBodyOnce) {
    auto panel = makePanel();
    panel->setVisible(true);
    ASSERT_EQ(panel->auViewController(), ViewedInstrument::controller);
    EXPECT_FALSE(panel->unitViewHidden());
    const auto views = overlays.subviews();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0], panel->workaroundView()) << "the helper button lies under the unit's view";
    EXPECT_EQ(views[0]->frame(), (CGRect{{0, 0}, {2, 2}}));
    EXPECT_EQ(views[1], unitView());
    EXPECT_FALSE(unitView()->hidden());
    EXPECT_EQ(unitView()->frame(), panel->getAUViewFrame());
    EXPECT_FALSE(panel->spinner()->visible());
    panel->setVisible(true); // the same controller again
    EXPECT_EQ(overlays.subviews().size(), 2u) << "a controller already shown is not added twice";
    EXPECT_FALSE(units.root->idleAllowed()) << "the engine stays awake while the view is shown";
    panel->unloadView();
}

TEST_F(AUInstrViewTest, ReadAndWriteStepTheAutomationModeWithAnUndoStep) {
    auto panel = makePanel();
    panel->setVisible(true);
    struct Case {
        bool write;
        int32_t before, after;
    };
    // Read turns mode 0 into 1 and either other mode into 0. Write turns 2 into 1 and either other
    // mode into 2, so leaving write mode by its own button keeps reading on.
    for (const Case& c : {Case{false, 0, 1}, Case{false, 1, 0}, Case{false, 2, 0}, Case{true, 2, 1}, Case{true, 0, 2},
                          Case{true, 1, 2}}) {
        Automator::sharedInstance().setMode(c.before, target());
        // Empties the list after the mode is set, so the single save expected below can only come
        // from the tap.
        takeSaves();
        tap(*panel, centreOf((c.write ? panel->btnWrite() : panel->btnRead())->getAbsoluteFrame()));
        EXPECT_EQ(Automator::sharedInstance().getModeForTarget(target()), c.after) << c.write << " from " << c.before;
        EXPECT_EQ(takeSaves(), (std::vector<std::pair<int32_t, uint16_t>>{{39, track->trackNumber()}}));
        // The buttons follow the automator's notice.
        EXPECT_TRUE(test::waitFor([&] {
            return panel->btnRead()->state() == (c.after != 0 ? 1u : 0u) &&
                   panel->btnWrite()->state() == (c.after == 2 ? 1u : 0u);
        }));
    }
    Automator::sharedInstance().setMode(0, target());
    panel->unloadView();
}

TEST_F(AUInstrViewTest, TheEditorButtonOpensTheTracksAutomationAndMenuTapsNeedBothEnds) {
    auto panel = makePanel();
    test::NoticeLog log({"showAutomationEditor", "toggleInstrRack", "toggleInstrBrowser", "toggleInstrAuFullscreen"});
    tap(*panel, centreOf(panel->btnAutomator()->getAbsoluteFrame()));
    // Read before the later taps, whose notices would take the place of this one as the last. The
    // default of -1 tells a missing type from the expected 0.
    const platform::UserInfo info = log.lastInfo();
    EXPECT_EQ(info.intValue("type", -1), 0);
    EXPECT_EQ(info.intValue("target"), target());
    // The touch starts on the close button but ends away from it, so no "toggleInstrRack" may
    // appear in the log compared at the end.
    drag(*panel, centreOf(panel->btnClose()->getAbsoluteFrame()), {600, 100}, 1);
    tap(*panel, centreOf(panel->btnFullscreen()->getAbsoluteFrame()));
    tap(*panel, centreOf(panel->btnBrowser()->getAbsoluteFrame()));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"showAutomationEditor", "toggleInstrAuFullscreen", "toggleInstrBrowser"}));
}

TEST_F(AUInstrViewTest, APopupHidesTheRackOnlyOverAShownViewAndBringsItBack) {
    auto panel = makePanel();
    test::NoticeLog log({"hideInstrRack", "showInstrRack"});
    platform::post("hideAUViewAndRack");
    platform::post("popupClosed");
    EXPECT_TRUE(log.names().empty()) << "no shown view, no popup hiding";
    panel->setVisible(true);
    platform::post("popupClosed");
    EXPECT_TRUE(log.names().empty()) << "a popup closing without a hide does nothing";
    platform::post("hideAUViewAndRack");
    EXPECT_TRUE(panel->closedByPopup());
    // The mark left by the popup has to survive this hide, since the closing notice relies on it
    // to bring the rack back; it is cleared only then.
    panel->setVisible(false); // the rack hides the panel
    platform::post("popupClosed");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"hideInstrRack", "showInstrRack"}));
    EXPECT_FALSE(panel->closedByPopup());
    panel->unloadView();
}

TEST_F(AUInstrViewTest, EditsWhileTheSongIsRebuiltAreRefusedAndTold) {
    auto panel = makePanel();
    panel->setVisible(true);
    const struct {
        const char* what;
        std::function<void()> make;
    } edits[] = {
        {"the write button", [&] { tap(*panel, centreOf(panel->btnWrite()->getAbsoluteFrame())); }},
        {"the unit's own settings saved on hiding",
         [&] {
             // Marks the unit's settings as changed, so that hiding has something to save; without
             // it the empty list of saves would prove nothing.
             node->setParamChangeFlag(true);
             panel->hideView();
         }},
    };
    Project& project = Project::sharedInstance();
    for (const auto& edit : edits) {
        for (const testing::RebuildState& c : testing::kRebuildStates) {
            SCOPED_TRACE(std::string(edit.what) + " " + c.what);
            // Shown anew in each round because the second edit hides the panel. Mode 0 is the
            // start from which a write tap that got through would give 2.
            panel->setVisible(true);
            Automator::sharedInstance().setMode(0, target());
            takeSaves();
            {
                // Lives only for the edit: the block ends the rebuild state before the results are
                // checked.
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                edit.make();
            }
            EXPECT_EQ(Automator::sharedInstance().getModeForTarget(target()), 0);
            EXPECT_TRUE(takeSaves().empty()) << "a step of the song being replaced";
            EXPECT_EQ(testing::refusalsToldAndClosed(), 1u) << "the refused edit is told once";
        }
    }
    panel->unloadView();
}

TEST_F(AUInstrViewTest, HidingSavesAtMostOneUndoStepPerShownPeriodAndLetsTheEngineIdle) {
    auto panel = makePanel();
    panel->setVisible(true);
    node->setParamChangeFlag(true);
    takeSaves();
    panel->hideView();
    // The second hide falls in the same shown period, so the list must still hold one save.
    panel->hideView();
    EXPECT_EQ(takeSaves(), (std::vector<std::pair<int32_t, uint16_t>>{{16, track->trackNumber()}}));
    EXPECT_TRUE(units.root->idleAllowed());

    panel->setVisible(true);
    EXPECT_FALSE(units.root->idleAllowed());
    panel->hideView();
    // The change flag is not raised again in this period, so a save here would mean the earlier
    // change was stored twice.
    EXPECT_TRUE(takeSaves().empty()) << "a period without changes saves nothing";
    panel->unloadView();
}

TEST_F(AUInstrViewTest, FullscreenTellsTheUnitTheLargerSize) {
    auto panel = makePanel();
    panel->setVisible(true);
    panel->setFullscreen(true);
    // Entry 0 is the normal size and entry 1 the fullscreen one; the unit must be told on the way
    // in and again on the way back.
    EXPECT_EQ(node->auAudioUnit()->selectedViewConfiguration(), panel->auViewConfigs()[1]);
    EXPECT_FALSE(panel->auViewConfigs()[1].hostHasController);
    EXPECT_GT(panel->auViewConfigs()[1].height, panel->auViewConfigs()[0].height);
    panel->setFullscreen(false);
    EXPECT_EQ(node->auAudioUnit()->selectedViewConfiguration(), panel->auViewConfigs()[0]);
    panel->unloadView();
}

TEST_F(AUInstrViewTest, ThePresentedControllerHoldsTheUnitsControllerUntilTheRelease) {
    const auto presented = std::make_shared<platform::AUViewController>();
    // Set before the panel is shown, because showing is when the unit's controller gets its
    // parent.
    overlays.setPresentedViewController(presented);
    const std::shared_ptr<platform::AUViewController>& unit = ViewedInstrument::controller;
    auto panel = makePanel();
    panel->setVisible(true);
    EXPECT_EQ(unit->parentViewController(), presented.get());
    panel->setVisible(true);
    EXPECT_EQ(presented->childViewControllers(), std::vector<std::shared_ptr<platform::AUViewController>>{unit})
        << "the controller already held is not adopted twice";
    panel->unloadView();
    EXPECT_EQ(unit->parentViewController(), nullptr);
    EXPECT_TRUE(presented->childViewControllers().empty());

    // The same panel and controller are shown again after a release, now with nothing presented:
    // the view must still reach the overlay host without a parent.
    overlays.setPresentedViewController(nullptr);
    panel->setVisible(true);
    EXPECT_EQ(unit->parentViewController(), nullptr) << "nothing presented, no parent";
    EXPECT_TRUE(overlays.contains(unitView().get()));
    panel->unloadView();
}

TEST_F(AUInstrViewTest, ASecondReleaseWhileOneRunsReturnsAtOnceAndReleasesNothing) {
    auto panel = makePanel<ReleaseWatchingPanel>();
    panel->setVisible(true);
    ASSERT_TRUE(overlays.contains(unitView().get()));
    // Armed only after the view is up, so the release watched is the one the next line starts.
    panel->watch = true;
    panel->unloadView();
    // The thread running the first release writes this plain bool, not the second one, so no lock
    // is needed to read it here.
    EXPECT_TRUE(panel->secondReturned);
    EXPECT_EQ(panel->releases.load(), 1);
    EXPECT_FALSE(overlays.contains(unitView().get()));
    EXPECT_TRUE(overlays.subviews().empty()) << "the helper button goes too";
    EXPECT_FALSE(panel->auViewController());
    panel->setVisible(true);
    EXPECT_TRUE(overlays.contains(unitView().get())) << "the flag is clear again";
    panel->unloadView();
}

} // namespace
} // namespace tonaro
