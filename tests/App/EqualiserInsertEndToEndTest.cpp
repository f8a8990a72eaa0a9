// The headless app with a noise loop on an audio track: the ten-band stereo equaliser, chosen
// for the track's first empty insert from the inspector's "Quarvi Effects" list by injected touches,
// runs in the shell's audio unit; one band boosted through the unit's parameter tree makes the
// mixdown louder at that band by the band's gain and leaves it as it was far from it, sample for
// sample as the project loaded again renders it; with the insert bypassed the mixdown equals the
// one made without it; saved and loaded again, the insert comes back with the same parameter
// states in both setups, the active setup, skin and MIDI attachment, and its graph the same
// curve. A project whose stored state of the insert is damaged
// loads with the insert at its defaults, tells the user once, and keeps the damaged bytes through
// automatic and undo-step saves until the user changes the insert. With the insert's editor open,
// a gesture in it is one undo step that undo and redo step through, a save made with the editor
// still open keeps the edit, and a gesture made while playing in write mode fills a lane of the
// band's gain that plays back; a lane boosting the band is heard in the mixdown. The equaliser
// is the one that ships.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Audio/AutomationLane.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNAudioUnitStateArchive.h"
#include "Sonnery/Sonnery.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Effects/EffectAUView.h"
#include "View/Effects/EffectRackView.h"
#include "View/Effects/EffectTemplateView.h"
#include "View/Inspector/InsertEffectChooser.h"
#include "View/Inspector/InspectorInserts.h"
#include "View/Inspector/InspectorView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "platform/AudioUnit.h"
#include "quarvilib/controls/graph/ZCDrawGraph_Areas.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/App/EffectEndToEndSupport.h"
#include "tests/App/EqualiserSlotSupport.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/InspectorTestSupport.h"
#include "tests/App/ListPopupSupport.h"
#include "tests/App/MixdownAnalysis.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;
using qrQuarviV12_6_0_140::cALGORITHM;
using qrQuarviV12_6_0_140::ZCDrawGraph_GradientPipe;
using qrQuarviV12_6_0_140::ZCPluginInstanceProxy;
using qrQuarviV12_6_0_140::ZCPoint2D;

constexpr double kLoadSeconds = 60;
constexpr double kStepSeconds = 20;
/** The list popups' pause for their opening before a row is tapped. */
constexpr auto kSettle = std::chrono::milliseconds(400);
constexpr const char* kEqualiserName = "Quarvi: Eqwell 10 Stereo";
/** Band 6 of ten sits at 1 kHz; its gain of -18 to +18 dB lies on the states 0 to 1000, its Q
    of 0.1 to 20 logarithmically (696: Q 4). */
constexpr float kBoostState = 750;
constexpr double kBoostDb = 9;
constexpr float kNarrowState = 696;
/** Setup B's band cut by 9 dB. */
constexpr float kCutState = 250;
/** The band's gain at 0 dB. */
constexpr float kFlatState = 500;
constexpr unsigned kSetupA = qrQuarviV12_6_0_140::MakeFourCC("setA");
constexpr unsigned kSetupB = qrQuarviV12_6_0_140::MakeFourCC("setB");
/** The equaliser's parameter that picks its "Classic" skin (state 1). */
constexpr unsigned kClassicSkinParam = 119;
/** The editor's control of the band's gain (after the graph and five bands of six controls, the
    band's tab, on and type) and the CC it follows. */
constexpr int kGainControl = 34;
constexpr int kAttachedController = 74;
constexpr const char* kDamagedTitle = "Plug-in Settings Damaged";
/** Probe frequencies: the band, and far below and above it. */
constexpr double kProbes[] = {1000, 100, 10000};
constexpr double kToleranceDb = 0.5;

/** The tree addresses of band 6's gain and Q: five controls a band (on, type, gain, frequency, Q). */
constexpr uint64_t kGainAddress = 27;
constexpr uint64_t kQAddress = 29;
/** Band 6's gain of each channel. */
constexpr unsigned long kGainLeft = 27;
constexpr unsigned long kGainRight = 77;

/** The built frameworks folder, the equaliser as it ships, copied into `home`. */
fs::path shippedFrameworks(const fs::path& home) {
    const fs::path folder = home / "Frameworks";
    fs::copy(TONARO_FRAMEWORKS, folder, fs::copy_options::recursive);
    return folder / QuarviAudioUnit::kShellBundleName;
}

