#pragma once
// The headless app with the ten-band stereo equaliser behind a stand-in that takes the app down at
// a chosen call (tests/fixtures/CrashingEqualiser), started again in the same home: the steps of a
// start that saves, plays, crashes or is killed, and of the start after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Project/AudioUnitLoader.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Sonnery.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Effects/EffectRackView.h"
#include "View/Effects/EffectTemplateView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/host/PluginStartMarks.h"
#include "tests/App/EffectEndToEndSupport.h"
#include "tests/App/EqualiserSlotSupport.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/TestWaveFiles.h"

namespace tonaro::test {

namespace fs = std::filesystem;

constexpr double kLoadSeconds = 60;
constexpr double kStepSeconds = 20;
/** How long a start that is to crash is given to do so. */
constexpr double kCrashSeconds = 60;
constexpr const char* kEqualiserName = test::EqualiserSlot::kName;
constexpr const char* kErrorTitle = "Plug-in Error";
constexpr const char* kStoppedText =
    "The plug-in\nQuarvi: Eqwell 10 Stereo\nstopped Tonaro the last time it was started and was not loaded. "
    "Choose it again from the list of effects to try it once more.";
constexpr const char* kNotLoadedText =
    "The previous project was not loaded, an empty project was created instead.";
/** Where a start that saved its project leaves the project's name for the next. */
constexpr const char* kSavedNameFile = "saved project";

/** The built frameworks in `home`, the equaliser's library behind the crashing stand-in. */
inline fs::path crashingFrameworks(const fs::path& home) {
    const fs::path folder = home / "Frameworks";
    if (!fs::exists(folder)) {
        fs::copy(TONARO_FRAMEWORKS, folder, fs::copy_options::recursive);
        const fs::path library = folder / "Eqwell.framework" / "Eqwell";
        fs::rename(library, library.string() + ".shipped");
        fs::copy_file(TONARO_CRASHING_EQUALISER, library);
    }
    return folder / QuarviAudioUnit::kShellBundleName;
}

/** The marks of plug-ins in `home`. */
inline std::vector<fs::path> marksIn(const fs::path& home) {
    std::vector<fs::path> marks;
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(home / "Library" / "Plug-in starts", none))
        if (entry.path().extension() == ".starting") marks.push_back(entry.path());
    return marks;
}

/** The process id of each mark in `home` given to `pid`, as when ids wrap around. */
inline void giveMarksTo(const fs::path& home, pid_t pid) {
    for (const fs::path& mark : marksIn(home)) {
        std::ifstream in(mark, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        bytes.replace(0, bytes.find('\n'), std::to_string(pid));
        std::ofstream(mark, std::ios::binary | std::ios::trunc) << bytes;
    }
}

/** The popups shown while the app runs: title and text, from before its start. */
class ShownPopups {
public:
    ShownPopups() {
        PopupController::sharedInstance().setShowHandlerForTesting(
            [this](const std::shared_ptr<PopupView>& popup, bool) {
                if (!popup) return;
                std::lock_guard guard(lock_);
                shown_.emplace_back(popup->title(), popup->text());
            });
    }
    int count(const std::string& title, const std::string& text) const {
        std::lock_guard guard(lock_);
        return int(std::count(shown_.begin(), shown_.end(), std::make_pair(title, text)));
    }
    std::string list() const {
        std::lock_guard guard(lock_);
        std::string all;
        for (const auto& [title, text] : shown_)
            all += " [" + title + ": " + text + "]";
        return all.empty() ? " none" : all;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::pair<std::string, std::string>> shown_;
};

class PluginCrashScript {
public:
    PluginCrashScript(AppDelegate& delegate, fs::path home) : delegate_(delegate), home_(std::move(home)) {}

    /** A noise loop on an audio track and the equaliser on its first insert, saved. */
    std::string saveWithEqualiser() {
        if (std::string failure = prepare(); !failure.empty()) return failure;
        if (std::string failure = insertEqualiser(); !failure.empty()) return failure;
        if (!test::waitUntil([&] { return effect_->isInitialized(); }, kStepSeconds))
            return "the insert's unit did not start";
        return save();
    }

    /** The saved project played: the equaliser's first block with sound takes the app down. */
    std::string crashWhilePlaying() {
        if (std::string failure = saveWithEqualiser(); !failure.empty()) return failure;
        Project::sharedInstance().song().setCursor(0);
        Sequencer::sharedInstance().setPlaying(true);
        test::waitUntil([] { return false; }, kCrashSeconds);
        return "playing with the equaliser did not take the app down";
    }

    /** The start loads the saved project, whose equaliser takes the app down in its create call. */
    std::string crashWhileLoading() {
        test::waitUntil([] { return false; }, kCrashSeconds);
        return "loading the project with the equaliser did not take the app down";
    }

    /** The equaliser chosen from the list takes the app down in its create call. */
    std::string crashWhenChosen() {
        if (std::string failure = prepare(); !failure.empty()) return failure;
        if (std::string failure = save(); !failure.empty()) return failure;
        if (std::string failure = insertEqualiser(); !failure.empty()) return failure;
        test::waitUntil([] { return false; }, kCrashSeconds);
        return "choosing the equaliser did not take the app down";
    }

    /** The same with the insert switched off, as its power button leaves it. */
    std::string saveWithEqualiserOff() {
        if (std::string failure = saveWithEqualiser(); !failure.empty()) return failure;
        EffectMediator::setEffect(effect_.get(), false);
        return save();
    }

    /** The saved project loaded with its equaliser's insert, once the start counts as one that
        went well (a start that dies earlier makes the next open an empty project). */
    std::string holdSavedProject() {
        if (std::string failure = awaitSavedProject(nullptr); !failure.empty()) return failure;
        if (!test::waitUntil([] { return Settings::sharedInstance().getBoolForKey("launchedSuccessfully"); },
                             kStepSeconds))
            return "the start was not marked as one that went well";
        return {};
    }

    /** The saved project played until its cursor passed `ticks`. */
    std::string playPast(int32_t ticks) {
        Song& song = Project::sharedInstance().song();
        song.setCursor(0);
        Sequencer::sharedInstance().setPlaying(true);
        if (!test::waitUntil([&] { return song.cursor() > ticks; }, kStepSeconds)) return "the song does not play";
        return {};
    }

    /** The saved project played until the stand-in holds its process call with sound. */
    std::string playUntilACallIsHeld() {
        using Holds = int (*)();
        void* library = dlopen(equaliserLibrary().c_str(), RTLD_NOW | RTLD_NOLOAD);
        const auto holds = library ? reinterpret_cast<Holds>(dlsym(library, "CrashingEqualiserHoldsACall")) : nullptr;
        if (!holds) return "the crashing equaliser is not loaded";
        Project::sharedInstance().song().setCursor(0);
        Sequencer::sharedInstance().setPlaying(true);
        if (!test::waitUntil([&] { return holds() != 0; }, kStepSeconds)) return "no call into the equaliser was held";
        return {};
    }

    /** The start after one that did not end normally: the saved project with the equaliser running
        and no plug-in named. */
    std::string runsWithoutRefusal(const ShownPopups& popups, bool enabled) {
        std::shared_ptr<SNEffectAU> insert;
        if (std::string failure = awaitSavedProject(&insert); !failure.empty()) return failure;
        if (!insert) return "the opened project lost the equaliser's insert";
        if (insert->enabled() != enabled) return "the equaliser's insert is switched the other way";
        if (!test::waitUntil([&] { return insert->isInitialized(); }, kStepSeconds))
            return "the equaliser does not run; popups:" + popups.list();
        if (popups.count(kErrorTitle, kStoppedText) != 0) return "the equaliser was named; popups:" + popups.list();
        if (popups.count("Error", kNotLoadedText) != 0) return "the start says the project was not loaded";
        return {};
    }

    /** The start after the one that told of a crash: the saved project plays and no plug-in is
        named again, while the guard still refuses the equaliser. */
    std::string untoldAndPlaying(const ShownPopups& popups, uint32_t subType) {
        if (std::string failure = awaitSavedProject(nullptr); !failure.empty()) return failure;
        if (std::string failure = playPast(int32_t(Project::sharedInstance().song().ticksPerBar()));
            !failure.empty())
            return failure;
        Sequencer::sharedInstance().setPlaying(false);
        if (popups.count(kErrorTitle, kStoppedText) != 0)
            return "the equaliser was named again; popups:" + popups.list();
        if (!qrQuarviV12_6_0_140::PluginStartMarks::shared().isMarked(subType))
            return "the equaliser is no longer refused";
        return {};
    }

    /** The start after a crash: the saved project with its track and region, the equaliser named
        once and left out, and the song playing. */
    std::string refusedAndPlaying(const ShownPopups& popups, bool insertHeld) {
        if (std::string failure = awaitLoaded(); !failure.empty()) return failure;
        Project& project = Project::sharedInstance();
        std::ifstream saved(home_ / kSavedNameFile);
        std::string name;
        std::getline(saved, name);
        if (project.projectFileName() != name)
            return "the start opened \"" + project.projectFileName() + "\", not the saved \"" + name +
                   "\"; popups:" + popups.list();
        std::shared_ptr<TrackTemplate> track = audioTrackWithRegion();
        if (!track) return "the opened project has no audio track with a region";
        if (insertHeld) {
            std::shared_ptr<SNEffectAU> insert;
            for (uint32_t i = 0; i < track->bus()->getEffectCount(); ++i) {
                const auto effect = std::dynamic_pointer_cast<SNEffectAU>(track->bus()->getEffectAtIndex(i));
                if (effect && effect->node() && effect->node()->name() == kEqualiserName) insert = effect;
            }
            if (!insert) return "the opened project lost the equaliser's insert";
            if (insert->isInitialized()) return "the equaliser runs again";
        }
        if (!test::waitUntil([&] { return popups.count(kErrorTitle, kStoppedText) > 0; }, kStepSeconds))
            return "the equaliser was not named; popups:" + popups.list();
        if (popups.count("Error", kNotLoadedText) != 0) return "the start says the project was not loaded";

        Song& song = project.song();
        song.setCursor(0);
        Sequencer& sequencer = Sequencer::sharedInstance();
        sequencer.setPlaying(true);
        const bool played =
            test::waitUntil([&] { return song.cursor() > int32_t(song.ticksPerBar()); }, kStepSeconds);
        sequencer.setPlaying(false);
        if (!played) return "the project does not play";
        if (popups.count(kErrorTitle, kStoppedText) != 1)
            return "the equaliser was named " + std::to_string(popups.count(kErrorTitle, kStoppedText)) +
                   " times";
        return {};
    }

    /** The library of the crashing stand-in in the home. */
    fs::path equaliserLibrary() const { return home_ / "Frameworks" / "Eqwell.framework" / "Eqwell"; }

private:
    /** The app loaded with the project the last saving start saved; its equaliser's insert in
        `insert` when asked for. */
    std::string awaitSavedProject(std::shared_ptr<SNEffectAU>* insert) {
        if (std::string failure = awaitLoaded(); !failure.empty()) return failure;
        std::ifstream saved(home_ / kSavedNameFile);
        std::string name;
        std::getline(saved, name);
        if (Project::sharedInstance().projectFileName() != name)
            return "the start opened \"" + Project::sharedInstance().projectFileName() + "\", not the saved \"" +
                   name + "\"";
        std::shared_ptr<TrackTemplate> track = audioTrackWithRegion();
        if (!track) return "the opened project has no audio track with a region";
        if (insert)
            for (uint32_t i = 0; i < track->bus()->getEffectCount(); ++i) {
                const auto effect = std::dynamic_pointer_cast<SNEffectAU>(track->bus()->getEffectAtIndex(i));
                if (effect && effect->node() && effect->node()->name() == kEqualiserName) *insert = effect;
            }
        return {};
    }

    /** The app loaded, with its project and the project's units. */
    std::string awaitLoaded() {
        if (!test::waitUntil(
                [&] {
                    ViewController* controller = delegate_.viewController();
                    if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running())
                        return false;
                    GuiController* gui = controller->guiController();
                    return gui && gui->inspectorView() && gui->inspectorView()->sectionInserts() &&
                           !Project::sharedInstance().loading() &&
                           !AudioUnitLoader::sharedInstance().isLoading();
                },
                kLoadSeconds))
            return "the app did not finish loading";
        return {};
    }

    std::shared_ptr<TrackTemplate> audioTrackWithRegion() const {
        Song& song = Project::sharedInstance().song();
        std::lock_guard guard(song.tracksLock());
        for (const auto& track : song.tracks())
            if (dynamic_cast<SoundLane*>(track.get()) && !track->regions().empty()) return track;
        return nullptr;
    }

    /** The noise loop on an audio track, a bar long at least, saved as an undo step. */
    std::string prepare() {
        if (std::string failure = awaitLoaded(); !failure.empty()) return failure;
        Project& project = Project::sharedInstance();
        track_ = test::importOntoAudioTrack(project, test::writeNoiseLoop(home_ / "Noise Loop.wav"));
        if (!track_ || !track_->bus()) return "the noise loop found no audio track";
        Song& song = project.song();
        song.setLength(std::max<uint32_t>(song.length(), 4 * song.ticksPerBar()));
        return test::saveImportAsUndoStep(project, *track_, kStepSeconds);
    }

    /** The project saved and kept as the one the next start opens, as a session that went on for
        a while leaves it. */
    std::string save() {
        Project& project = Project::sharedInstance();
        project.save();
        Settings::sharedInstance().writeNow();
        std::ofstream(home_ / kSavedNameFile) << project.projectFileName() << '\n';
        return {};
    }

    /** The equaliser chosen by touches for the noise track's first empty slot. */
    std::string insertEqualiser() {
        if (std::string failure = slot_.prepare(delegate_); !failure.empty()) return failure;
        if (std::string failure = slot_.choose(delegate_); !failure.empty()) return failure;
        if (!test::waitUntil([&] { return slot_.insert() != nullptr; }, kStepSeconds))
            return "no hosted unit went on the track's bus";
        effect_ = slot_.insert();
        // The choice ends on the main thread, pressing the slot's edit button: the rack opens.
        EffectRackView& rack = *delegate_.viewController()->guiController()->effectRackView();
        if (!test::waitUntil([&] { return rack.visible(); }, kStepSeconds)) return "the choice opened no editor";
        return {};
    }

    AppDelegate& delegate_;
    fs::path home_;
    test::EqualiserSlot slot_;
    std::shared_ptr<TrackTemplate> track_;
    std::shared_ptr<SNEffectAU> effect_;
};

/** One start of the app in `home`, the equaliser crashing at `crash` (empty: never); `prepare`
    runs in the started process before the app starts. */
[[noreturn]] inline void startApp(const fs::path& home, const char* crash,
                                  const std::function<std::string(PluginCrashScript&, const ShownPopups&)>& script,
                                  const std::function<void()>& prepare = {}) {
    if (*crash)
        setenv("TONARO_TEST_EQUALISER_CRASH", crash, 1);
    else
        unsetenv("TONARO_TEST_EQUALISER_CRASH");
    std::unique_ptr<ShownPopups> popups;
    std::unique_ptr<PluginCrashScript> crashScript;
    test::runHeadlessApp(
        "plug-in crash script", [&](AppDelegate&) { return script(*crashScript, *popups); }, 30,
        [&](AppDelegate& delegate) {
            QuarviAudioUnit::SetShellBundlePath(crashingFrameworks(home));
            if (prepare) prepare();
            popups = std::make_unique<ShownPopups>();
            crashScript = std::make_unique<PluginCrashScript>(delegate, home);
        });
}

} // namespace tonaro::test
