// The headless app walked through a user's steps drawn at random from a fixed seed: the tool
// bar's Undo and Redo, a track header's mute, solo and freeze, a mixer fader, an audio import and
// a project opened from the media browser, the audio editor's Reverse and tempo, in bursts with
// the user's pauses of up to 500 ms between them, so that taps land while steps are saved and
// songs rebuilt. After each burst settles, the song shown is what its project file holds, a step
// the history returns to shows what it showed there, and every edit of the burst is a step of its
// own, shown, or told. The environment sets another walk (tests/App/UserStepsWalk.h; `make fuzz`
// walks longer).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "Model/File/FileManager.h"
#include "Model/File/ProjectBytes.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/AudioEditorView.h"
#include "View/Controllers/GuiController.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/Mixer/ChannelView.h"
#include "View/Mixer/MixerView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "View/TrackList/TrackHeaderView.h"
#include "View/TrackList/TrackListView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/FileSystem.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/UserStepsWalk.h"
#include "tests/Model/ViewModels/AudioEditorTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using test::WalkStep;

constexpr double kLoadSeconds = 60, kSettleSeconds = 60;
/** The longest of the quick pauses. */
constexpr int kQuickGapMs = 40;

/** What the song shows of each track and of the song, one line a track; mutes and solos, which
    an Undo keeps as shown, are left out. */
std::string songShown() {
    Song& song = Project::sharedInstance().song();
    std::ostringstream shown;
    shown << "tempo " << song.tempo() << "\n";
    std::lock_guard guard(song.tracksLock());
    for (const auto& track : song.tracks()) {
        float hue = 0, saturation = 0, lightness = 0;
        track->color().getH(&hue, &saturation, &lightness);
        shown << track->trackNumber() << " " << track->name().value_or("") << " hue " << int(hue * 360)
              << (track->frozenByTrack() ? " frozen" : "");
        if (const auto bus = track->bus()) shown << " gain " << bus->gain();
        platform::MonitorGuard regions(track->regionsLock());
        for (const auto& region : track->regions()) {
            shown << " [" << region->pos() << "+" << region->length();
            if (const auto audio = std::dynamic_pointer_cast<AudioRegion>(region); audio && audio->sound())
                shown << " at " << audio->sound()->tempo() << " BPM";
            shown << "]";
        }
        shown << "\n";
    }
    return shown.str();
}

/** Each track's mute and solo. */
std::string settingsOfTracks() {
    Song& song = Project::sharedInstance().song();
    std::ostringstream shown;
    std::lock_guard guard(song.tracksLock());
    for (const auto& track : song.tracks())
        shown << track->trackNumber() << (track->mute() ? " muted" : "") << (track->solo() ? " solo" : "")
              << "\n";
    return shown.str();
}

/** A popup seen after a burst: its title and text. */
struct Told {
    std::string title, text;
};

/** What a burst did, as the walker counts it. */
struct Burst {
    std::string what;
    int edits = 0; // edits that keep a step; each must be a step or told
    /** Mutes and solos, kept without a step (and across an Undo); a solo sets mutes of its own,
        so the last one must show or be told, with the track count it was made at. */
    int settings = 0;
    int settingsRefused = 0; // of the settings, those refused at their tap (the track did not change)
    struct Setting {
        uint16_t track = 0;
        bool solo = false, to = false;
    } lastSetting;
    size_t tracksAtSettings = 0;
    int undos = 0;     // Undo taps
    bool redo = false; // one Redo tap
    bool switched = false;
    bool commandFirst = false;     // the command was tapped before the edits
    int editsBeforeCommand = 0;    // of the edits, those made before it
    bool unfreezeOfEdited = false; // the freeze button tapped on a track whose freeze track was edited
    bool froze = false;            // the freeze button tapped on a track not frozen
};

/** What a step of the history showed, to compare when the history returns to it. */
struct StepSeen {
    std::string song, undoName;
};

