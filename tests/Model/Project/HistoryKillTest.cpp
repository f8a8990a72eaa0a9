// The undo history under kills: a child process saves steps, undoes and redoes in a random
// mix and is killed with SIGKILL at random moments. After each kill the history, as the next
// start finds it, must be whole: the project file holds the state its cursor names, every step
// the state one undo or redo moves to, and nothing waits beside the files.
// TONARO_KILL_COUNT sets the kills (200).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "Model/Project/TrackTemplate.h"
#include "platform/FileSystem.h"
#include "tests/Model/File/KilledChild.h"
#include "tests/Model/Project/ProjectTestSupport.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kChildVariable = "TONARO_KILL_HISTORY";
constexpr const char* kChildTest = "DISABLED_HistoryKillChild.ChangesTheHistoryUntilKilled";
constexpr const char* kProjectName = "Song.tqp";
constexpr int kDefaultKills = 200;
constexpr int kFirstStepTimeoutMs = 20000;
constexpr int32_t kUndoTypeRenamed = 9;

std::string stateName(uint32_t n) {
    return "state " + std::to_string(n);
}

/** Track 1's name in the project file at `path`: the state it holds; "<unreadable>" when it does not load. */
std::string stateIn(testing::ProjectFixtureInHome& fixture, const stdfs::path& path) {
    fixture.project.clearAllButUndos();
    if (!fixture.project.projectFileIO().loadProjectFromFile(path) || fixture.song().getTrackCount() != 1)
        return "<unreadable>";
    return fixture.song().getTrackNumber(1)->name().value_or("<no name>");
}

// ---- The child: changes the history until it is killed ----

void changeTheHistoryForever() {
    testing::ProjectFixtureInHome fixture;
    fixture.files.createProjectFolderStructure(kProjectName);
    fixture.project.setProjectFileName(kProjectName);
    if (!stdfs::exists(fixture.projectFile())) {
        fixture.addMidiTrack()->setName(stateName(0));
        fixture.project.save();
    } else {
        fixture.undo.recoverInterruptedChange();
        if (stateIn(fixture, fixture.projectFile()) == "<unreadable>") std::_Exit(2);
    }
    std::mt19937 random(std::random_device{}());
    for (;;) {
        const int choice = std::uniform_int_distribution<int>(0, 3)(random);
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
    if (!std::getenv(kChildVariable)) GTEST_SKIP() << "run by HistoryKillTest";
    changeTheHistoryForever();
}

// ---- The parent ----

class HistoryKillTest : public ::testing::Test, public testing::ProjectFixture {
protected:
    /** What is wrong with the history after a kill, as the next start finds it; empty when nothing is. */
    std::string brokenHistory() {
        undo.setProjectFileName(kProjectName);
        undo.recoverInterruptedChange();
        const Path file = files.getProjectFilePath(kProjectName);
        const uint32_t cursor = undo.cursor();
        if (const std::string state = stateIn(*this, file); state != stateName(cursor))
            return "the project file holds " + state + " at cursor " + std::to_string(cursor);
        for (uint32_t n = 1; stdfs::exists(undo.getFilePathForCursor(n)); ++n) {
            const std::string expected = stateName(n <= cursor ? n - 1 : n);
            if (const std::string state = stateIn(*this, undo.getFilePathForCursor(n)); state != expected)
                return "step " + std::to_string(n) + " holds " + state + ", not " + expected + ", at cursor " +
                       std::to_string(cursor);
        }
        if (cursor > 0 && !stdfs::exists(undo.getFilePathForCursor(cursor)))
            return "no step at cursor " + std::to_string(cursor);
        for (const std::string& name : platform::fs::listDirectory(files.getProjectBackupPath(kProjectName), true))
            if (name.ends_with(".parked")) return "a swap left waiting: " + name;
        return "";
    }
    /** Hidden files of the folder other than the history's own: the writers' temporary files,
        which only the next process removes (this one is older than the child's). */
    static int hiddenFilesIn(const Path& folder) {
        int count = 0;
        for (const std::string& name : platform::fs::listDirectory(folder, true))
            count += name.starts_with(".") && name != ".cursor.dat" && name != ".actiontable.dat";
        return count;
    }
};

TEST_F(HistoryKillTest, EveryKillLeavesAHistoryWhoseStepsEachMoveOneChange) {
    files.createProjectFolderStructure(kProjectName);
    testing::killAtRandomMoments(kChildTest, kChildVariable, "1", testing::killCountOr(kDefaultKills),
                                 kFirstStepTimeoutMs, [this] { return brokenHistory(); });
    // Each child's start removed what the kill before it left: only the last kill's remain.
    EXPECT_LE(hiddenFilesIn(files.getProjectFilePath(kProjectName).parent_path()), 1);
    EXPECT_LE(hiddenFilesIn(files.getProjectBackupPath(kProjectName)), 2);
}

} // namespace
} // namespace tonaro
