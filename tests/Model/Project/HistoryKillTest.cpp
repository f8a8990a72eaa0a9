// The undo history under kills: a child process saves steps, undoes and redoes in a random
// mix and is killed with SIGKILL at random moments. Each kill is checked by the next child at its
// start, a new process as the app's next start is (its file manager sweeps what earlier processes
// left, then the history recovers): the project file holds the state its cursor names, every step
// the state one undo or redo moves to, and nothing waits beside the files. The kills are split
// over rounds, each an entry of its own. TONARO_KILL_COUNT sets the kills of a round (40).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "Model/Project/TrackTemplate.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "tests/Model/File/KilledChild.h"
#include "tests/Model/Project/ProjectTestSupport.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kHistoryChildVariable = "TONARO_KILL_HISTORY";
constexpr const char* kHistoryChildTest = "DISABLED_HistoryKillChild.ChangesTheHistoryUntilKilled";
constexpr const char* kChangeUntilKilled = "change";
constexpr const char* kCheckOnly = "check";
constexpr const char* kHistoryProject = "Song.tqp";
constexpr const char* kVerdictName = "history verdict.txt";
constexpr int kKillsPerRound = 40;
constexpr int kRounds = 10;
constexpr int kHistoryStepTimeoutMs = 60000;
constexpr int32_t kUndoTypeRenamed = 9;

std::string stateName(uint32_t n) {
    return "state " + std::to_string(n);
}

/** Where a child's start writes what it found wrong with the history (empty: nothing). */
stdfs::path verdictFile() {
    return platform::appHome() / kVerdictName;
}

/** Track 1's name in the project file at `path`: the state it holds; "<unreadable>" when it does not load. */
std::string stateIn(testing::ProjectFixtureInHome& fixture, const stdfs::path& path) {
    fixture.project.clearAllButUndos();
    if (!fixture.project.projectFileIO().loadProjectFromFile(path) || fixture.song().getTrackCount() != 1)
        return "<unreadable>";
    return fixture.song().getTrackNumber(1)->name().value_or("<no name>");
}

/** What is wrong with the history as this start finds it; empty when nothing is. */
std::string brokenHistory(testing::ProjectFixtureInHome& fixture) {
    UndoManager& undo = fixture.undo;
    undo.recoverInterruptedChange();
    const uint32_t cursor = undo.cursor();
    if (const std::string state = stateIn(fixture, fixture.projectFile()); state != stateName(cursor))
        return "the project file holds " + state + " at cursor " + std::to_string(cursor);
    for (uint32_t n = 1; stdfs::exists(undo.getFilePathForCursor(n)); ++n) {
        const std::string expected = stateName(n <= cursor ? n - 1 : n);
        if (const std::string state = stateIn(fixture, undo.getFilePathForCursor(n)); state != expected)
            return "step " + std::to_string(n) + " holds " + state + ", not " + expected + ", at cursor " +
                   std::to_string(cursor);
    }
    if (cursor > 0 && !stdfs::exists(undo.getFilePathForCursor(cursor)))
        return "no step at cursor " + std::to_string(cursor);
    for (const std::string& name :
         platform::fs::listDirectory(fixture.files.getProjectBackupPath(kHistoryProject), true))
        if (name.ends_with(".parked")) return "a swap left waiting: " + name;
    return "";
}

// ---- The child: checks the history the last kill left, then changes it until it is killed ----

void changeTheHistoryForever(bool checkOnly) {
    testing::ProjectFixtureInHome fixture; // the app's start: its file manager sweeps the writers' leftovers
    fixture.files.createProjectFolderStructure(kHistoryProject);
    fixture.project.setProjectFileName(kHistoryProject);
    if (!stdfs::exists(fixture.projectFile())) {
        fixture.addMidiTrack()->setName(stateName(0));
        fixture.project.save();
    } else {
        const std::string verdict = brokenHistory(fixture);
        std::ofstream(verdictFile()) << verdict;
        if (!verdict.empty()) std::_Exit(4);
    }
    testing::KilledChild::report();
    if (checkOnly) std::_Exit(0);
    std::mt19937 random(std::random_device{}());
    for (;;) {
        // Undos and redos twice as often as saves: most kills land inside a swap.
        const int choice = std::uniform_int_distribution<int>(0, 2)(random);
        UndoManager& undo = fixture.undo;
        if (choice == 1 && undo.hasUndo()) {
            if (!undo.undo()) std::_Exit(2);
        } else if (choice == 2 && undo.hasRedo()) {
            if (!undo.redo()) std::_Exit(2);
        } else {
            fixture.song().getTrackNumber(1)->setName(stateName(undo.cursor() + 1));
            fixture.project.saveWithUndoType(kUndoTypeRenamed, 1);
        }
        testing::KilledChild::report();
    }
}

TEST(DISABLED_HistoryKillChild, ChangesTheHistoryUntilKilled) {
    const char* mode = std::getenv(kHistoryChildVariable);
    if (!mode) GTEST_SKIP() << "run by HistoryKillTest";
    changeTheHistoryForever(std::string(mode) == kCheckOnly);
}

// ---- The parent ----

class HistoryKillTest : public ::testing::TestWithParam<int>, public testing::ProjectFixture {
protected:
    /** Why the child's start did not finish: what it found wrong after the kill before. */
    static std::string startFailure() {
        std::ostringstream verdict;
        verdict << std::ifstream(verdictFile()).rdbuf();
        return verdict.str().empty() ? "the child's start did not finish" : verdict.str();
    }
    /** Hidden files of the folder other than the history's own. */
    static int hiddenFilesIn(const Path& folder) {
        int count = 0;
        for (const std::string& name : platform::fs::listDirectory(folder, true))
            count += name.starts_with(".") && name != ".cursor.dat" && name != ".actiontable.dat";
        return count;
    }
};

TEST_P(HistoryKillTest, EveryKillLeavesAHistoryWhoseStepsEachMoveOneChangeAtTheNextStart) {
    files.createProjectFolderStructure(kHistoryProject);
    std::mt19937 random(std::random_device{}());
    const int kills = testing::killCountOr(kKillsPerRound);
    for (int k = 0; k < kills; ++k) {
        testing::KilledChild child(kHistoryChildTest, kHistoryChildVariable, kChangeUntilKilled);
        ASSERT_TRUE(child.waitForStep(kHistoryStepTimeoutMs))
            << "after kill " << k - 1 << ": " << startFailure();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(child.waitForStep(kHistoryStepTimeoutMs)) << "kill " << k << ": the child did no change";
        const auto period = std::chrono::steady_clock::now() - start;
        // A random moment of the next change: not a wait for a state, the moment the kill lands.
        std::this_thread::sleep_for(std::uniform_int_distribution<int64_t>(0, period.count())(random) *
                                    std::chrono::steady_clock::duration(1));
        child.kill();
    }
    testing::KilledChild check(kHistoryChildTest, kHistoryChildVariable, kCheckOnly);
    ASSERT_TRUE(check.waitForStep(kHistoryStepTimeoutMs))
        << "after kill " << kills - 1 << ": " << startFailure();
    EXPECT_EQ(check.wait(), 0);
    // The last start swept what the kills left.
    EXPECT_EQ(hiddenFilesIn(files.getProjectFilePath(kHistoryProject).parent_path()), 0);
    EXPECT_EQ(hiddenFilesIn(files.getProjectBackupPath(kHistoryProject)), 0);
}

INSTANTIATE_TEST_SUITE_P(Rounds, HistoryKillTest, ::testing::Range(0, kRounds));

} // namespace
} // namespace tonaro
