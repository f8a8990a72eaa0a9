#pragma once
// The shipped equaliser on an insert slot of the song's last audio track, chosen there by touches
// in the inspector's effect chooser, for the end-to-end scripts.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "App/AppDelegate.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWLabel.h"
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
#include "View/Trovary/TrovaryView.h"
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/host/PluginStartMarks.h"
#include "platform/AudioUnit.h"
#include "platform/Dispatch.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/InspectorTestSupport.h"
#include "tests/App/ListPopupSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro::test {

/** The built frameworks folder, the equaliser as it ships, copied into `home`; the shell's path. */
inline std::filesystem::path shippedEqualiserFrameworks(const std::filesystem::path& home) {
    const std::filesystem::path folder = home / "Frameworks";
    std::filesystem::copy(TONARO_FRAMEWORKS, folder, std::filesystem::copy_options::recursive);
    return folder / QuarviAudioUnit::kShellBundleName;
}

/** The headless app, in a home of its own with the equaliser as it ships, runs `script` and
    ends with its result (EXPECT_EXIT: the app runs in a child process). */
inline void expectEqualiserScriptPasses(const char* what, std::function<std::string(AppDelegate&)> script) {
    tonaro::testing::TempHome home;
    const std::filesystem::path dir = home.path();
    EXPECT_EXIT(runHeadlessApp(what, script, 30,
                               [dir](AppDelegate&) {
                                   QuarviAudioUnit::SetShellBundlePath(shippedEqualiserFrameworks(dir));
                               }),
                ::testing::ExitedWithCode(0), "");
}

/** A process that marks a start of the plug-in and aborts inside a call into it, as one that
    the plug-in took down; whether the guard now refuses the plug-in. */