CGPoint middleOf(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

std::string levelsText(const std::vector<double>& gains) {
    return test::gainsText(kProbes, gains, 2);
}

std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool fileHolds(const fs::path& path, const std::vector<uint8_t>& bytes) {
    const std::vector<uint8_t> file = fileBytes(path);
    return std::search(file.begin(), file.end(), bytes.begin(), bytes.end()) != file.end();
}

/** Counts the popups with one title while it lives. */
class PopupCounter {
public:
    explicit PopupCounter(std::string title) {
        PopupController::sharedInstance().setShowHandlerForTesting(
            [title = std::move(title), count = count_](const std::shared_ptr<PopupView>& popup, bool) {
                if (popup && popup->title() == title) ++*count;
            });
    }
    ~PopupCounter() { PopupController::sharedInstance().setShowHandlerForTesting({}); }
    PopupCounter(const PopupCounter&) = delete;
    PopupCounter& operator=(const PopupCounter&) = delete;
    int count() const { return count_->load(); }

private:
    std::shared_ptr<std::atomic<int>> count_ = std::make_shared<std::atomic<int>>(0);
};

class EqualiserInsertScript {
public:
    EqualiserInsertScript(AppDelegate&, fs::path home) : home_(std::move(home)) {}

    std::string run(AppDelegate& delegate) {
        if (std::string failure = prepare(delegate); !failure.empty()) return failure;
        Project& project = Project::sharedInstance();
        const std::vector<double> flat = spectrum("flat.wav");
        if (std::string failure = insert(delegate); !failure.empty()) return failure;
        QuarviAudioUnit& unit = *unit_;
        platform::AUParameter* gain = unit.parameterTree()->parameterWithAddress(kGainAddress);
        platform::AUParameter* q = unit.parameterTree()->parameterWithAddress(kQAddress);

        // Flat at its defaults, then the band boosted through the tree.
        const std::vector<double> inserted = test::gainsOver(flat, spectrum("inserted.wav"));
        if (!within(inserted, {0, 0, 0})) return "the inserted equaliser at its defaults: " + levelsText(inserted);
        q->setValue(kNarrowState);
        gain->setValue(kBoostState);
        const std::vector<double> boosted = test::gainsOver(flat, spectrum("boosted.wav"));
        if (!within(boosted, {kBoostDb, 0, 0})) return "the boosted band's mixdown: " + levelsText(boosted);

        // Bypassed, the insert passes the noise unchanged.
        EffectMediator::setEffect(effect_.get(), false);
        const std::vector<double> bypassed = test::gainsOver(flat, spectrum("bypassed.wav"));
        if (!within(bypassed, {0, 0, 0})) return "the bypassed insert's mixdown: " + levelsText(bypassed);
        EffectMediator::setEffect(effect_.get(), true);

        // The skin and a MIDI controller of the gain are set through the plug-in's own calls;
        // setup B starts as a copy and cuts the band.
        ZCPluginInstanceProxy& proxy = unit.kernel.m_pluginProxy;
        qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* chain = nullptr;
        onGuiThread([&] {
            proxy.UpdatePar(kClassicSkinParam, 1, &chain);
            proxy.SetMIDIControlID(kGainControl, kAttachedController);
            proxy.CopySetup();
        });
        if (!switchSetup(unit, kSetupB)) return "the tree did not hear setup B";
        if (chain) return "the skin parameter asked for a coefficient update";
        gain->setValue(kCutState);
        const UnitState saved = stateOf(unit);
        if (saved.setup != kSetupB) return "the unit did not switch to setup B";
        if (saved.controller != kAttachedController)
            return "the band's gain follows controller " + std::to_string(saved.controller);
        if (std::all_of(saved.curve.begin(), saved.curve.end(),
                        [&](const Point& p) { return p.v == saved.curve[0].v; }))
            return "the graph draws no curve with the cut band";
        if (!switchSetup(unit, kSetupA)) return "the tree did not hear setup A";
        const UnitState savedA = stateOf(unit);
        if (!switchSetup(unit, kSetupB)) return "the tree did not hear setup B again";
        if (savedA.states == saved.states) return "setups A and B hold the same states";

        // Saved and loaded again, the insert comes back the same.
        project.save();
        if (!project.loadLastProject()) return "the saved project did not load again";
        if (std::string failure = awaitReloadedInsert(); !failure.empty()) return failure;
        QuarviAudioUnit& again = *unit_;
        std::string difference;
        if (!test::waitUntil([&] { return (difference = differenceOf(stateOf(again), saved)).empty(); },
                             kStepSeconds))
            return "the reloaded insert differs from the saved one: " + difference;
        if (!switchSetup(again, kSetupA)) return "the reloaded unit's tree did not hear setup A";
        const std::vector<double> reloadedA = test::gainsOver(flat, spectrum("reloaded A.wav"));
        if (!within(reloadedA, {kBoostDb, 0, 0}))
            return "the reloaded setup A's mixdown: " + levelsText(reloadedA);
        // The band boosted while nothing rendered is at its target from the mixdown's first
        // sample on, as in the project loaded afresh.
        double rate = 0;
        if (test::readLeftChannel(home_ / "boosted.wav", rate) != test::readLeftChannel(home_ / "reloaded A.wav", rate))
            return "the mixdown after the band was boosted at rest differs from the reloaded project's";
        if (!test::waitUntil([&] { return (difference = differenceOf(stateOf(again), savedA)).empty(); },
                             kStepSeconds))
            return "the reloaded insert's setup A differs from the saved one: " + difference;
        std::fprintf(stderr, "equaliser insert: boosted %s; bypassed %s\n", levelsText(boosted).c_str(),
                     levelsText(bypassed).c_str());
        return {};
    }

    /** The boosted band mixed down at rest, right after the song played through it, and while it
        plays: the same file each time (the filter starts from rest). */
    std::string runMixdownsAfterPlayback(AppDelegate& delegate) {
        if (std::string failure = prepare(delegate); !failure.empty()) return failure;
        if (std::string failure = insert(delegate); !failure.empty()) return failure;
        unit_->parameterTree()->parameterWithAddress(kQAddress)->setValue(kNarrowState);
        unit_->parameterTree()->parameterWithAddress(kGainAddress)->setValue(kBoostState);
        Song& song = Project::sharedInstance().song();
        const auto mixedDown = [&](const char* name) {
            const fs::path path = home_ / name;
            test::mixdownRange(path, 0, song.ticksPerBar());
            double rate = 0;
            return test::readLeftChannel(path, rate);
        };
        const std::vector<float> rest = mixedDown("at rest.wav");
        if (rest.empty()) return "the mixdown at rest wrote no sound";
        Sequencer& sequencer = Sequencer::sharedInstance();
        const auto playIntoTheSong = [&] {
            song.setCursor(0);
            sequencer.setPlaying(true);
            return test::waitUntil([&] { return sequencer.playing() && song.cursor() > song.ticksPerBar() / 4; },
                                   kStepSeconds);
        };
        if (!playIntoTheSong()) return "the song did not play";
        sequencer.setPlaying(false);
        if (!test::waitUntil([&] { return !sequencer.playing(); }, kStepSeconds)) return "the song did not stop";
        if (mixedDown("after a stop.wav") != rest) return "the mixdown right after a stop differs from the one at rest";
        if (!playIntoTheSong()) return "the song did not play again";
        if (mixedDown("while playing.wav") != rest) return "the mixdown started while playing differs from the one at rest";
        return {};
    }

    /** The insert's stored state damaged in the project file, then loaded, saved and changed. */
    std::string runWithDamagedState(AppDelegate& delegate) {
        if (std::string failure = prepare(delegate); !failure.empty()) return failure;
        Project& project = Project::sharedInstance();
        if (std::string failure = insert(delegate); !failure.empty()) return failure;
        const UnitState defaults = stateOf(*unit_);
        unit_->parameterTree()->parameterWithAddress(kGainAddress)->setValue(kBoostState);
        project.save();

        // The state's bytes in the file lose their format's mark, so nothing of them can be read.
        const fs::path file = FileManager::sharedInstance().getProjectFilePath(project.projectFileName());
        const std::vector<uint8_t> stored = effect_->node()->saveState(true);
        std::vector<uint8_t> bytes = fileBytes(file);
        const auto at = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
        if (stored.size() < 8 || at == bytes.end())
            return "the project file does not hold the insert's state";
        std::vector<uint8_t> damaged = stored;
        std::fill_n(damaged.begin(), 8, uint8_t('#'));
        std::copy(damaged.begin(), damaged.end(), at);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (SNAudioUnitStateArchive::unarchive(damaged)) return "the damaged state can still be read";

        PopupCounter told(kDamagedTitle);
        if (!project.loadLastProject()) return "the project with the damaged state did not load";
        if (std::string failure = awaitReloadedInsert(); !failure.empty()) return failure;
        const std::shared_ptr<SNAudioUnitExtNode> node = effect_->node();
        if (!node->keepsUnreadableState()) return "the loaded insert does not keep its damaged state";
        std::string difference;
        if (!test::waitUntil([&] { return (difference = differenceOf(stateOf(*unit_), defaults)).empty(); },
                             kStepSeconds))
            return "the insert with the damaged state does not run at its defaults: " + difference;
        if (!test::waitUntil([&] { return told.count() > 0; }, kStepSeconds)) return "the user was not told";
        // The telling hides the rack through the main queue: the user looks at the editor after that.
        test::onMain([] { return true; });

        // The user looks at the insert's editor and closes it again: no change.
        if (std::string failure = openAndCloseEditor(delegate); !failure.empty()) return failure;

        // Saves the user did not ask for keep the bytes read.
        const std::shared_ptr<TrackTemplate> track = project.song().getTrackNumber(trackNumber_);
        if (!track) return "the loaded project lost the audio track";
        if (std::string failure = test::saveImportAsUndoStep(project, *track, kStepSeconds); !failure.empty())
            return failure;
        project.waitForBackgroundSaves();
        if (!fileHolds(file, damaged)) return "an undo-step save overwrote the damaged state";
        project.saveInBackground();
        project.waitForBackgroundSaves();
        if (!fileHolds(file, damaged)) return "a save in the background overwrote the damaged state";

        // The user turning the band's gain makes the insert's own state the stored one.
        unit_->parameterTree()->parameterWithAddress(kGainAddress)->setValue(kCutState);
        project.save();
        if (fileHolds(file, damaged)) return "the changed insert still saves the damaged state";
        if (!SNAudioUnitStateArchive::unarchive(node->saveState(true)))
            return "the changed insert saves no state";
        // A second telling would be shown on the main thread: its next turn runs what was queued.
        test::waitUntil([&] { return told.count() >= 1; }, kStepSeconds);
        test::onMain([] { return true; });
        if (told.count() != 1) return "the user was told " + std::to_string(told.count()) + " times";
        return {};
    }

    /** The undo types of the steps after `from`, as a failure names them. */
    static std::string stepTypes(const UndoManager& history, uint32_t from) {
        std::string types;
        for (uint32_t n = from + 1; n <= history.cursor(); ++n)
            types += " " + std::to_string(history.getUndoTypeForCursor(n)) + " (track " +
                     std::to_string(history.getTrackNumberForCursor(n)) + ")";
        return types;
    }

    /** Whether a step after the import's is the insert's own, added to or changed on its track. */
    bool keepsTheInsertsStep(const UndoManager& history) const {
        for (uint32_t n = importCursor_ + 1; n <= history.cursor(); ++n) {
            const int32_t type = history.getUndoTypeForCursor(n);
            if ((type == InspectorInserts::kUndoEffectAdded || type == InspectorInserts::kUndoEffectChanged) &&
                history.getTrackNumberForCursor(n) == trackNumber_)
                return true;
        }
        return false;
    }

    /** Waits until the insert's own step is kept, the unit's tree has heard the plug-in and the
        background saves leave the undo history's cursor where it was. */
    bool historyStandsStill(Project& project) const {
        const UndoManager& history = project.undoManager();
        return test::waitUntil(
            [&] {
                const uint32_t cursor = history.cursor();
                if (!keepsTheInsertsStep(history) || !test::treeHeardThePlugin(*unit_)) return false;
                project.waitForBackgroundSaves();
                return history.cursor() == cursor;
            },
            kStepSeconds);
    }

    /** Waits until an editor gesture made after `cursor` is kept as an undo step and its saves are
        done: the gesture's release took the unit's change, and no change came after it. */
    bool gestureKept(Project& project, uint32_t cursor) const {
        const UndoManager& history = project.undoManager();
        const bool kept = test::waitUntil(
            [&] { return history.cursor() > cursor && !effect_->node()->paramChangeFlag(); }, kStepSeconds);
        project.waitForBackgroundSaves();
        return kept;
    }

    /** With the insert's editor open: a gesture in it is one undo step, undone and redone exactly;
        saved with the editor still open and loaded again, the edit sounds; a lane written from the
        editor while playing is played back. */
    std::string runEdits(AppDelegate& delegate) {
        if (std::string failure = prepare(delegate); !failure.empty()) return failure;
        Project& project = Project::sharedInstance();
        const std::vector<double> flat = spectrum("flat.wav");
        if (std::string failure = insert(delegate); !failure.empty()) return failure;
        if (std::string failure = showEditor(delegate); !failure.empty()) return failure;
        unit_->parameterTree()->parameterWithAddress(kQAddress)->setValue(kNarrowState);

        // The band's gain dragged up in the editor: one gesture, one step (once the insert's own
        // step has been kept).
        // The insert's own step is kept by a background save that a loaded machine can post
        // late: the history must stand still first.
        UndoManager& history = project.undoManager();
        if (!historyStandsStill(project)) return "the insert's undo step was never kept";
        const uint32_t before = history.cursor();
        editorGesture(*unit_, kBoostState);
        if (!test::waitUntil([&] { return history.cursor() == before + 1; }, kStepSeconds))
            return "the editor's gesture made " + std::to_string(history.cursor() - before) + " undo steps:" +
                   stepTypes(history, before);
        gestureKept(project, before);
        if (history.cursor() != before + 1)
            return "the editor's gesture made more than one undo step:" + stepTypes(history, before);
        const std::vector<double> boosted = test::gainsOver(flat, spectrum("edited.wav"));
        if (!within(boosted, {kBoostDb, 0, 0})) return "the edited band's mixdown: " + levelsText(boosted);

        // Undo and redo step through the edit.
        if (!project.undo()) return "the undo failed";
        if (std::string failure = awaitReloadedInsert(); !failure.empty()) return "after the undo: " + failure;
        const std::vector<double> undone = test::gainsOver(flat, spectrum("undone.wav"));
        if (!within(undone, {0, 0, 0})) return "the undone edit's mixdown: " + levelsText(undone);
        if (!project.redo()) return "the redo failed";
        if (std::string failure = awaitReloadedInsert(); !failure.empty()) return "after the redo: " + failure;
        const std::vector<double> redone = test::gainsOver(flat, spectrum("redone.wav"));
        if (!within(redone, {kBoostDb, 0, 0})) return "the redone edit's mixdown: " + levelsText(redone);

        // Cut in the editor, which stays open through the save; loaded again, the cut sounds.
        if (std::string failure = showEditor(delegate); !failure.empty()) return failure;
        // A gesture made while the redo still runs would be left to the redo's save.
        if (!test::waitForTheSongRebuilt()) return "the redo did not end";
        const uint32_t beforeCut = history.cursor();
        editorGesture(*unit_, kCutState);
        if (!gestureKept(project, beforeCut)) return "the editor's cut made no undo step";
        project.save();
        if (!project.loadLastProject()) return "the saved project did not load again";
        if (std::string failure = awaitReloadedInsert(); !failure.empty()) return failure;
        const std::vector<double> reloaded = test::gainsOver(flat, spectrum("reloaded.wav"));
        if (!within(reloaded, {-kBoostDb, 0, 0}))
            return "the project saved with the editor open reloads to: " + levelsText(reloaded);
        return recordAndPlayLane(delegate, flat);
    }

    /** The band's gain written into a lane from the editor while playing, then read back into the
        unit boosted meanwhile. */
    std::string recordAndPlayLane(AppDelegate& delegate, const std::vector<double>& flat) {
        if (std::string failure = showEditor(delegate); !failure.empty()) return failure;
        Automator& store = Automator::sharedInstance();
        const int32_t target = EffectMediator::getTargetId(effect_.get());
        const uint32_t type = effect_->node()->getIdOfParameterWithAddress(kGainAddress);
        if (type < Automator::kFirstHostedType) return "the band's gain has no parameter id for a lane";
        test::onMain([&] {
            store.setMode(Automator::kModeWrite, target);
            return true;
        });
        Sequencer& sequencer = Sequencer::sharedInstance();
        Project::sharedInstance().song().setCursor(0);
        sequencer.setPlaying(true);
        if (!test::waitUntil([&] { return sequencer.playing(); }, kStepSeconds)) return "the song did not play";
        editorGesture(*unit_, kFlatState);
        // Its touch, value and release each leave a point.
        const bool written = test::waitUntil([&] { return store.getValueCountForType(type, target) >= 3; }, kStepSeconds);
        sequencer.setPlaying(false);
        if (!written) return "the editor's gesture wrote no lane while playing";
        if (!test::waitUntil([&] { return !sequencer.playing(); }, kStepSeconds)) return "the song did not stop";
        if (store.getNameOfType(type, target).find("Band 6 Gain") == std::string::npos)
            return "the lane is named \"" + store.getNameOfType(type, target) + "\"";
        // The app switches a lane's mode on the main thread, where a save is asked.
        test::onMain([&] {
            store.clearOverwriteFlags();
            store.setMode(Automator::kModeRead, target);
            return true;
        });
        // The recorded gesture's undo step is kept; then the unit boosted again, and the lane read
        // where the song's cursor goes, as playback reads it: past the gesture's points, which a
        // loaded machine writes later in the song.
        Project& project = Project::sharedInstance();
        project.waitForBackgroundSaves();
        // The values playback read from the lane reach the plug-in through a render and the
        // parameter queue, and come back to the tree on its own queue: one still on its way would
        // leave the tree behind the boost, and the lane's read, equal to the tree, would be dropped.
        if (!test::waitUntil([&] { return !effect_->node()->valueWaiting(); }, kStepSeconds))
            return "the lane's values played back were never rendered";
        unit_->flushParameterEvents();
        if (!test::waitUntil([&] { return test::treeHeardThePlugin(*unit_); }, kStepSeconds))
            return "the tree did not hear the lane's values played back";
        unit_->parameterTree()->parameterWithAddress(kGainAddress)->setValue(kBoostState);
        const AutomationLane::Points recorded = store.getPos(type, target);
        if (recorded.size() == 0) return "the lane lost its points";
        project.song().setCursor(int32_t(recorded.positions.back() + project.song().ticksPerBar() / 2));
        const auto gain = [&] {
            double state = 0;
            unit_->kernel.m_pluginProxy.GetParamState(int(kGainLeft), &state);
            return state;
        };
        if (!test::waitUntil([&] { return std::fabs(gain() - kFlatState) < 0.5; }, kStepSeconds)) {
            const AutomationLane::Points points = store.getPos(type, target);
            std::string written;
            for (size_t i = 0; i < points.size(); ++i)
                written += " " + std::to_string(points.positions[i]) + ":" + std::to_string(int(points.values[i]));
            return "the lane did not play back: the band's gain state is " + std::to_string(gain()) +
                   "; the lane holds" + written;
        }

        // A lane that boosts the band over the whole bar while the unit itself stands flat: the
        // mixdown, which runs faster than real time, hears the lane.
        test::onMain([&] {
            store.deleteAutomationWithType(type, target);
            const uint32_t bar = project.song().ticksPerBar();
            for (const uint32_t tick : {0u, bar / 2, bar})
                store.writeValue(kBoostState, tick, AutomationLane::kCurveStep, type, target, false, false);
            store.setMode(Automator::kModeRead, target);
            return true;
        });
        unit_->parameterTree()->parameterWithAddress(kGainAddress)->setValue(kFlatState);
        const std::vector<double> laned = test::gainsOver(flat, spectrum("lane.wav"));
        if (!within(laned, {kBoostDb, 0, 0})) return "the mixdown of the band's boosting lane: " + levelsText(laned);
        return {};
    }

private:
    using Point = ZCPoint2D<short>;
    /** The plug-in's parameter states, active setup, gain controller and the graph's curve. */
    struct UnitState {
        std::vector<double> states;
        unsigned setup = 0;
        int controller = -1;
        std::vector<Point> curve;
    };
    /** What differs beyond a state step (the container keeps real-world values); empty for nothing. */
    static std::string differenceOf(const UnitState& actual, const UnitState& expected) {
        if (actual.setup != expected.setup) return "the active setup";
        if (actual.controller != expected.controller) return "the gain's MIDI controller";
        if (actual.states.size() != expected.states.size()) return "the parameter count";
        for (size_t i = 0; i < actual.states.size(); ++i)
            if (std::fabs(actual.states[i] - expected.states[i]) > 0.5)
                return "parameter " + std::to_string(i) + ": " + std::to_string(actual.states[i]) + " for " +
                       std::to_string(expected.states[i]);
        if (actual.curve.empty() || actual.curve.size() != expected.curve.size()) return "the curve's points";
        for (size_t i = 0; i < actual.curve.size(); ++i)
            if (std::abs(actual.curve[i].v - expected.curve[i].v) > 1)
                return "the curve at point " + std::to_string(i) + ": " + std::to_string(actual.curve[i].v) +
                       " for " + std::to_string(expected.curve[i].v);
        return {};
    }
    /** The plug-in's GUI controls answer on the main thread only. */
    static void onGuiThread(const std::function<void()>& work) { platform::DispatchQueue::main().sync(work); }

    /** The setup made active and its coefficients sent, as the shell does after a state; false
        when its tree updates, which arrive from a background queue, do not all arrive. */
    static bool switchSetup(QuarviAudioUnit& unit, unsigned setup) {
        onGuiThread([&] {
            unit.kernel.m_pluginProxy.SetActiveSetupType(setup);
            unit.kernel.m_pluginProxy.UpdateAlg();
        });
        return test::waitUntil([&] { return test::treeHeardThePlugin(unit); }, kStepSeconds);
    }

    static UnitState stateOf(QuarviAudioUnit& unit) {
        UnitState state;
        onGuiThread([&] { state = stateOnGuiThread(unit); });
        return state;
    }
    static UnitState stateOnGuiThread(QuarviAudioUnit& unit) {
        UnitState state;
        ZCPluginInstanceProxy& proxy = unit.kernel.m_pluginProxy;
        cALGORITHM& algorithm = *proxy.GetPluginInstance()->m_algorithm;
        const unsigned long count = algorithm.GetNumParams();
        for (unsigned long i = 0; i < count; ++i) {
            double value = 0;
            proxy.GetParamState(int(i), &value);
            state.states.push_back(value);
        }
        proxy.GetActiveSetupType(state.setup);
        proxy.GetMIDIControlID(kGainControl, state.controller);
        const long graph = algorithm.GetEqGraphParam();
        auto* curve =
            graph < 0 ? nullptr : dynamic_cast<ZCDrawGraph_GradientPipe*>(algorithm.GetParamGraphData(graph));
        if (curve && curve->GetTopLine())
            state.curve.assign(curve->GetTopLine(), curve->GetTopLine() + curve->GetGraphSize());
        return state;
    }

    /** The app loaded, the noise loop on an audio track saved as an undo step, a bar long at least. */
    std::string prepare(AppDelegate& delegate) {
        if (!test::waitUntil([&] { return loaded(delegate); }, kLoadSeconds))
            return "the app did not finish loading";
        Project& project = Project::sharedInstance();
        const fs::path loop = test::writeNoiseLoop(home_ / "Noise Loop.wav");
        track_ = test::importOntoAudioTrack(project, loop);
        if (!track_ || !track_->bus()) return "the noise loop found no audio track";
        trackNumber_ = track_->trackNumber();
        Song& song = project.song();
        song.setLength(std::max<uint32_t>(song.length(), 4 * song.ticksPerBar()));
        if (std::string failure = test::saveImportAsUndoStep(project, *track_, kStepSeconds); !failure.empty())
            return failure;
        importCursor_ = project.undoManager().cursor();
        return {};
    }

    /** The equaliser chosen for the track's first empty insert, running with its band's gain and Q. */
    std::string insert(AppDelegate& delegate) {
        if (std::string failure = insertEqualiser(delegate, Project::sharedInstance().song(), track_);
            !failure.empty())
            return failure;
        effect_ = std::dynamic_pointer_cast<SNEffectAU>(track_->bus()->getEffectAtIndex(slot_));
        if (!effect_) return "the first insert is no hosted unit";
        if (!test::waitUntil([&] { return effect_->isInitialized(); }, kStepSeconds))
            return "the insert's unit did not start";
        // The chosen insert's editor opens by itself; a toggle of the rack posted before it opened
        // would close it again.
        EffectRackView& rack = *delegate.viewController()->guiController()->effectRackView();
        if (!test::waitUntil([&] { return showsEditor(rack); }, kStepSeconds))
            return "the chosen insert's editor did not open";
        return shellUnitOf("the insert");
    }

    /** Whether the rack has come to rest showing the insert's editor. */
    bool showsEditor(EffectRackView& rack) const {
        const std::shared_ptr<EffectTemplateView> panel = rack.effectView();
        return rack.visible() && rack.getTargetId() == EffectMediator::getTargetId(effect_.get()) && panel &&
               typeid(*panel) == typeid(EffectAUView) && panel->visible() &&
               !rack.rootGroup()->areAnimationsActive();
    }

    /** The insert's editor shown in the effect rack, as its slot's edit button does (a toggle:
        not when it shows already). */
    std::string showEditor(AppDelegate& delegate) {
        EffectRackView& rack = *delegate.viewController()->guiController()->effectRackView();
        const bool shown = showsEditor(rack);
        if (!test::showEffectPanel<EffectAUView>(rack, EffectMediator::getTargetId(effect_.get()), kStepSeconds,
                                                 !shown))
            return "the rack shows no editor of the insert";
        return {};
    }

    /** A drag of band 6's gain knob as the editor makes it: touch, both channels' new state told
        to the host through the lead, release. */
    static void editorGesture(QuarviAudioUnit& unit, double state) {
        onGuiThread([&] {
            cALGORITHM& algorithm = *unit.kernel.m_pluginProxy.GetPluginInstance()->m_algorithm;
            algorithm.Touch(kGainLeft);
            for (const unsigned long param : {kGainLeft, kGainRight}) {
                auto* chain = algorithm.UpdateParamState(param, state, param == kGainLeft);
                algorithm.Memory().SendAndFreeBuffers(chain, qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY::kExecuteRealTime, true);
            }
            algorithm.Release(kGainLeft);
        });
    }

    /** The insert's editor shown in the effect rack, as its slot's edit button does, and closed. */
    std::string openAndCloseEditor(AppDelegate& delegate) {
        EffectRackView& rack = *delegate.viewController()->guiController()->effectRackView();
        const int32_t target = EffectMediator::getTargetId(effect_.get());
        if (std::string failure = showEditor(delegate); !failure.empty()) return failure;
        platform::DispatchQueue::global().async([target] {
            platform::post("toggleEffectRack", {{"effectTargetId", int64_t(target)}});
        });
        if (!test::waitUntil([&] { return !rack.visible() && !rack.rootGroup()->areAnimationsActive(); },
                             kStepSeconds))
            return "the insert's editor did not close";
        return {};
    }

    /** The insert of the project loaded again, running. */
    std::string awaitReloadedInsert() {
        Project& project = Project::sharedInstance();
        const bool back = test::waitUntil(
            [&] {
                const std::shared_ptr<TrackTemplate> now = project.song().getTrackNumber(trackNumber_);
                effect_ = now && now->bus()
                              ? std::dynamic_pointer_cast<SNEffectAU>(now->bus()->getEffectAtIndex(slot_))
                              : nullptr;
                return !project.loading() && effect_ && effect_->isInitialized();
            },
            kLoadSeconds);
        if (!back) return "the reloaded project has no running equaliser insert";
        return shellUnitOf("the reloaded insert");
    }

    std::string shellUnitOf(const std::string& what) {
        unit_ = std::dynamic_pointer_cast<QuarviAudioUnit>(effect_->node()->auAudioUnit());
        if (!unit_ || !unit_->parameterTree()) return what + " runs no shell unit with a parameter tree";
        platform::AUParameter* gain = unit_->parameterTree()->parameterWithAddress(kGainAddress);
        platform::AUParameter* q = unit_->parameterTree()->parameterWithAddress(kQAddress);
        if (!gain || gain->displayName() != "Band 6 Gain" || !q || q->displayName() != "Band 6 Q")
            return what + "'s tree has no band gain and Q";
        return {};
    }

    static bool loaded(AppDelegate& delegate) {
        ViewController* controller = delegate.viewController();
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return false;
        GuiController* gui = controller->guiController();
        return gui && gui->inspectorView() && gui->inspectorView()->sectionInserts();
    }

    /** The track selected, its inserts opened and the equaliser chosen for slot 0 by touches. */
    std::string insertEqualiser(AppDelegate& delegate, Song& song, const std::shared_ptr<TrackTemplate>& track) {
        GuiController& gui = *delegate.viewController()->guiController();
        InspectorView& inspector = *gui.inspectorView();
        song.setSelectedTrack(track);
        if (!test::waitUntil([&] { return inspector.extended() && inspector.rootGroup()->frame().origin.x == 0; },
                             kStepSeconds))
            return "the inspector did not slide out for the audio track";
        InspectorInserts& inserts = *inspector.sectionInserts();
        if (!test::waitUntil([&] { return inserts.track() == track && inserts.visible(); }, kStepSeconds))
            return "the inspector shows no inserts for the audio track";
        if (!test::waitForTapsOnTheInspector(gui, kStepSeconds))
            return "the inspector did not come to rest for a tap" + test::inspectorTouchState(inspector);
        if (!inserts.extended()) {
            const std::string failure = test::openSection(
                inspector, inserts, [&](CGPoint at) { finger_.tap(at); },
                [](const std::function<bool()>& done) { return test::waitUntil(done, kStepSeconds); });
            if (!failure.empty()) return "the inserts' header: " + failure;
        }
        const int64_t id = blueprintIdOf(kEqualiserName);
        if (id == 0) return std::string("the app's Audio Unit host lists no ") + kEqualiserName;
        const uint32_t before = track->bus()->getEffectCount();
        if (before >= InspectorInserts::kSlotCapacity) return "the track's insert slots are full";
        slot_ = uint8_t(before);
        if (!test::waitForTheInsertsLaidOut(inspector, inserts, slot_, kStepSeconds) ||
            !test::waitForTapsOnTheInspector(gui, kStepSeconds))
            return "the inserts' section did not come to rest open for a tap" + test::inspectorTouchState(inspector);
        finger_.tap(test::onMain([&] { return middleOf(inserts.slotBg(slot_)->getAbsoluteFrame()); }));
        if (!chooseRow(InsertEffectChooser::kQuarvi)) return "the chooser offered no Quarvi category";
        if (!chooseRow(PWListRow::Id(id))) return "the Quarvi Effects list offered no ten-band equaliser";
        if (!test::waitUntil([&] { return track->bus()->getEffectCount() == before + 1u; }, kStepSeconds))
            return "no effect went on the track's bus";
        if (!test::waitForTheSlotShown(inserts, slot_, kStepSeconds)) return "the slot does not show the equaliser";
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

    /** The first bar of the song mixed down; its levels at the probes. */
    std::vector<double> spectrum(const std::string& name) {
        const fs::path path = home_ / name;
        test::mixdownRange(path, 0, Project::sharedInstance().song().ticksPerBar());
        return test::levelsAt(path, kProbes);
    }

    static bool within(const std::vector<double>& gains, const std::vector<double>& expected) {
        if (gains.size() != expected.size()) return false;
        for (size_t i = 0; i < gains.size(); ++i)
            if (std::fabs(gains[i] - expected[i]) > kToleranceDb) return false;
        return true;
    }

    fs::path home_;
    test::SceneFinger finger_{31};
    std::shared_ptr<TrackTemplate> track_;
    uint16_t trackNumber_ = 0;
    uint32_t importCursor_ = 0;
    uint8_t slot_ = 0;
    std::shared_ptr<SNEffectAU> effect_;
    std::shared_ptr<QuarviAudioUnit> unit_;
};

TEST(EqualiserInsertEndToEnd,
     ChosenFromTheInspectorABoostedBandRaisesTheMixdownThereBypassPassesItAndItReloadsTheSame) {
    testing::TempHome home;
    const fs::path dir = home.path();
    EXPECT_EXIT(test::runHeadlessApp(
                    "equaliser insert script",
                    [dir](AppDelegate& delegate) { return EqualiserInsertScript(delegate, dir).run(delegate); },
                    30, [dir](AppDelegate&) { QuarviAudioUnit::SetShellBundlePath(shippedFrameworks(dir)); }),
                ::testing::ExitedWithCode(0), "");
}

TEST(EqualiserInsertEndToEnd, AMixdownRightAfterPlaybackOrDuringItIsTheOneMadeAtRest) {
    testing::TempHome home;
    const fs::path dir = home.path();
    EXPECT_EXIT(test::runHeadlessApp(
                    "equaliser mixdowns after playback script",
                    [dir](AppDelegate& delegate) {
                        return EqualiserInsertScript(delegate, dir).runMixdownsAfterPlayback(delegate);
                    },
                    30, [dir](AppDelegate&) { QuarviAudioUnit::SetShellBundlePath(shippedFrameworks(dir)); }),
                ::testing::ExitedWithCode(0), "");
}

TEST(EqualiserInsertEndToEnd, EditorGesturesAreUndoStepsSavedWithTheEditorOpenAndRecordedIntoALane) {
    testing::TempHome home;
    const fs::path dir = home.path();
    EXPECT_EXIT(test::runHeadlessApp(
                    "equaliser edits script",
                    [dir](AppDelegate& delegate) { return EqualiserInsertScript(delegate, dir).runEdits(delegate); },
                    30, [dir](AppDelegate&) { QuarviAudioUnit::SetShellBundlePath(shippedFrameworks(dir)); }),
                ::testing::ExitedWithCode(0), "");
}

TEST(EqualiserInsertEndToEnd,
     ADamagedStoredStateLoadsAtTheDefaultsIsToldOnceAndKeptUntilTheUserChangesTheInsert) {
    testing::TempHome home;
    const fs::path dir = home.path();
    EXPECT_EXIT(
        test::runHeadlessApp(
            "damaged equaliser state script",
            [dir](AppDelegate& delegate) {
                return EqualiserInsertScript(delegate, dir).runWithDamagedState(delegate);
            },
            30, [dir](AppDelegate&) { QuarviAudioUnit::SetShellBundlePath(shippedFrameworks(dir)); }),
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro

