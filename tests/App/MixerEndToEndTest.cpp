// The headless app driven by touches: the menu bar opens the mixer, a fader drag sets a
// track's gain by the fader law in one undo step that the undo button takes back, and an
// effect chosen for an empty insert slot goes on the track's bus.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Inspector/InsertEffectChooser.h"
#include "View/Inspector/InspectorInserts.h"
#include "View/MenuBars/MenuBarView.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/Mixer/ChannelView.h"
#include "View/Mixer/MixerInsertsView.h"
#include "View/Mixer/MixerView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupListView.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/ListPopupSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;

constexpr auto kStepPause = test::SceneFinger::kStepPause;
constexpr double kLoadTimeoutSeconds = 60;
constexpr double kStepTimeoutSeconds = 10;
constexpr double kQuitTimeoutSeconds = 30;
constexpr int kDragSteps = 8;
constexpr double kFaderTravel = 0.2;
constexpr uint32_t kBlock = 1024;
constexpr int kBlocks = 64; // longer than the delay's time
constexpr uint64_t kFinger = 1;

template <typename Done> bool waitFor(Done done, double seconds = kStepTimeoutSeconds) {
    return test::waitUntil(done, seconds);
}

CGPoint centreOf(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/** What a bus with `effects` makes of a decaying click, block after block. */
std::vector<float> renderThrough(const SNBus* effects) {
    SNBus bus;
    bus.allocateBufferForLength(kBlock);
    if (effects) bus.copyEffectsFromBus(effects);
    std::vector<float> out;
    std::vector<float> in(kBlock), left(kBlock);
    for (int block = 0; block < kBlocks; ++block) {
        for (uint32_t i = 0; i < kBlock; ++i)
            in[i] = block == 0 ? float(std::exp(-double(i) / 64) * std::sin(0.05 * i)) : 0.0f;
        bus.clearBuffer();
        bus.addStereoBuffer(in.data(), in.data(), kBlock, 1.0f);
        bus.render(kBlock);
        bus.copyBufferChannel(0, left.data(), kBlock);
        out.insert(out.end(), left.begin(), left.end());
    }
    return out;
}

/** The mixer's gestures played on the running app with one finger. */
class MixerScript {
public:
    explicit MixerScript(AppDelegate& delegate) : delegate_(delegate) {}

    std::string run() {
        if (!waitFor([this] { return loaded(); }, kLoadTimeoutSeconds))
            return "the app did not finish loading";
        GuiController& gui = *delegate_.viewController()->guiController();
        MixerView* mixer = gui.mixerView();
        if (!mixer) return "the GUI controller made no mixer";
        auto& menuBar = dynamic_cast<MenuBarView&>(*gui.menuBarView());
        auto& toolBar = dynamic_cast<ToolBarView&>(*gui.toolBarView());
        Project& project = Project::sharedInstance();
        Song& song = project.song();

        // The menu bar's mixer button opens the mixer.
        tap(centreOf(absolute(*menuBar.btnMixer())));
        if (!waitFor([&] { return mixer->visible() && mixer->rootGroup()->frame().origin.y == 0; }))
            return "the mixer button did not bring the mixer up";
        if (!waitFor([&] { return !mixer->channels().empty(); })) return "the mixer shows no track strip";
        if (!waitForRest(*mixer)) return "the mixer did not come to rest";
        std::shared_ptr<ChannelView> strip = mixer->channels().front();
        std::shared_ptr<TrackTemplate> track = strip->track();
        if (!track || !track->bus()) return "the first strip has no track with a bus";
        if (track != song.getTrackNumber(1)) return "the first strip does not show track 1";

        // A fader drag sets the gain by the fader law and records one undo step.
        const float before = track->bus()->gain();
        PWSlider& fader = *strip->volumeSlider();
        const CGPoint handle = plus(stripOrigin(*mixer, *strip), fader.getCenterOfHandle());
        const double travel = kFaderTravel * fader.frame().size.height;
        const uint32_t undoBefore = project.undoManager().cursor();
        drag(handle, {handle.x, handle.y - travel});
        const double expected =
            ChannelView::kMaxGain *
            std::pow(std::max(0.0, ChannelView::faderPositionForGain(before) - kFaderTravel), 4);
        if (!waitFor([&] { return project.undoManager().cursor() > undoBefore; }))
            return "the drag saved no undo step";
        if (!test::waitForTheTouchesAnswered(delegate_, kStepTimeoutSeconds)) return "the drag's work did not end";
        const float dragged = track->bus()->gain();
        if (std::fabs(dragged - expected) > 0.02 + 0.05 * expected)
            return "the dragged gain " + std::to_string(dragged) + " is not the law's " +
                   std::to_string(expected);
        if (project.undoManager().cursor() != undoBefore + 1) return "the drag saved more than one undo step";

        // The undo button brings the gain back; the undo loads the song again, so the track
        // and its strip are new ones. A disabled button takes no tap: the toolbar shows the
        // drag's step a moment after it is saved.
        if (!waitFor([&] { return toolBar.btnUndo()->state() != ToolBarView::kDisabled; }))
            return "the undo button stayed disabled after the drag's step";
        tap(centreOf(absolute(*toolBar.btnUndo())));
        const auto restored = [&] {
            const std::shared_ptr<TrackTemplate> now = song.getTrackNumber(1);
            return now && now->bus() && std::fabs(now->bus()->gain() - before) < 1e-4;
        };
        if (!waitFor(restored)) return "the undo did not restore the gain";
        toolBar.waitForCommands();
        if (!test::waitForTheSongRebuilt()) return "the undo did not end";
        track = song.getTrackNumber(1);
        if (!waitFor(
                [&] { return !mixer->channels().empty() && mixer->channels().front()->track() == track; }))
            return "the mixer did not show the restored track";
        strip = mixer->channels().front();
        if (!waitForRest(*mixer)) return "the mixer did not come to rest after the undo";

        // An effect chosen for the first empty insert slot goes on the track's bus.
        const uint32_t effectsBefore = track->bus()->getEffectCount();
        if (effectsBefore >= InspectorInserts::kSlotCapacity) return "the track's insert slots are full";
        const uint8_t slot = uint8_t(effectsBefore);
        const std::vector<float> dry = renderThrough(track->bus().get());
        const uint32_t undoBeforeEffect = project.undoManager().cursor();
        tap(centreOf(plusRect(stripOrigin(*mixer, *strip), strip->btnEffect()->frame())));
        MixerInsertsView& panel = *mixer->trackInserts();
        if (!waitFor([&] { return panel.visible() && panel.track() == track; }))
            return "the inserts button opened no insert panel";
        if (!waitForRest(*mixer) || !waitForRest(panel)) return "the insert panel did not come to rest";
        tap(centreOf(absolute(*panel.slotBg(slot))));
        if (!chooseRow(InsertEffectChooser::kInternal))
            return "the chooser's categories did not open the built-in list";
        if (!chooseRow("SNDelay")) return "the built-in list did not take the choice";
        if (!waitFor([&] { return track->bus()->getEffectCount() == effectsBefore + 1; }))
            return "no effect went on the track's bus";
        if (!waitFor([&] { return project.undoManager().cursor() > undoBeforeEffect; }))
            return "the chosen effect saved no undo step";
        if (!test::waitForTheTouchesAnswered(delegate_, kStepTimeoutSeconds)) return "the choice's work did not end";
        if (project.undoManager().cursor() != undoBeforeEffect + 1)
            return "the chosen effect is more than one undo step";
        const std::vector<float> wet = renderThrough(track->bus().get());
        double difference = 0;
        for (size_t i = 0; i < dry.size(); ++i)
            difference = std::max(difference, double(std::fabs(wet[i] - dry[i])));
        if (difference < 1e-3)
            return "the bus renders the same with the effect (" + std::to_string(difference) + ", " +
                   (track->bus()->getEffectAtIndex(slot)->enabled() ? "enabled" : "disabled") + ")";
        return {};
    }

private:
    bool loaded() const {
        ViewController* controller = delegate_.viewController();
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return false;
        GuiController* gui = controller->guiController();
        return gui && gui->mixerView() && gui->menuBarView() && gui->toolBarView();
    }

    bool chooseRow(const std::string& id) {
        return test::chooseListPopupRow(id, finger_, kStepTimeoutSeconds);
    }

    /** Waits until the view neither slides nor scrolls, asked on the main thread, which lays it out. */
    static bool waitForRest(const ViewTemplate& view) {
        return waitFor([&] { return test::onMain([&] { return !view.rootGroup()->areAnimationsActive(); }); });
    }

    static CGPoint plus(CGPoint a, CGPoint b) { return {a.x + b.x, a.y + b.y}; }
    static CGRect plusRect(CGPoint a, CGRect r) { return {plus(a, r.origin), r.size}; }
    static CGRect absolute(PWNode& node) { return node.getAbsoluteFrame(); }
    /** The strip's origin on the screen. */
    static CGPoint stripOrigin(const MixerView& mixer, const ChannelView& strip) {
        return plus(plus(mixer.rootGroup()->frame().origin, mixer.groupChannels()->frame().origin),
                    strip.rootGroup()->frame().origin);
    }
    void tap(CGPoint scene) const { finger_.tap(scene); }
    void drag(CGPoint from, CGPoint to) const { finger_.drag(from, to); }

    AppDelegate& delegate_;
    test::SceneFinger finger_{kFinger, kStepPause, kDragSteps};
};

TEST(MixerEndToEnd, TheMenuBarOpensTheMixerWhoseFaderAndInsertSlotChangeTheTrackInOneUndoStepEach) {
    testing::TempHome home;
    EXPECT_EXIT(test::runHeadlessApp(
                    "mixer script", [](AppDelegate& delegate) { return MixerScript(delegate).run(); },
                    kQuitTimeoutSeconds),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
