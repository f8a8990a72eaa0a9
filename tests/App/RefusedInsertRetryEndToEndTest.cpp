// The headless app with the shipped equaliser chosen for an audio track's insert, its band boosted
// and saved. A start of the equaliser marked as one that took the app down: the project loads
// with the insert in its slot and no unit. The equaliser chosen again from the list on that slot,
// where its row is the selected one, runs it with the slot's saved settings and removes the mark.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "App/AppDelegate.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Sonnery.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Inspector/InsertEffectChooser.h"
#include "View/Inspector/InspectorInserts.h"
#include "View/Inspector/InspectorView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/host/PluginStartMarks.h"
#include "platform/AudioUnit.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/InspectorTestSupport.h"
#include "tests/App/ListPopupSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;
using qrQuarviV12_6_0_140::PluginStartMarks;

constexpr double kLoadSeconds = 60;
constexpr double kStepSeconds = 20;
constexpr auto kSettle = std::chrono::milliseconds(400);
constexpr const char* kEqualiserName = "Quarvi: Eqwell 10 Stereo";
constexpr const char* kRefusalTitle = "Plug-in Error";
/** Band 6's gain in the tree, and of the left channel in the plug-in; +9 dB. */
constexpr uint64_t kGainAddress = 27;
constexpr int kGainLeft = 27;
constexpr float kBoostState = 750;

fs::path shippedFrameworks(const fs::path& home) {
    const fs::path folder = home / "Frameworks";
    fs::copy(TONARO_FRAMEWORKS, folder, fs::copy_options::recursive);
    return folder / QuarviAudioUnit::kShellBundleName;
}

