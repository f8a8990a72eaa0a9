// The headless app killed and started again in the same home: the start after the kill opens the
// project the user switched to last, with the mutes and solos an Undo kept there, as last shown,
// and a take's tempo as the audio editor's Undo gave it back.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "App/AppDelegate.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/Project/UndoManager.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/AudioEditorView.h"
#include "View/Controllers/GuiController.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "View/TrackList/TrackListView.h"
#include "platform/FileSystem.h"
#include "platform/NotificationCenter.h"
#include "platform/TextInput.h"
#include "platform/UserDefaults.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/Model/ViewModels/AudioEditorTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr double kStepSeconds = 60;
constexpr int32_t kTempoUndoType = 34;

/** The killed runs end so, or say before why they could not come to their kill. */
[[noreturn]] void killedWhenReady(const std::string& failure) {
    if (!failure.empty()) {
        std::fprintf(stderr, "before the kill: %s\n", failure.c_str());
        std::_Exit(1);
    }
    ::raise(SIGKILL);
    std::_Exit(1);
}

/** What the killed run left on the screen, noted for the next start. */
struct Shown {
    std::string project;
    int tempo = 0;
    bool firstMuted = false;
    bool secondSolo = false;

    std::string text() const {
        return project + "\n" + std::to_string(tempo) + " " + std::to_string(firstMuted) + " " +
               std::to_string(secondSolo);
    }
    static Shown read(const fs::path& file) {
        std::istringstream in(platform::fs::readTextFile(file).value_or(""));
        Shown shown;
        std::getline(in, shown.project);
        in >> shown.tempo >> shown.firstMuted >> shown.secondSolo;
        return shown;
    }
    /** The project shown now; empty when no song with two tracks is loaded. */
    static Shown now() {
        return test::onMain([] {
            Project& project = Project::sharedInstance();
            Song& song = project.song();
            const auto first = song.getTrackNumber(1);
            const auto second = song.getTrackNumber(2);
            Shown shown;
            if (!first || !second) return shown;
            shown.project = fs::path(project.projectFileName()).stem().string();
            shown.tempo = int(song.tempo() + 0.5);
            shown.firstMuted = first->mute();
            shown.secondSolo = second->solo();
            return shown;
        });
    }
};

bool loadedViews(AppDelegate& delegate) {
    GuiController* gui = test::loadedGui(delegate);
    return gui && gui->toolBarView() && !Project::sharedInstance().loading();
}

/** Waits until the tool bar's commands and the history's saves asked for so far have ended. */
bool settled(AppDelegate& delegate) {
    auto& bar = dynamic_cast<ToolBarView&>(*delegate.viewController()->guiController()->toolBarView());
    bar.waitForCommands();
    return test::waitForTheSongRebuilt() && test::waitForTheHistory(kStepSeconds);
}

/** The run to be killed: switches to a new project, makes a tempo edit there, mutes track 1 and
    solos track 2 without a step, undoes the tempo edit with the tool bar and notes what is shown. */
/** Empty once the app has loaded and its start marked its success: until that mark a kill counts
    as a crash of the start, which opens an empty project. */
std::string loadedAndMarked(AppDelegate& delegate) {
    if (!test::waitUntil([&] { return loadedViews(delegate); }, kStepSeconds)) return "the app did not load";
    const auto marked = [] {
        return test::onMain([] { return platform::UserDefaults::standard().boolForKey("launchedSuccessfully"); });
    };
    return test::waitUntil(marked, kStepSeconds) ? "" : "the start never marked its success";
}

std::string switchEditAndUndo(AppDelegate& delegate, const fs::path& noted) {
    if (std::string failure = loadedAndMarked(delegate); !failure.empty()) return failure;
    Project& project = Project::sharedInstance();
    const std::string first = fs::path(project.projectFileName()).stem().string();
    if (!test::onMain([&] { return project.loadDefaultTemplate(); })) return "the switch to a new project failed";
    if (!test::waitUntil([&] { return loadedViews(delegate); }, kStepSeconds)) return "the new project did not load";
    if (fs::path(project.projectFileName()).stem().string() == first) return "the switch kept the project";
    const bool edited = test::onMain([&] {
        Song& song = project.song();
        while (song.getTrackCount() < 2) SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
        song.setTempo(100);
        project.save();
        song.setTempo(130);
        project.saveWithUndoType(kTempoUndoType, 0);
        song.setTrackMute(song.getTrackNumber(1), true);
        song.setTrackSolo(song.getTrackNumber(2), true);
        project.save();
        return project.undoManager().hasUndo();
    });
    if (!edited) return "the tempo edit kept no step";
    test::onMain([&] {
        dynamic_cast<ToolBarView&>(*delegate.viewController()->guiController()->toolBarView()).undoBtnTouched();
        return true;
    });
    if (!settled(delegate)) return "the undo did not end";
    const Shown shown = Shown::now();
    if (shown.tempo != 100) return "the undo left the tempo at " + std::to_string(shown.tempo);
    if (!shown.firstMuted || !shown.secondSolo) return "the undo did not keep the mute and the solo";
    return platform::fs::writeFileAtomically(noted, shown.text()) ? "" : "what is shown could not be noted";
}

/** The start after the kill: empty when it shows what was noted. */
std::string showsWhatWasNoted(AppDelegate& delegate, const fs::path& noted) {
    if (!test::waitUntil([&] { return loadedViews(delegate); }, kStepSeconds)) return "the app did not load";
    const Shown before = Shown::read(noted);
    const Shown now = Shown::now();
    if (now.project != before.project)
        return "opened \"" + now.project + "\", not \"" + before.project + "\", the project worked in last";
    if (now.text() != before.text()) return "shows\n" + now.text() + "\nnot\n" + before.text();
    return {};
}

// Forked runs: the start after the kill must find the home the killed run left, which a child
// that ran the program again would make anew.
class KillRestartEndToEnd : public ::testing::Test {
protected:
    KillRestartEndToEnd() { GTEST_FLAG_SET(death_test_style, "fast"); }
};

TEST_F(KillRestartEndToEnd, TheStartAfterAKillOpensTheProjectWorkedInLastWithItsMutesAndSolosAsShown) {
    testing::TempHome home;
    const fs::path noted = home.path() / "shown before the kill";
    EXPECT_EXIT(
        test::runHeadlessApp("run killed after an undo",
                             [&](AppDelegate& delegate) -> std::string {
                                 const std::string failure = switchEditAndUndo(delegate, noted);
                                 if (!failure.empty()) {
                                     std::fprintf(stderr, "before the kill: %s\n", failure.c_str());
                                     std::_Exit(1);
                                 }
                                 ::raise(SIGKILL);
                                 std::_Exit(1);
                             }),
        ::testing::KilledBySignal(SIGKILL), "");
    ASSERT_TRUE(platform::fs::exists(noted)) << "the killed run noted nothing";
    EXPECT_EXIT(test::runHeadlessApp("start after the kill",
                                     [&](AppDelegate& delegate) { return showsWhatWasNoted(delegate, noted); }),
                ::testing::ExitedWithCode(0), "");
}

/** The first take of the shown song's first audio track; null when it has none. */
std::shared_ptr<AudioRegion> firstTake() {
    Song& song = Project::sharedInstance().song();
    std::lock_guard guard(song.tracksLock());
    for (const auto& track : song.tracks()) {
        if (!dynamic_cast<SoundLane*>(track.get())) continue;
        std::lock_guard regions(track->regionsLock());
        if (!track->regions().empty()) return std::dynamic_pointer_cast<AudioRegion>(track->regions().front());
    }
    return nullptr;
}

/** The first take's tempo in tenths of a beat per minute; -1 without a take. */
int takeTempoTenths() {
    return test::onMain([] {
        const std::shared_ptr<AudioRegion> take = firstTake();
        return take && take->sound() ? int(take->sound()->tempo() * 10 + 0.5f) : -1;
    });
}

/** The run to be killed: a loop on the template's audio track, opened in the audio editor, its
    tempo typed into the editor's popup and taken back by the tool bar's Undo with the editor
    open; notes the tempo shown then. */