class UserStepsWalkScript {
public:
    UserStepsWalkScript(AppDelegate& delegate, fs::path home, test::WalkPlan plan)
        : delegate_(delegate), home_(std::move(home)), plan_(std::move(plan)), random_(plan_.seed) {}

    std::string run() {
        if (!test::waitUntil([&] { return loadedViews(); }, kLoadSeconds))
            return "the app did not finish loading";
        notePopups();
        if (std::string failure = makeTwoProjects(); !failure.empty()) return failure;
        std::printf("walk: %s\n", plan_.describe().c_str());
        int steps = 0;
        for (int burst = 1; steps < plan_.steps; ++burst) {
            const Burst done = walkBurst(steps);
            if (std::string failure = settle(); !failure.empty()) return log(burst, done) + failure;
            if (std::string failure = check(done); !failure.empty()) return log(burst, done) + failure;
            std::printf("walk: burst %d (%s) holds at step %u of %s, %d refusals told so far\n", burst,
                        done.what.c_str(), cursor_, name_.c_str(), refusalsTold_);
        }
        return {};
    }

private:
    // The app's views, once loaded.
    bool loadedViews() {
        GuiController* gui = test::loadedGui(delegate_);
        return gui && gui->trackListView() && gui->toolBarView() && gui->trovaryView() && gui->mixerView() &&
               !Project::sharedInstance().loading();
    }
    GuiController& gui() const { return *delegate_.viewController()->guiController(); }
    ToolBarView& toolBar() const { return dynamic_cast<ToolBarView&>(*gui().toolBarView()); }
    TrovaryView& browser() const { return *gui().trovaryView(); }
    Project& project() const { return Project::sharedInstance(); }
    UndoManager& history() const { return project().undoManager(); }

    std::string log(int burst, const Burst& done) const {
        return "walk (" + plan_.describe() + "), burst " + std::to_string(burst) + " (" + done.what + "): ";
    }

    /** Two projects of the default template, each with an audio file on its audio track: the
        walk starts in the second and switches between them. */
    std::string makeTwoProjects() {
        loop_ = test::writeSignal(home_ / "Walk Loop.wav", test::kEditorRate, 2, test::drumLoop);
        for (int k = 0; k < 2; ++k) {
            if (!test::onMain([&] { return project().loadDefaultTemplate(); }))
                return "the template did not open";
            if (std::string failure = settle(); !failure.empty()) return failure;
            const uint16_t lane = onMainAudioTrack();
            if (!lane) return "the template holds no audio track";
            test::onMain([&] { // a song whose saves take their time, as a musician's does
                for (int t = project().song().getTrackCount(); t < plan_.tracks; ++t)
                    SongTrackList(project().song()).addMidiTrackWithInstr(nullptr, false);
                project().save();
                return true;
            });
            test::onMain([&] { return browser().loadAudioFile(loop_.string(), 0, lane); });
            if (std::string failure = settle(); !failure.empty()) return failure;
            projects_[k] = project().projectFileName();
            closeTold();
        }
        if (projects_[0] == projects_[1]) return "the template opened as the same project twice";
        remember();
        return {};
    }

    bool onMainFrozenTrackShown() {
        return test::onMain([&] {
            Song& song = project().song();
            std::lock_guard guard(song.tracksLock());
            return std::any_of(song.tracks().begin(), song.tracks().end(),
                               [](const auto& track) { return track->frozenByTrack() != nullptr; });
        });
    }
    bool onMainFreezeTrackShown() {
        return test::onMain([&] {
            Song& song = project().song();
            std::lock_guard guard(song.tracksLock());
            return std::any_of(song.tracks().begin(), song.tracks().end(), [](const auto& track) {
                const auto* lane = dynamic_cast<SoundLane*>(track.get());
                return lane && lane->freezesTrack();
            });
        });
    }