CGPoint middleOf(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/** Keeps the popups with one title that show while it lives. */
class PopupCatcher {
public:
    explicit PopupCatcher(std::string title) {
        PopupController::sharedInstance().setShowHandlerForTesting(
            [title = std::move(title), caught = caught_](const std::shared_ptr<PopupView>& popup, bool) {
                if (!popup || popup->title() != title) return;
                std::lock_guard guard(caught->lock);
                caught->popup = popup;
            });
    }
    ~PopupCatcher() { PopupController::sharedInstance().setShowHandlerForTesting({}); }
    PopupCatcher(const PopupCatcher&) = delete;
    PopupCatcher& operator=(const PopupCatcher&) = delete;
    std::shared_ptr<PopupView> last() const {
        std::lock_guard guard(caught_->lock);
        return caught_->popup;
    }

private:
    struct Caught {
        std::mutex lock;
        std::shared_ptr<PopupView> popup;
    };
    std::shared_ptr<Caught> caught_ = std::make_shared<Caught>();
};

class RefusedInsertRetryScript {
public:
    explicit RefusedInsertRetryScript(AppDelegate&) {}

    std::string run(AppDelegate& delegate) {
        if (!test::waitUntil([&] { return loaded(delegate); }, kLoadSeconds)) return "the app did not finish loading";
        Project& project = Project::sharedInstance();
        if (std::string failure = findAudioTrack(project.song()); !failure.empty()) return failure;
        slot_ = uint8_t(track_->bus()->getEffectCount());
        if (slot_ >= InspectorInserts::kSlotCapacity) return "the audio track's insert slots are full";
        if (std::string failure = chooseEqualiser(delegate); !failure.empty()) return "the first choice: " + failure;
        if (!test::waitUntil([&] { return (effect_ = insertOnSlot()) && effect_->isInitialized(); }, kStepSeconds))
            return "the chosen equaliser did not start";
        auto unit = shellUnit();
        if (!unit) return "the chosen insert runs no shell unit with a tree";
        unit->parameterTree()->parameterWithAddress(kGainAddress)->setValue(kBoostState);
        if (!test::waitUntil([&] { return std::fabs(gainState(*unit) - kBoostState) < 0.5; }, kStepSeconds))
            return "the band was not boosted";
        project.save();

        // The equaliser's start is marked by a process that is gone: the load refuses it.
        const uint32_t subType = effect_->node()->compDesc().componentSubType;
        if (!markAsCrashed(subType)) return "the crashed start could not be marked";
        PopupCatcher refusal(kRefusalTitle);
        if (!project.loadLastProject()) return "the saved project did not load again";
        if (!test::waitUntil(
                [&] {
                    effect_ = insertOnSlot();
                    return !project.loading() && effect_ && effect_->node() && !effect_->isInitialized() &&
                           refusal.last();
                },
                kLoadSeconds))
            return "the loaded project does not hold the refused equaliser and tell it";
        refusal.last()->okBtnTouched();
        if (!test::waitUntil([] { return !PopupController::sharedInstance().isPopupVisible(); }, kStepSeconds))
            return "the refusal's popup did not close";

        // Chosen again on its own slot, where its row is selected.
        if (std::string failure = chooseEqualiser(delegate); !failure.empty()) return "the second choice: " + failure;
        if (!test::waitUntil([&] { return (effect_ = insertOnSlot()) && effect_->isInitialized(); }, kStepSeconds))
            return "the equaliser chosen again on its refused slot did not start";
        if (PluginStartMarks::shared().isMarked(subType)) return "the mark stays after the equaliser was chosen";
        unit = shellUnit();
        if (!unit) return "the restarted insert runs no shell unit with a tree";
        double gain = 0;
        if (!test::waitUntil([&] { return std::fabs((gain = gainState(*unit)) - kBoostState) < 0.5; }, kStepSeconds))
            return "the restarted insert's band gain is at state " + std::to_string(gain) + ", not the saved one";
        return {};
    }

private:
    static bool loaded(AppDelegate& delegate) {
        ViewController* controller = delegate.viewController();
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return false;
        GuiController* gui = controller->guiController();
        return gui && gui->inspectorView() && gui->inspectorView()->sectionInserts();
    }

    std::string findAudioTrack(Song& song) {
        std::lock_guard guard(song.tracksLock());
        for (const auto& track : song.tracks())
            if (dynamic_cast<SoundLane*>(track.get()) && track->bus()) track_ = track;
        if (!track_) return "the song has no audio track";
        trackNumber_ = track_->trackNumber();
        return {};
    }

    /** The writer of the mark starts the plug-in and ends without returning from it. */
    static bool markAsCrashed(uint32_t subType) {
        PluginStartMarks& marks = PluginStartMarks::shared();
        if (const pid_t child = ::fork(); child == 0) {
            marks.begin(subType, kEqualiserName);
            ::_exit(0);
        } else if (child < 0) {
            return false;
        } else {
            int status = 0;
            if (::waitpid(child, &status, 0) != child) return false;
        }
        return marks.isMarked(subType);
    }

    std::shared_ptr<SNEffectAU> insertOnSlot() const {
        const auto track = Project::sharedInstance().song().getTrackNumber(trackNumber_);
        return track && track->bus() ? std::dynamic_pointer_cast<SNEffectAU>(track->bus()->getEffectAtIndex(slot_))
                                     : nullptr;
    }

    std::shared_ptr<QuarviAudioUnit> shellUnit() const {
        auto unit = std::dynamic_pointer_cast<QuarviAudioUnit>(effect_->node()->auAudioUnit());
        return unit && unit->parameterTree() && unit->parameterTree()->parameterWithAddress(kGainAddress) ? unit
                                                                                                         : nullptr;
    }

    static double gainState(QuarviAudioUnit& unit) {
        double state = 0;
        platform::DispatchQueue::main().sync([&] { unit.kernel.m_pluginProxy.GetParamState(kGainLeft, &state); });
        return state;
    }

    /** The track selected, its inserts open, and the equaliser chosen for the slot by touches. */
    std::string chooseEqualiser(AppDelegate& delegate) {
        const auto track = Project::sharedInstance().song().getTrackNumber(trackNumber_);
        if (!track) return "the audio track is gone";
        InspectorView& inspector = *delegate.viewController()->guiController()->inspectorView();
        Project::sharedInstance().song().setSelectedTrack(track);
        if (!test::waitUntil([&] { return inspector.extended() && inspector.rootGroup()->frame().origin.x == 0; },
                             kStepSeconds))
            return "the inspector did not slide out for the audio track";
        InspectorInserts& inserts = *inspector.sectionInserts();
        if (!test::waitUntil([&] { return inserts.track() == track && inserts.visible(); }, kStepSeconds))
            return "the inspector shows no inserts for the audio track";
        std::this_thread::sleep_for(kSettle);
        if (!inserts.extended()) {
            const std::string failure = test::openSection(
                inspector, inserts, [&](CGPoint at) { finger_.tap(at); },
                [](const std::function<bool()>& done) { return test::waitUntil(done, kStepSeconds); });
            if (!failure.empty()) return "the inserts' header: " + failure;
        }
        if (!test::waitUntil([&] { return test::inspectorTakesTaps(inspector); }, kStepSeconds))
            return "the inspector did not come to rest for a tap" + test::inspectorTouchState(inspector);
        const int64_t id = blueprintIdOf(kEqualiserName);
        if (id == 0) return std::string("the app's Audio Unit host lists no ") + kEqualiserName;
        finger_.tap(middleOf(inserts.slotBg(slot_)->getAbsoluteFrame()));
        if (!chooseRow(InsertEffectChooser::kQuarvi)) return "the chooser offered no Quarvi category";
        if (!chooseRow(PWListRow::Id(id))) return "the Quarvi Effects list offered no ten-band equaliser";
        return {};
    }

    static int64_t blueprintIdOf(const std::string& name) {
        SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt();
        if (!host) return 0;
        for (const auto& node : host->getBlueprintNodesOfType(1, false, true))
            if (node && node->name() == name) return int64_t(node->blueprintId());
        return 0;
    }

    bool chooseRow(const PWListRow::Id& id) { return test::chooseListPopupRow(id, finger_, kStepSeconds, kSettle); }

    test::SceneFinger finger_{37};
    std::shared_ptr<TrackTemplate> track_;
    uint16_t trackNumber_ = 0;
    uint8_t slot_ = 0;
    std::shared_ptr<SNEffectAU> effect_;
};

TEST(RefusedInsertRetryEndToEnd, ThePluginChosenAgainOnItsRefusedSlotRunsWithTheSlotsSavedSettings) {
    testing::TempHome home;
    const fs::path dir = home.path();
    EXPECT_EXIT(test::runHeadlessApp(
                    "refused insert retry script",
                    [dir](AppDelegate& delegate) { return RefusedInsertRetryScript(delegate).run(delegate); }, 30,
                    [dir](AppDelegate&) { QuarviAudioUnit::SetShellBundlePath(shippedFrameworks(dir)); }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