std::string typeATakesTempoAndUndoItInTheAudioEditor(AppDelegate& delegate, const fs::path& home,
                                                     const fs::path& noted) {
    if (std::string failure = loadedAndMarked(delegate); !failure.empty()) return failure;
    GuiController& gui = *delegate.viewController()->guiController();
    AudioEditorView& editor = *gui.trackListView()->audioEditor();
    auto& bar = dynamic_cast<ToolBarView&>(*gui.toolBarView());
    Project& project = Project::sharedInstance();
    const uint16_t number = test::onMain([&] {
        std::lock_guard guard(project.song().tracksLock());
        for (const auto& track : project.song().tracks())
            if (dynamic_cast<SoundLane*>(track.get())) return track->trackNumber();
        return uint16_t(0);
    });
    if (number == 0) return "the template has no audio track";
    const fs::path loop = test::writeSignal(home / "Drum Loop.wav", 2 * test::kEditorRate, 2, test::drumLoop);
    if (!project.addAudioFile(loop.string(), 0, number, true, false)) return "the loop was not added";
    test::onMain([&] {
        project.save();
        return true;
    });
    if (!settled(delegate)) return "the loop's save did not end";
    const int before = takeTempoTenths();
    if (before <= 0) return "the loop made no take with a tempo";

    const std::shared_ptr<AudioRegion> take = test::onMain([] { return firstTake(); });
    test::onMain([&] {
        editor.setRegion(take);
        platform::NotificationCenter::defaultCenter().post("toggleAudioEditor");
        return true;
    });
    if (!test::waitUntil([&] { return test::onMain([&] { return editor.visible() && editor.region() == take; }); },
                         kStepSeconds))
        return "the audio editor did not open on the take";
    test::onMain([&] {
        editor.bpmButtonTouched();
        return true;
    });
    std::shared_ptr<PopupTextfieldView> popup;
    const auto popupShown = [&] {
        popup = test::onMain([] {
            return std::dynamic_pointer_cast<PopupTextfieldView>(
                PopupController::sharedInstance().getPopupWithTitle("Tempo"));
        });
        return popup != nullptr;
    };
    if (!test::waitUntil(popupShown, kStepSeconds)) return "the tempo's popup did not open";
    test::onMain([&] {
        popup->textfield().setText("133.5");
        popup->okBtnTouched();
        return true;
    });
    if (!test::waitUntil([] { return takeTempoTenths() == 1335; }, kStepSeconds) || !settled(delegate))
        return "the typed tempo was not set";

    test::onMain([&] {
        bar.undoBtnTouched();
        return editor.visible();
    });
    if (!settled(delegate)) return "the undo did not end";
    if (!test::onMain([&] { return editor.visible(); })) return "the editor closed";
    const int shown = takeTempoTenths();
    if (shown != before) return "the undo left the take's tempo at " + std::to_string(shown / 10.0);
    return platform::fs::writeFileAtomically(noted, std::to_string(shown)) ? "" : "the tempo could not be noted";
}

TEST_F(KillRestartEndToEnd, TheStartAfterAKillShowsTheTakesTempoTheAudioEditorsUndoGaveBack) {
    testing::TempHome home;
    const fs::path noted = home.path() / "tempo shown before the kill";
    EXPECT_EXIT(test::runHeadlessApp("run killed after the audio editor's undo",
                                     [&](AppDelegate& delegate) -> std::string {
                                         killedWhenReady(
                                             typeATakesTempoAndUndoItInTheAudioEditor(delegate, home.path(), noted));
                                     }),
                ::testing::KilledBySignal(SIGKILL), "");
    ASSERT_TRUE(platform::fs::exists(noted)) << "the killed run noted nothing";
    EXPECT_EXIT(test::runHeadlessApp("start after the kill",
                                     [&](AppDelegate& delegate) -> std::string {
                                         if (!test::waitUntil([&] { return loadedViews(delegate); }, kStepSeconds))
                                             return "the app did not load";
                                         const std::string before = platform::fs::readTextFile(noted).value_or("");
                                         const std::string now = std::to_string(takeTempoTenths());
                                         if (now == before) return {};
                                         return "the take's tempo is " + now + " tenths, not the " + before +
                                                " the undo showed";
                                     }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
