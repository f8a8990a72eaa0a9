// The headless app killed and started again in the same home: the start after the kill opens the
// project the user switched to last, with the mutes and solos an Undo kept there, as last shown.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "App/AppDelegate.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/Project/UndoManager.h"
#include "View/Controllers/GuiController.h"
#include "View/MenuBars/ToolBarView.h"
#include "platform/FileSystem.h"
#include "platform/UserDefaults.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr double kStepSeconds = 60;
constexpr int32_t kTempoUndoType = 34;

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
std::string switchEditAndUndo(AppDelegate& delegate, const fs::path& noted) {
    if (!test::waitUntil([&] { return loadedViews(delegate); }, kStepSeconds)) return "the app did not load";
    // Until the start's success mark a kill counts as a crash of the start, which opens an empty project.
    const auto marked = [] {
        return test::onMain([] { return platform::UserDefaults::standard().boolForKey("launchedSuccessfully"); });
    };
    if (!test::waitUntil(marked, kStepSeconds)) return "the start never marked its success";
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

TEST(KillRestartEndToEnd, TheStartAfterAKillOpensTheProjectWorkedInLastWithItsMutesAndSolosAsShown) {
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

} // namespace
} // namespace tonaro