    /** The number of the first audio track that is no freeze track; 0: none. */
    uint16_t onMainAudioTrack() {
        return test::onMain([&] {
            Song& song = project().song();
            std::lock_guard guard(song.tracksLock());
            for (const auto& track : song.tracks())
                if (const auto* lane = dynamic_cast<SoundLane*>(track.get()); lane && !lane->freezesTrack())
                    return track->trackNumber();
            return uint16_t(0);
        });
    }

    int draw(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
    WalkStep drawStep() { return plan_.kinds[size_t(draw(int(plan_.kinds.size())))]; }
    /** The user's pause between two steps: every other one quick, as taps one after another. */
    void pause() {
        const int longest = draw(2) ? std::min(plan_.longestGapMs, kQuickGapMs) : plan_.longestGapMs;
        std::this_thread::sleep_for(std::chrono::milliseconds(draw(longest + 1)));
    }

    /** One to three steps with pauses between them; a command ends its burst, and a redo, a
        project switch, a freeze and the steps beside an Undo are alone in theirs. */
    Burst walkBurst(int& steps) {
        Burst burst;
        const int length = 1 + draw(3);
        for (int k = 0; k < length && steps < plan_.steps; ++k) {
            const WalkStep step = drawStep();
            const bool alone = step == WalkStep::Redo || step == WalkStep::SwitchProject ||
                               step == WalkStep::FreezeOrUnfreeze || step == WalkStep::EditBesideUndo ||
                               step == WalkStep::ExtraUndoTaps;
            if (alone && k > 0) break;
            if (k > 0) pause();
            ++steps;
            take(step, burst);
            if (alone || step == WalkStep::Undo) break;
        }
        return burst;
    }

    void take(WalkStep step, Burst& burst) {
        burst.what += std::string(burst.what.empty() ? "" : ", ") + test::nameOf(step);
        switch (step) {
        case WalkStep::Undo:
            tapUndo(burst);
            return;
        case WalkStep::Redo:
            tapRedo(burst);
            return;
        case WalkStep::Mute:
        case WalkStep::Solo:
        case WalkStep::Volume:
            mixEdit(step, burst);
            return;
        case WalkStep::Import:
        case WalkStep::ImportNewTrack:
            importLoop(step == WalkStep::ImportNewTrack, burst);
            return;
        case WalkStep::FreezeOrUnfreeze:
            freezeOrUnfreeze(burst);
            return;
        case WalkStep::SwitchProject:
            switchProject(burst);
            return;
        case WalkStep::TakeTempo:
            takeTempo(burst);
            return;
        case WalkStep::EditFreezeTrack:
            reverseFreezeTrack(burst);
            return;
        case WalkStep::EditBesideUndo: {
            // A Redo as it comes; an Undo right after a fader step, while that step is still saved.
            const bool redo = test::onMain([&] { return history().hasRedo(); }) && draw(2) == 0;
            if (!redo) {
                mixEdit(WalkStep::Volume, burst);
                burst.editsBeforeCommand = burst.edits;
                std::this_thread::sleep_for(std::chrono::milliseconds(draw(60)));
            }
            burst.commandFirst = true;
            redo ? tapRedo(burst) : tapUndo(burst);
            pause();
            const WalkStep edit = draw(3) ? WalkStep::Volume : WalkStep::Mute;
            burst.what += std::string(" then ") + test::nameOf(edit);
            mixEdit(edit, burst);
            return;
        }
        case WalkStep::ExtraUndoTaps: {
            const int taps = int(test::onMain([&] { return history().cursor(); })) + 1 + draw(2);
            for (int k = 0; k < taps && k < 8; ++k) {
                if (k > 0) std::this_thread::sleep_for(std::chrono::milliseconds(draw(60)));
                tapUndo(burst);
            }
            burst.what += " x" + std::to_string(std::min(taps, 8));
            return;
        }
        }
    }

    /** The tool bar's Undo or Redo tapped as a finger does: a dark button takes no tap. */
    void tapUndo(Burst& burst) {
        if (tapCommand(true))
            ++burst.undos;
        else
            burst.what += " (Undo dark)";
    }
    void tapRedo(Burst& burst) {
        if (tapCommand(false))
            burst.redo = true;
        else
            burst.what += " (Redo dark)";
    }
    bool tapCommand(bool undo) {
        return test::onMain([&] {
            ToolBarView& bar = toolBar();
            if ((undo ? bar.btnUndo() : bar.btnRedo())->state() == ToolBarView::kDisabled) return false;
            undo ? bar.undoBtnTouched() : bar.redoBtnTouched();
            return true;
        });
    }

    /** A mute, solo or fader edit of a track drawn among those not frozen. */
    void mixEdit(WalkStep step, Burst& burst) {
        const bool made = test::onMain([&] {
            std::vector<std::shared_ptr<TrackTemplate>> editable;
            {
                Song& song = project().song();
                std::lock_guard guard(song.tracksLock());
                for (const auto& track : song.tracks())
                    if (!track->frozenByTrack()) editable.push_back(track);
            }
            if (editable.empty()) return false;
            const std::shared_ptr<TrackTemplate> track = editable[size_t(draw(int(editable.size())))];
            if (step == WalkStep::Volume) {
                if (dragFader(*track)) return true;
                burst.what += " (no strip to drag)";
                return false;
            }
            for (const auto& header : gui().trackListView()->headers()) {
                if (header->track() != track) continue;
                const bool mute = step == WalkStep::Mute;
                const bool to = mute ? !track->mute() : !track->solo();
                mute ? header->muteBtnTouched() : header->soloBtnTouched();
                ++burst.settings;
                if ((mute ? track->mute() : track->solo()) != to) {
                    ++burst.settingsRefused; // refused at the tap, and told
                    return false;
                }
                burst.lastSetting = {track->trackNumber(), !mute, to};
                burst.tracksAtSettings = project().song().getTrackCount();
                return false; // kept without a step
            }
            burst.what += " (no header)";
            return false;
        });
        if (made) ++burst.edits;
    }

    /** Main thread. The track's mixer strip fader dragged to a drawn height. */
    bool dragFader(const TrackTemplate& track) {
        for (const auto& strip : gui().mixerView()->channels()) {
            if (strip->track().get() != &track) continue;
            const platform::CGRect f = strip->volumeSlider()->frame();
            const double at = (1 + draw(19)) / 20.0;
            if (std::abs(strip->volumeSlider()->valuePercent() - at) < 0.01) continue; // no change
            const platform::CGPoint point{f.origin.x + f.size.width / 2, f.origin.y + f.size.height * at};
            strip->volumeSliderTouchedAt(point, ChannelView::kPhaseBegan);
            strip->volumeSliderTouchedAt(point, ChannelView::kPhaseEnded);
            return true;
        }
        return false;
    }

    /** The loop added from the media browser onto the audio track, or onto a drawn MIDI track. */
    void importLoop(bool ontoMidi, Burst& burst) {
        uint16_t onto = onMainAudioTrack();
        if (ontoMidi)
            onto = test::onMain([&] {
                std::vector<uint16_t> midi;
                Song& song = project().song();
                std::lock_guard guard(song.tracksLock());
                for (const auto& track : song.tracks())
                    if (!dynamic_cast<SoundLane*>(track.get())) midi.push_back(track->trackNumber());
                return midi.empty() ? uint16_t(0) : midi[size_t(draw(int(midi.size())))];
            });
        if (!onto) {
            burst.what += " (no track)";
            return;
        }
        test::onMain([&] { return browser().loadAudioFile(loop_.string(), 0, onto); });
        ++burst.edits;
    }

    void freezeOrUnfreeze(Burst& burst) {
        const uint16_t lane = onMainAudioTrack();
        // The audio the freeze track holds once the editor's edits are written, against the freeze's own.
        const bool edited = lane && frozenAudio_ && waitForTheEditorsActions() &&
                            test::onMain([&] { return freezeTrackAudio(); }) != *frozenAudio_;
        const bool tapped = lane && test::onMain([&] {
                                for (const auto& header : gui().trackListView()->headers())
                                    if (header->track() && header->track()->trackNumber() == lane &&
                                        hasRegions(*header->track())) {
                                        const bool frozen = header->track()->frozenByTrack() != nullptr;
                                        burst.unfreezeOfEdited = frozen && edited;
                                        burst.froze = !frozen;
                                        header->freezeBtnTouched();
                                        return true;
                                    }
                                return false;
                            });
        if (tapped)
            ++burst.edits;
        else
            burst.what += " (nothing to freeze)";
    }

    /** The freeze track's audio reversed in the audio editor: an edit of its own audio history,
        after which an unfreeze must ask before it deletes the track. */
    void reverseFreezeTrack(Burst& burst) {
        const bool made = test::onMain([&] {
            const std::vector<std::shared_ptr<AudioRegion>> regions = freezeTrackRegions();
            if (regions.empty()) return false;
            const std::shared_ptr<AudioRegion>& region = regions.back();
            AudioEditorView& editor = *gui().trackListView()->audioEditor();
            if (editor.region() != region) editor.setRegion(region);
            editor.actionListTouched(AudioEditorView::kSelect);
            editor.actionListTouched(AudioEditorView::kSelect); // the second tap selects what is shown
            editor.actionListTouched(AudioEditorView::kReverse);
            return true;
        });
        if (!made) burst.what += " (no freeze track)";
    }

    static bool hasRegions(const TrackTemplate& track) {
        platform::MonitorGuard regions(track.regionsLock());
        return !track.regions().empty();
    }

    void switchProject(Burst& burst) {
        const std::string& other = project().projectFileName() == projects_[0] ? projects_[1] : projects_[0];
        const std::string path = FileManager::sharedInstance().getProjectFilePath(other).string();
        test::onMain([&] {
            browser().loadProject(path);
            return true;
        });
        burst.switched = true;
    }

    /** The audio editor opened on the first audio region and its tempo popup answered. */
    void takeTempo(Burst& burst) {
        const bool made = test::onMain([&] {
            AudioEditorView& editor = *gui().trackListView()->audioEditor();
            std::shared_ptr<AudioRegion> region;
            {
                Song& song = project().song();
                std::lock_guard guard(song.tracksLock());
                for (const auto& track : song.tracks()) {
                    if (track->frozenByTrack()) continue;
                    platform::MonitorGuard regions(track->regionsLock());
                    for (const auto& r : track->regions())
                        if (auto audio = std::dynamic_pointer_cast<AudioRegion>(r);
                            audio && audio->sound() && !region)
                            region = audio;
                }
            }
            if (!region) return false;
            if (editor.region() != region) editor.setRegion(region);
            const int bpm = 60 + draw(120);
            if (region->sound()->tempo() == float(bpm)) return false;
            editor.applyTempoText(std::to_string(bpm));
            return true;
        });
        if (made)
            ++burst.edits;
        else
            burst.what += " (no region)";
    }

    /** Main thread. The freeze track's audio regions that have a sound, in their order. */
    std::vector<std::shared_ptr<AudioRegion>> freezeTrackRegions() {
        std::vector<std::shared_ptr<AudioRegion>> found;
        Song& song = project().song();
        std::lock_guard guard(song.tracksLock());
        for (const auto& track : song.tracks()) {
            const auto* lane = dynamic_cast<SoundLane*>(track.get());
            if (!lane || !lane->freezesTrack()) continue;
            platform::MonitorGuard regions(track->regionsLock());
            for (const auto& r : track->regions())
                if (auto audio = std::dynamic_pointer_cast<AudioRegion>(r); audio && audio->sound())
                    found.push_back(std::move(audio));
        }
        return found;
    }

    /** Main thread. The bytes of the freeze track's audio files, in its regions' order; empty: none. */
    std::string freezeTrackAudio() {
        std::string all;
        for (const auto& region : freezeTrackRegions())
            if (const auto bytes = platform::fs::readFile(region->sound()->path()))
                all.append(bytes->begin(), bytes->end());
        return all;
    }

    /** Main thread. A freeze button's tap waits for the freeze file's digest before it answers. */
    bool unfreezeAnswerPending() {
        for (const auto& header : gui().trackListView()->headers())
            if (header->unfreezeAnswerPending()) return true;
        return false;
    }

    bool waitForTheEditorsActions() {
        AudioEditorView& editor = *gui().trackListView()->audioEditor();
        editor.actionQueue().sync([] {});
        return test::waitUntil([&] { return !editor.processing(); }, kSettleSeconds);
    }

    /** Waits until the burst's commands, freezes, rebuilds and saves have ended. */
    std::string settle() {
        for (int round = 0; round < 2; ++round) {
            toolBar().waitForCommands();
            if (!waitForTheEditorsActions()) return "the audio editor's action never ended";
            if (!test::waitUntil([&] { return !test::onMain([&] { return unfreezeAnswerPending(); }); },
                                 kSettleSeconds))
                return "the unfreeze's tap never answered";
            const auto quiet = [&] {
                return !Mixdown::sharedInstance().running() && !project().undoRedoActive() &&
                       !project().loading() && test::onMain([] {
                           for (const auto& popup : PopupController::sharedInstance().popups())
                               if (popup->title().find("reez") != std::string::npos &&
                                   popup->title() != "Unfreeze?")
                                   return false; // a freeze's progress
                           return true;
                       });
            };
            if (!test::waitUntil(quiet, kSettleSeconds)) return "the burst's freeze or rebuild never ended";
            if (!test::waitForTheTouchesAnswered(delegate_, kSettleSeconds))
                return "the burst's saves never ended";
            project().waitForBackgroundSaves();
        }
        return {};
    }

    /** Every popup the app asks to show is noted, whether it shows at once or waits its turn. */
    void notePopups() {
        PopupController::sharedInstance().setShowHandlerForTesting(
            [this](const std::shared_ptr<PopupView>& popup, bool) {
                std::lock_guard guard(shownLock_);
                shown_.push_back(popup);
            });
    }

    /** The popups shown since the last look, what they say now; the queue is emptied. */
    std::vector<Told> closeTold() {
        return test::onMain([&] {
            std::vector<std::shared_ptr<PopupView>> shown;
            {
                std::lock_guard guard(shownLock_);
                shown.swap(shown_);
            }
            std::vector<Told> told;
            // A popup the app closed itself said what ran (a progress, "Importing"), not what was done.
            const std::vector<std::shared_ptr<PopupView>> open = PopupController::sharedInstance().popups();
            for (const auto& popup : shown)
                if (std::find(open.begin(), open.end(), popup) != open.end() ||
                    popup->title() == "Please Wait")
                    told.push_back({popup->title(), popup->text()});
            PopupController::sharedInstance().closeAllPopups();
            return told;
        });
    }

    /** What the popups of a burst told: refused edits (an unfreeze's question counts, as the
        walk declines it) and dropped commands. */
    struct ToldCounts {
        int refused = 0, commandsDropped = 0;
        bool unfreezeAsked = false;
    };
    /** What the app shows after a burst. */
    struct Settled {
        std::string song;
        bool matchesFile = false;
        uint32_t cursor = 0;
        std::string undoName, project;
    };

    /** The song shown against its project file, the history against the walker's count of
        what the burst did and against what its steps showed before. */
    std::string check(const Burst& burst) {
        ToldCounts told;
        if (std::string failure = countTold(told); !failure.empty()) return failure;
        refusalsTold_ += told.refused;
        if (burst.unfreezeOfEdited && !told.unfreezeAsked && !onMainFrozenTrackShown())
            return "the unfreeze deleted the freeze track whose audio was edited without asking";
        noteFrozenAudio(burst);
        const Settled now = settled();
        if (std::string failure = checkFile(burst, told, now); !failure.empty()) return failure;
        std::string failure = burst.switched ? checkSwitch(now)
                              : now.project != name_
                                  ? "the project changed to " + now.project + " without a switch"
                                  : checkCounts(burst, told, now);
        if (failure.empty()) failure = checkStepSeen(now);
        if (failure.empty()) remember();
        return failure;
    }

    /** The freeze track's audio as its freeze wrote it, known only where the walk saw the freeze
        make it: one brought back by an Undo or a switch may hold edits the walk did not see made. */
    void noteFrozenAudio(const Burst& burst) {
        if (!onMainFreezeTrackShown() || burst.switched)
            frozenAudio_.reset();
        else if (burst.froze)
            frozenAudio_ = test::onMain([&] { return freezeTrackAudio(); });
    }

    std::string countTold(ToldCounts& counts) {
        for (const Told& told : closeTold()) {
            if (told.title == "Please Wait" || told.title == "Unfreeze?")
                ++counts.refused;
            else if (told.title == "Undo not made" || told.title == "Redo not made")
                ++counts.commandsDropped;
            else
                return "a popup said \"" + told.title + ": " + told.text + "\"";
            counts.unfreezeAsked |= told.title == "Unfreeze?";
        }
        return {};
    }

    Settled settled() {
        return test::onMain([&] {
            const std::string file =
                FileManager::sharedInstance().getProjectFilePath(project().projectFileName());
            const std::optional<ProjectBytes> bytes = project().projectFileIO().projectFileBytes();
            const auto saved = platform::fs::readFile(file);
            return Settled{songShown(), bytes && saved && bytes->equals(*saved), history().cursor(),
                           history().getDescriptionForNextUndo().value_or(""), project().projectFileName()};
        });
    }

    /** After an Undo or a Redo the view's settings (the selected track, mutes) stay as shown and
        are written with the next save; until then the song is held to the step it returned to. */
    std::string checkFile(const Burst& burst, const ToldCounts& told, const Settled& now) {
        if (burst.undos || burst.redo)
            fileAfterCommand_ = true;
        else if (burst.switched || burst.edits + burst.settings > told.refused)
            fileAfterCommand_ = false; // loaded or saved since
        if (!now.matchesFile && !fileAfterCommand_)
            return "the song shown is not what its project file holds:\n" + now.song;
        return {};
    }

    /** The project opened is the other one, at the step where the walk left it. */
    std::string checkSwitch(const Settled& now) {
        if (now.project == name_) return "the other project did not open";
        leftAt_[name_] = cursor_;
        if (const auto left = leftAt_.find(now.project); left != leftAt_.end() && left->second != now.cursor)
            return "the project opened again at step " + std::to_string(now.cursor) + ", not at step " +
                   std::to_string(left->second) + " where it was left";
        return {};
    }

    /** Each edit a step, each mute and solo shown, or told; each command made once unless told dropped. */
    std::string checkCounts(const Burst& burst, const ToldCounts& told, const Settled& now) {
        const int from = int(cursor_), cursor = int(now.cursor);
        const int settingsShown = settingsShownOf(burst);
        const int undosMade = burst.undos - std::min(burst.undos, told.commandsDropped);
        const int redone = burst.redo && hadRedo_ && !told.commandsDropped ? 1 : 0;
        const int made = burst.edits + burst.settings;
        // The edits kept as steps, as the history's place tells them; from the start of the
        // history an Undo may have had nothing to take back.
        int kept = cursor - from + undosMade - redone;
        if (burst.commandFirst && !burst.editsBeforeCommand)
            kept = cursor - std::max(0, from - undosMade) - redone;
        else if (cursor == 0 && undosMade > 0)
            kept = std::min(burst.edits, std::max(0, undosMade - from)); // all taken back again
        else if (from == 0 && undosMade > 0 && kept + settingsShown + told.refused == made + 1)
            --kept; // the Undo found the edit before it refused, and nothing to take back
        if (kept + settingsShown + told.refused != made) {
            std::ostringstream text;
            text << "of " << burst.edits << " edits and " << burst.settings << " mutes or solos, " << kept
                 << " are steps, " << settingsShown << " show and " << told.refused
                 << " were told refused (the history went from step " << from << " to " << cursor << " with "
                 << burst.undos << " undos, " << redone << " redo, " << told.commandsDropped
                 << " told dropped): an edit was lost without a word or kept twice";
            if (burst.settings)
                text << "; the last set track " << burst.lastSetting.track
                     << (burst.lastSetting.solo ? " solo " : " muted ") << burst.lastSetting.to
                     << "; the song shows\n"
                     << test::onMain([] { return settingsOfTracks(); });
            return text.str();
        }
        // A kept edit replaces the steps after the one it was made at.
        const int madeAt = burst.commandFirst ? std::max(0, from - undosMade) : from;
        auto& steps = seen_[now.project];
        if (kept > 0)
            for (auto it = steps.upper_bound(uint32_t(madeAt)); it != steps.end();)
                it = steps.erase(it);
        return {};
    }

    /** A step the history returns to shows what it showed there, under the same Undo. */
    std::string checkStepSeen(const Settled& now) {
        const auto& steps = seen_[now.project];
        const auto step = steps.find(now.cursor);
        if (step == steps.end()) return {};
        const std::string at = "back at step " + std::to_string(now.cursor);
        if (step->second.song != now.song)
            return at + " the song shows\n" + now.song + "where it showed\n" + step->second.song;
        if (step->second.undoName != now.undoName)
            return at + " the next Undo is \"" + now.undoName + "\", not \"" + step->second.undoName + "\"";
        return {};
    }

    /** How many of the burst's mutes and solos the song shows, while its tracks are as many as then. */
    int settingsShownOf(const Burst& burst) {
        return test::onMain([&] {
            Song& song = project().song();
            const int made = burst.settings - burst.settingsRefused;
            if (!made || song.getTrackCount() != burst.tracksAtSettings)
                return made; // none, or not to be told apart
            const Burst::Setting& last = burst.lastSetting;
            const auto track = song.getTrackNumber(last.track);
            const bool lastShown = track && (last.solo ? track->solo() : track->mute()) == last.to;
            return made - 1 + (lastShown ? 1 : 0);
        });
    }

    /** Notes the step shown now as the one the walk is at. */
    void remember() {
        const auto [shown, cursor, undoName, name, redo] = test::onMain([&] {
            return std::tuple{songShown(), history().cursor(),
                              history().getDescriptionForNextUndo().value_or(""), project().projectFileName(),
                              history().hasRedo()};
        });
        seen_[name][cursor] = {shown, undoName};
        name_ = name;
        cursor_ = cursor;
        hadRedo_ = redo;
    }

    AppDelegate& delegate_;
    fs::path home_;
    test::WalkPlan plan_;
    std::mt19937 random_;
    fs::path loop_;
    std::string projects_[2];
    std::map<std::string, std::map<uint32_t, StepSeen>> seen_; // by project, by step
    std::map<std::string, uint32_t> leftAt_;                   // the step each project was left at
    std::mutex shownLock_;
    std::vector<std::shared_ptr<PopupView>> shown_; // guarded by shownLock_
    std::string name_;
    uint32_t cursor_ = 0;
    bool hadRedo_ = false;
    bool fileAfterCommand_ = false; // an Undo or a Redo came after the last save
    int refusalsTold_ = 0;
    std::optional<std::string> frozenAudio_; // the freeze track's audio as its freeze wrote it
};

// A forked process of its own: the app's shared services start once per process.
TEST(UserStepsWalkEndToEnd, EveryEditOfARandomWalkThroughTheViewsIsAStepOrToldAndTheSongMatchesItsFile) {
    GTEST_FLAG_SET(death_test_style, "fast"); // its entry's process starts no app of its own
    testing::TempHome home;
    const test::WalkPlan plan = test::walkPlanFromEnvironment();
    EXPECT_EXIT(test::runHeadlessAppScript<UserStepsWalkScript>("user steps walk", home.path(), plan),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