inline bool markAsCrashed(uint32_t subType, const std::string& name) {
    qrQuarviV12_6_0_140::PluginStartMarks& marks = qrQuarviV12_6_0_140::PluginStartMarks::shared();
    const std::filesystem::path folder = marks.folder();
    const pid_t child = ::fork();
    if (child == 0) {
        // Marks of its own: the app's lock may have been held by another thread at the fork.
        qrQuarviV12_6_0_140::PluginStartMarks own(folder);
        const qrQuarviV12_6_0_140::PluginCallScope call(own.begin(subType, name));
        std::abort();
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    return marks.isMarked(subType);
}

/** A tap on the inspector reaches it, as the main thread sees it: the inspector rests, no popup
    or running mixdown takes touches, and the media browser, which takes every touch until it has
    seen a mixdown end, has let go. */
inline bool waitForTapsOnTheInspector(const GuiController& gui, double seconds) {
    return waitUntil(
        [&] {
            return onMain([&] {
                return inspectorTakesTaps(*gui.inspectorView()) && !gui.trovaryView()->exclusiveTouch();
            });
        },
        seconds);
}

/** The inserts' section is open and rests: the inspector does not move and the slot's frame
    stays where it is over a turn of the main thread. */
inline bool waitForTheInsertsLaidOut(const InspectorView& inspector, const InspectorInserts& inserts,
                                     uint8_t slot, double seconds) {
    const auto frameAtRest = [&] {
        return onMain([&] {
            const bool rests = inserts.extended() && inspectorAtRest(inspector);
            return rests ? std::optional(inserts.slotBg(slot)->getAbsoluteFrame()) : std::nullopt;
        });
    };
    return waitUntil(
        [&] {
            const std::optional<platform::CGRect> before = frameAtRest();
            return before && frameAtRest() == before;
        },
        seconds);
}

/** The slot names the effect it holds, as the inserts' update shows it on the main thread. */
inline bool waitForTheSlotShown(const InspectorInserts& inserts, uint8_t slot, double seconds) {
    return waitUntil(
        [&] {
            return onMain([&] {
                const PWLabel& name = *inserts.nameLabel(slot);
                return name.visible() && !name.getText().empty();
            });
        },
        seconds);
}

/** Every change the plug-in told has reached the unit's parameter tree (they arrive from a
    queue of their own). */
inline bool treeHeardThePlugin(const QuarviAudioUnit& unit) {
    const AutomationData& data = unit.automationData();
    if (!unit.parameterTree()) return false;
    for (const auto& parameter : unit.parameterTree()->allParameters()) {
        const auto address = std::size_t(parameter->address());
        if (address < data.parameterCount() && parameter->value() != data.vControlValue[address].load())
            return false;
    }
    return true;
}

/** Keeps the last popup with one title shown while it lives, and counts them. */
class PopupCatcher {
public:
    explicit PopupCatcher(std::string title) {
        PopupController::sharedInstance().setShowHandlerForTesting(
            [title = std::move(title), caught = caught_](const std::shared_ptr<PopupView>& popup, bool) {
                if (!popup || popup->title() != title) return;
                std::lock_guard guard(caught->lock);
                caught->popup = popup;
                ++caught->count;
            });
    }
    ~PopupCatcher() { PopupController::sharedInstance().setShowHandlerForTesting({}); }
    PopupCatcher(const PopupCatcher&) = delete;
    PopupCatcher& operator=(const PopupCatcher&) = delete;
    std::shared_ptr<PopupView> last() const {
        std::lock_guard guard(caught_->lock);
        return caught_->popup;
    }
    int count() const {
        std::lock_guard guard(caught_->lock);
        return caught_->count;
    }

private:
    struct Caught {
        std::mutex lock;
        std::shared_ptr<PopupView> popup;
        int count = 0;
    };
    std::shared_ptr<Caught> caught_ = std::make_shared<Caught>();
};

class EqualiserSlot {
public:
    static constexpr double kLoadSeconds = 60;
    static constexpr double kStepSeconds = 20;
    static constexpr const char* kName = "Quarvi: Eqwell 10 Stereo";
    /** Band 6's gain in the tree and of the left channel in the plug-in; state 750 is +9 dB. */
    static constexpr uint64_t kGainAddress = 27;
    static constexpr int kGainLeft = 27;
    static constexpr float kBoostState = 750;

    /** The app loaded; the song's last audio track and its first empty slot taken. */
    std::string prepare(AppDelegate& delegate) {
        if (!waitUntil([&] { return loaded(delegate); }, kLoadSeconds))
            return "the app did not finish loading";
        Song& song = Project::sharedInstance().song();
        std::shared_ptr<TrackTemplate> track;
        {
            std::lock_guard guard(song.tracksLock());
            for (const auto& t : song.tracks())
                if (dynamic_cast<SoundLane*>(t.get()) && t->bus()) track = t;
        }
        if (!track) return "the song has no audio track";
        trackNumber_ = track->trackNumber();
        slot_ = uint8_t(track->bus()->getEffectCount());
        if (slot_ >= InspectorInserts::kSlotCapacity) return "the audio track's insert slots are full";
        return {};
    }

    /** The track selected, its inserts open, and the equaliser chosen for the slot by touches. */
    std::string choose(AppDelegate& delegate) {
        if (std::string failure = showInserts(delegate); !failure.empty()) return failure;
        const int64_t id = blueprintId();
        if (id == 0) return std::string("the app's Audio Unit host lists no ") + kName;
        InspectorInserts& inserts = *delegate.viewController()->guiController()->inspectorView()->sectionInserts();
        const platform::CGRect slot = inserts.slotBg(slot_)->getAbsoluteFrame();
        finger_.tap({slot.origin.x + slot.size.width / 2, slot.origin.y + slot.size.height / 2});
        if (!chooseRow(InsertEffectChooser::kQuarvi)) return "the chooser offered no Quarvi category";
        if (!chooseRow(PWListRow::Id(id))) return "the Quarvi Effects list offered no ten-band equaliser";
        return {};
    }

    /** The track selected and its inserts open, at rest for a tap. */
    std::string showInserts(AppDelegate& delegate) {
        const auto track = Project::sharedInstance().song().getTrackNumber(trackNumber_);
        if (!track) return "the audio track is gone";
        InspectorView& inspector = *delegate.viewController()->guiController()->inspectorView();
        Project::sharedInstance().song().setSelectedTrack(track);
        if (!waitUntil([&] { return inspector.extended() && inspector.rootGroup()->frame().origin.x == 0; },
                       kStepSeconds))
            return "the inspector did not slide out for the audio track";
        InspectorInserts& inserts = *inspector.sectionInserts();
        if (!waitUntil([&] { return inserts.track() == track && inserts.visible(); }, kStepSeconds))
            return "the inspector shows no inserts for the audio track";
        if (!waitForTapsOnTheInspector(*delegate.viewController()->guiController(), kStepSeconds))
            return "the inspector did not come to rest for a tap" + inspectorTouchState(inspector);
        if (!inserts.extended()) {
            const std::string failure = openSection(
                inspector, inserts, [&](platform::CGPoint at) { finger_.tap(at); },
                [](const std::function<bool()>& done) { return waitUntil(done, kStepSeconds); });
            if (!failure.empty()) return "the inserts' header: " + failure;
        }
        if (!waitUntil([&] { return inspectorTakesTaps(inspector); }, kStepSeconds))
            return "the inspector did not come to rest for a tap" + inspectorTouchState(inspector);
        return {};
    }

    /** The slot's edit button tapped. */
    void tapEditButton(AppDelegate& delegate) {
        InspectorInserts& inserts = *delegate.viewController()->guiController()->inspectorView()->sectionInserts();
        const platform::CGRect edit = inserts.btnEdit(slot_)->getAbsoluteFrame();
        finger_.tap({edit.origin.x + edit.size.width / 2, edit.origin.y + edit.size.height / 2});
    }

    uint8_t slot() const { return slot_; }

    /** The insert on the slot of the song now loaded; null when it holds no hosted unit. */
    std::shared_ptr<SNEffectAU> insert() const {
        const auto track = Project::sharedInstance().song().getTrackNumber(trackNumber_);
        return track && track->bus()
                   ? std::dynamic_pointer_cast<SNEffectAU>(track->bus()->getEffectAtIndex(slot_))
                   : nullptr;
    }

    /** The slot's running shell unit with its band's gain in the tree, once it runs; null when it
        does not within a step. */
    std::shared_ptr<QuarviAudioUnit> awaitUnit() const {
        std::shared_ptr<QuarviAudioUnit> unit;
        waitUntil(
            [&] {
                const auto effect = insert();
                unit = effect && effect->node() && !Project::sharedInstance().loading()
                           ? std::dynamic_pointer_cast<QuarviAudioUnit>(effect->node()->auAudioUnit())
                           : nullptr;
                return unit && unit->parameterTree() &&
                       unit->parameterTree()->parameterWithAddress(kGainAddress);
            },
            kLoadSeconds);
        return unit && unit->parameterTree() && unit->parameterTree()->parameterWithAddress(kGainAddress)
                   ? unit
                   : nullptr;
    }

    /** The `saved` project loaded again after another one, with the start of the equaliser of
        component `subType` marked as one that took the app down: the insert is refused, the
        refusal's popup shown and closed. An error text, empty when so. */
    std::string loadRefused(const std::string& saved, uint32_t subType) const {
        Project& project = Project::sharedInstance();
        if (!project.loadDefaultTemplate()) return "the other project did not load";
        const std::filesystem::path mark = qrQuarviV12_6_0_140::PluginStartMarks::shared().markFile(subType);
        if (!waitUntil([&] { return !project.loading() && !std::filesystem::exists(mark); }, kLoadSeconds))
            return "the equaliser's units stayed after another project was loaded";
        if (!markAsCrashed(subType, kName)) return "the crashed start could not be marked";
        PopupCatcher refusal("Plug-in Error");
        if (!project.load(saved)) return "the saved project did not load again";
        if (!waitUntil(
                [&] {
                    const auto effect = insert();
                    return !project.loading() && effect && effect->node() && !effect->isInitialized() &&
                           refusal.last();
                },
                kLoadSeconds))
            return "the loaded project does not hold the refused equaliser and tell it";
        refusal.last()->okBtnTouched();
        // Looked at on the main thread once the load's jobs have run: a popup a job asked for is
        // shown there, after the ask, and would take the next tap.
        if (!waitUntil(
                [] {
                    return platform::globalQueuesIdleForTesting() &&
                           onMain([] { return !PopupController::sharedInstance().isPopupVisible(); });
                },
                kStepSeconds))
            return "the refusal's popup did not close";
        return {};
    }

    /** Every parameter's state, read from the plug-in. */
    static std::vector<double> states(QuarviAudioUnit& unit) {
        std::vector<double> values;
        platform::DispatchQueue::main().sync([&] {
            auto& proxy = unit.kernel.m_pluginProxy;
            const unsigned long count = proxy.GetPluginInstance()->m_algorithm->GetNumParams();
            for (unsigned long i = 0; i < count; ++i) {
                double value = 0;
                proxy.GetParamState(int(i), &value);
                values.push_back(value);
            }
        });
        return values;
    }

    static double gainState(QuarviAudioUnit& unit) {
        double state = 0;
        platform::DispatchQueue::main().sync(
            [&] { unit.kernel.m_pluginProxy.GetParamState(kGainLeft, &state); });
        return state;
    }

    static int64_t blueprintId() {
        SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt();
        if (!host) return 0;
        for (const auto& node : host->getBlueprintNodesOfType(1, false, true))
            if (node && node->name() == kName) return int64_t(node->blueprintId());
        return 0;
    }

private:
    static bool loaded(AppDelegate& delegate) {
        ViewController* controller = delegate.viewController();
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return false;
        GuiController* gui = controller->guiController();
        return gui && gui->inspectorView() && gui->inspectorView()->sectionInserts();
    }

    /** The row tapped once the chooser shows it laid out and at rest. */
    bool chooseRow(const PWListRow::Id& id) { return chooseListPopupRow(id, finger_, kStepSeconds); }

    SceneFinger finger_{37};
    uint16_t trackNumber_ = 0;
    uint8_t slot_ = 0;
};

} // namespace tonaro::test
