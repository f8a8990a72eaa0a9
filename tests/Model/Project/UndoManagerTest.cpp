/*
 * Exercises a project's undo history against real files: a step file holds the project as it was
 * before one change, and an undo or redo swaps the project file with a step. The tests write text
 * such as "state 2" into the project, save, undo or redo, then read the files back, so the content
 * tells which state went where. Small files beside the steps hold the cursor, the action table and
 * the audio renamings, and a second UndoManager on the same folder stands for a restart. The
 * cursor is the number of the step the next undo swaps, 0 when nothing can be undone.
 */
#include "Model/Project/UndoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <latch>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Model/File/FileManager.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/FileSystem.h"
#include "platform/PropertyList.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

// The constructor registers the fixture's own FileManager as the shared instance and the
// destructor takes it out again, so the registered pointer does not outlive the object. Members
// are built in declaration order: home before files, and files before undo, which is constructed
// from it. Reordering them would hand undo a FileManager that does not exist yet. No project file
// is written here, so a test that needs one calls writeProject first.
class UndoManagerTest : public ::testing::Test {
protected:
    UndoManagerTest() {
        FileManager::setSharedInstanceForTesting(&files);
        // The name comes from the returned path instead of the argument, so the paths built below
        // follow the folder that was really created.
        projectName = files.createProjectFolderStructure("Song.tqp").filename().string();
        undo.setProjectFileName(projectName);
    }
    ~UndoManagerTest() override { FileManager::setSharedInstanceForTesting(nullptr); }

    stdfs::path projectFile() const { return files.getProjectFilePath(projectName); }
    stdfs::path backup() const { return files.getProjectBackupPath(projectName); }
    // The base name "Song" is fixed here. Tests that switch projectName to another project must
    // ask getFilePathForCursor for the step's path instead.
    stdfs::path step(uint32_t n) const { return backup() / ("Song Backup (" + std::to_string(n) + ").tqp"); }

    /** Each write is one second newer than the last, so "newest" never depends on the clock's resolution. */
    void touch(const stdfs::path& path) {
        // The stamps start a day in the past and rise with the shared counter: the first write
        // gets baseTime + 1 s, the third baseTime + 3 s. A file stamped with the present time or
        // later therefore counts as newer than the ones stamped here.
        stdfs::last_write_time(path, baseTime + std::chrono::seconds(++writes));
    }
    void writeProject(const std::string& state) {
        // A failing ASSERT returns from this helper alone; the calling test records the failure
        // but runs on unless it checks for it.
        ASSERT_TRUE(platform::fs::writeFileAtomically(projectFile(), state));
        touch(projectFile());
    }
    void writeStepFile(uint32_t n) {
        ASSERT_TRUE(platform::fs::writeFileAtomically(step(n), "step " + std::to_string(n)));
        touch(step(n));
    }
    /** Saves `count` changes; the project holds "state k" after change k. */
    void saveChanges(int count, int32_t type = 6) {
        // The state before a change is written first and then saved as a step, so step k holds
        // "state k-1" and its action carries track number k. With count 3 the steps hold states 0,
        // 1 and 2, and the project ends at "state 3" with the cursor at 3.
        for (int k = 1; k <= count; ++k) {
            writeProject("state " + std::to_string(k - 1));
            ASSERT_TRUE(undo.saveUndoType(type, uint16_t(k)));
        }
        writeProject("state " + std::to_string(count));
    }
    // A file that cannot be read yields a marker no test writes as content, so an absent file
    // cannot be mistaken for an empty one.
    static std::string contentOf(const stdfs::path& path) { return platform::fs::readTextFile(path).value_or("<missing>"); }

    testing::TempHome home;
    FileManager files;
    UndoManager undo{files};
    std::string projectName;
    stdfs::file_time_type baseTime = stdfs::file_time_type::clock::now() - std::chrono::hours(24);
    int writes = 0;
};

// The step number is taken from the parentheses at the end of the name, with or without a folder
// in front. Accepted numbers run from 1 to 2147483646; anything else gives 0, which is no step
// number, so 0 doubles as the answer for a name that is not a step file.
TEST_F(UndoManagerTest, StepFileNumbersFromNames) {
    struct Case {
        const char* path;
        uint32_t expected;
    };
    const Case cases[] = {
        {"/p/My Project Backup (12).tqp", 12},
        {"My Project Backup (1).tqp", 1},
        {"My Project Backup (9999).tqp", 9999},
        {"My Project Backup (12345).tqp", 12345},
        {"My Project Backup (2147483646).tqp", 2147483646},
        {"My Project Backup (2147483647).tqp", 0},
        {"My Project Backup (99999999999).tqp", 0}, // eleven digits
        {"My Project Backup (0).tqp", 0},
        {"My Project Backup (-3).tqp", 0},
        {"My Project Backup (12) x.tqp", 0}, // does not end with ")"
        {"My Project Backup 12).tqp", 0},
        {"(1)", 0}, // four characters or fewer
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(UndoManager::getCursorOfFile(c.path), c.expected) << c.path;
}

// Traces one undo and one redo by content. At cursor 2 the project holds "state 2" and step 2
// "state 1"; the undo swaps the two, so step 2 then carries the state a redo brings back. The redo
// swaps the same pair again, and both files end as they began.
TEST_F(UndoManagerTest, EachSavedChangeBecomesAStepWithItsAction) {
    testing::NoticeCounter notices("undoCursorChanged");
    writeProject("state 0");
    ASSERT_TRUE(undo.saveUndoType(6, 3));
    writeProject("state 1");
    ASSERT_TRUE(undo.saveUndoType(8, 2));
    writeProject("state 2");

    EXPECT_EQ(undo.cursor(), 2u);
    EXPECT_EQ(contentOf(step(1)), "state 0");
    EXPECT_EQ(contentOf(step(2)), "state 1");
    EXPECT_TRUE(undo.hasUndo());
    EXPECT_FALSE(undo.hasRedo());
    EXPECT_EQ(undo.getUndoTypeForCursor(2), 8);
    EXPECT_EQ(undo.getTrackNumberForCursor(2), 2);
    // The next undo is described by the action at the cursor and the next redo by the one just
    // above it. That is why the same instrument text moves from the undo side to the redo side
    // after one undo.
    EXPECT_EQ(undo.getDescriptionForNextUndo(), "Track 2 instrument changed");
    EXPECT_EQ(undo.getDescriptionForNextRedo(), std::nullopt);

    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(undo.cursor(), 1u);
    EXPECT_EQ(contentOf(projectFile()), "state 1");
    EXPECT_EQ(contentOf(step(2)), "state 2");
    EXPECT_EQ(undo.getDescriptionForNextUndo(), "Track 3 volume changed");
    EXPECT_EQ(undo.getDescriptionForNextRedo(), "Track 2 instrument changed");
    EXPECT_TRUE(undo.hasRedo());

    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(undo.cursor(), 2u);
    EXPECT_EQ(contentOf(projectFile()), "state 2");
    EXPECT_EQ(contentOf(step(2)), "state 1");
    // Two saves, one undo and one redo each send a single notice.
    EXPECT_EQ(notices.count(), 4);
}

// Two undos from cursor 3 leave the project at "state 1" with steps 2 and 3 as redo steps. The new
// change becomes step 2, replacing the old one, and step 3 has to go, since it leads on from a
// state that is no longer part of the history.
TEST_F(UndoManagerTest, NewChangeAfterUndoDiscardsTheRedoSteps) {
    saveChanges(3);
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.undo());
    ASSERT_EQ(contentOf(projectFile()), "state 1");

    writeProject("state 1 edited");
    ASSERT_TRUE(undo.saveUndoType(23, 0));

    EXPECT_EQ(undo.cursor(), 2u);
    EXPECT_EQ(contentOf(step(2)), "state 1 edited");
    EXPECT_FALSE(stdfs::exists(step(3)));
    EXPECT_EQ(undo.getUndoTypeForCursor(2), 23);

    UndoManager reloaded(files);
    reloaded.setProjectFileName(projectName);
    reloaded.loadActionList();
    // The first element of a table row is its step number. The file itself is counted, because a
    // stale second row for step 2 could stay hidden behind a lookup that stops at the first match.
    int rowsOfStep2 = 0;
    const std::optional<platform::PropertyList> table = platform::PropertyList::readFile(backup() / ".actiontable.dat");
    ASSERT_TRUE(table);
    for (const auto& row : table->asArray())
        rowsOfStep2 += row.asArray().at(0).asInteger() == 2;
    EXPECT_EQ(rowsOfStep2, 1);
    EXPECT_EQ(reloaded.getUndoTypeForCursor(2), 23);
    EXPECT_EQ(reloaded.getUndoTypeForCursor(3), 0);
}

// A damaged table is moved to a name ending in ".damaged" with its bytes unchanged, reported with
// one popup, and then treated as empty, so the history can go on with a new table.
TEST_F(UndoManagerTest, DamagedTablesAreKeptBesideReportedAndReplaced) {
    saveChanges(2, 27);
    undo.audioFile(files.getProjectAudioPath(projectName) / "Take.wav",
                   files.getProjectAudioPath(projectName) / "Lead.wav");
    // A binary list whose key holds U+0000, and one cut short.
    std::vector<uint8_t> zeroInKey = platform::PropertyList(platform::PropertyList::Dictionary{{"aXb", 1}}).toBinary();
    std::replace(zeroInKey.begin(), zeroInKey.end(), uint8_t('X'), uint8_t(0));
    // The table written by the audioFile call above supplies valid bytes. A binary property list
    // keeps its trailer at the end, so cutting it in half removes what a reader needs first.
    std::vector<uint8_t> cut = platform::PropertyList::readFile(backup() / ".renametable.dat")->toBinary();
    cut.resize(cut.size() / 2);
    ASSERT_TRUE(platform::fs::writeFileAtomically(backup() / ".actiontable.dat", zeroInKey));
    ASSERT_TRUE(platform::fs::writeFileAtomically(backup() / ".renametable.dat", cut));

    std::vector<std::string> shown;
    PopupController::sharedInstance().setShowHandlerForTesting(
        [&](const std::shared_ptr<PopupView>& popup, bool) { shown.push_back(popup->text()); });
    UndoManager restarted(files);
    restarted.setProjectFileName(projectName);
    restarted.updateCursor();
    restarted.loadActionList();
    EXPECT_EQ(restarted.getUndoParamsForCursor(2), std::nullopt);
    EXPECT_TRUE(restarted.readRenamedAudioFileTable().empty());
    EXPECT_TRUE(restarted.readRenamedAudioFileTable().empty()); // reported once: the damaged table is gone
    // The handler refers to the local list and the controller is shared beyond this test, so it is
    // taken out before the list goes out of scope.
    PopupController::sharedInstance().setShowHandlerForTesting(nullptr);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(platform::fs::readFile(backup() / ".actiontable.dat.damaged"), std::optional(zeroInKey));
    EXPECT_EQ(platform::fs::readFile(backup() / ".renametable.dat.damaged"), std::optional(cut));

    restarted.addActionType(6, 1); // the history goes on with a fresh table
    // This instance looks the action up by step number and needs no updateCursor: the row was
    // written under the restarted instance's cursor, 2.
    UndoManager again(files);
    again.setProjectFileName(projectName);
    again.loadActionList();
    EXPECT_EQ(again.getUndoTypeForCursor(2), 6);
}

TEST_F(UndoManagerTest, HistoryAndTablesSurviveARestart) {
    saveChanges(3, 27);
    undo.audioFile(files.getProjectAudioPath(projectName) / "Take.wav",
                   files.getProjectAudioPath(projectName) / "Lead.wav");

    UndoManager restarted(files);
    restarted.setProjectFileName(projectName);
    restarted.updateCursor();
    restarted.loadActionList();
    EXPECT_EQ(restarted.cursor(), 3u);
    EXPECT_EQ(restarted.getNewestUndoFile(), step(3));
    EXPECT_EQ(restarted.getDescriptionForNextUndo(), "Events transposed");
    EXPECT_EQ(restarted.getTrackNumberForCursor(2), 2);
    // The third column is the cursor at the time of the renaming, kept as text. Three changes were
    // saved before it, hence "3".
    const std::vector<UndoManager::RenameRow> renamings = {{"Take.wav", "Lead.wav", "3"}};
    EXPECT_EQ(restarted.readRenamedAudioFileTable(), renamings);

    ASSERT_TRUE(restarted.undo());
    EXPECT_EQ(contentOf(projectFile()), "state 2");

    // Written through a temporary file and a rename: nothing else is left in the folder.
    std::vector<std::string> entries;
    for (const auto& entry : stdfs::directory_iterator(backup())) entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    const std::vector<std::string> expected = {".actiontable.dat",    ".cursor.dat",
                                               ".renametable.dat",    "Song Backup (1).tqp",
                                               "Song Backup (2).tqp", "Song Backup (3).tqp"};
    EXPECT_EQ(entries, expected);
}

// Each case saves three changes, leaves the history in some condition and starts a second
// UndoManager. The expected cursor is the kept one while it fits the files; the later cases
// remove, damage or outdate the cursor file to show what replaces it.
TEST_F(UndoManagerTest, ARestartGoesOnAtTheCursorTheHistoryWasLeftAt) {
    struct Case {
        const char* what;
        std::function<void()> leave; // after three saved changes
        uint32_t cursor;
    } cases[] = {
        {"nothing undone", [] {}, 3},
        {"one change undone", [this] { ASSERT_TRUE(undo.undo()); }, 2},
        {"every change undone",
         [this] {
             for (int i = 0; i < 3; ++i)
                 ASSERT_TRUE(undo.undo());
         },
         0},
        {"two undone and one redone",
         [this] {
             ASSERT_TRUE(undo.undo());
             ASSERT_TRUE(undo.undo());
             ASSERT_TRUE(undo.redo());
         },
         2},
        // Histories that keep no fitting cursor go on at their newest step.
        {"made by a build that keeps no cursor",
         [this] { ASSERT_TRUE(platform::fs::removeTree(backup() / ".cursor.dat")); }, 3},
        // A cursor file that cannot be read names the state the project file holds.
        {"one change undone and the cursor damaged to a bare line end",
         [this] {
             ASSERT_TRUE(undo.undo());
             ASSERT_TRUE(platform::fs::writeFileAtomically(backup() / ".cursor.dat", "\n"));
         },
         2},
        {"every change undone and the cursor damaged",
         [this] {
             for (int i = 0; i < 3; ++i)
                 ASSERT_TRUE(undo.undo());
             ASSERT_TRUE(platform::fs::writeFileAtomically(backup() / ".cursor.dat", "x\n"));
         },
         0},
        {"changed later by a build that keeps no cursor",
         [this] {
             ASSERT_TRUE(undo.undo());
             // The cursor file still says 2 after the undo, but step 1 is now newer than anything
             // else in the folder. The kept cursor no longer fits the history, so the newest step
             // wins and the answer is 1.
             stdfs::last_write_time(undo.getFilePathForCursor(1),
                                    stdfs::file_time_type::clock::now() + std::chrono::hours(1));
         },
         1},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        projectName = files.createProjectFolderStructure("Case " + std::to_string(++number) + ".tqp")
                          .filename()
                          .string();
        undo.setProjectFileName(projectName);
        // The same UndoManager serves every case, so its cursor is taken afresh from the new
        // project's empty history. The changes saved next then get the numbers 1 to 3.
        undo.updateCursor();
        saveChanges(3);
        // The ASSERTs inside the lambdas only leave the lambda; this wrapper turns such a failure
        // into the end of the test.
        ASSERT_NO_FATAL_FAILURE(c.leave());

        UndoManager restarted(files);
        restarted.setProjectFileName(projectName);
        restarted.updateCursor();
        EXPECT_EQ(restarted.cursor(), c.cursor);
        EXPECT_EQ(restarted.hasUndo(), c.cursor > 0);
    }
}

// The bound is counted back from the cursor, not from the highest step. At cursor 250 the oldest
// step kept is 250 - 200 = 50; step 49 lies 201 behind and is deleted. Step 251 is ahead of the
// cursor and stays available for a redo.
TEST_F(UndoManagerTest, OldStepsMoreThanTwoHundredBehindTheCursorAreDeleted) {
    for (uint32_t n = 1; n <= 251; ++n) writeStepFile(n);
    writeStepFile(250); // the newest: step 251 is a redo step
    // No change was saved through the UndoManager, so there is no cursor file and the newest step
    // decides. Step 250 was written last, which puts the cursor below the highest number.
    undo.updateCursor();
    ASSERT_EQ(undo.cursor(), 250u);

    undo.deleteOldUndos();

    for (uint32_t n = 1; n <= 251; ++n) EXPECT_EQ(stdfs::exists(step(n)), n >= 50) << n;
}

TEST_F(UndoManagerTest, ShortHistoryKeepsEveryStep) {
    for (uint32_t n = 1; n <= 120; ++n) writeStepFile(n);
    undo.updateCursor();
    undo.deleteOldUndos();
    for (uint32_t n = 1; n <= 120; ++n) EXPECT_TRUE(stdfs::exists(step(n))) << n;
}

// With no step to swap, and later with an empty project name, the calls answer false or an empty
// path. They send no notice and leave the files alone.
TEST_F(UndoManagerTest, NothingToUndoOrNoProjectDoesNothing) {
    testing::NoticeCounter notices("undoCursorChanged");
    writeProject("state 0");
    EXPECT_FALSE(undo.undo());
    EXPECT_FALSE(undo.redo());

    undo.setProjectFileName("");
    EXPECT_FALSE(undo.saveUndoType(6, 1));
    EXPECT_FALSE(undo.hasUndo());
    EXPECT_FALSE(undo.hasRedo());
    EXPECT_TRUE(undo.getFilePathForCursor(1).empty());
    EXPECT_TRUE(undo.getNewestUndoFile().empty());
    EXPECT_EQ(notices.count(), 0);
    // projectFile() goes by the fixture's own projectName, which is still set, so this reads the
    // real project after the manager was told there is none.
    EXPECT_EQ(contentOf(projectFile()), "state 0");
}

// The fixture creates the folders but no project file. There is no earlier state to keep, so the
// save answers false, the cursor stays at 0 and no notice goes out.
TEST_F(UndoManagerTest, NeverSavedProjectMakesNoStep) {
    testing::NoticeCounter notices("undoCursorChanged");
    EXPECT_FALSE(undo.saveUndoType(1, 1));
    EXPECT_EQ(undo.cursor(), 0u);
    EXPECT_EQ(notices.count(), 0);
}

TEST_F(UndoManagerTest, FailedMoveIsReportedAndRecordsNothing) {
    writeProject("state 0");
    ASSERT_TRUE(platform::fs::removeTree(backup()));
    // A plain file where the backup folder belongs makes it impossible to create a step inside it,
    // which forces the save to fail on disk. The project must keep its content, and no action row
    // may appear for the step that was not made.
    ASSERT_TRUE(platform::fs::writeFileAtomically(backup(), "not a folder"));

    EXPECT_FALSE(undo.saveUndoType(6, 1));
    EXPECT_EQ(undo.cursor(), 0u);
    EXPECT_EQ(undo.getUndoParamsForCursor(1), std::nullopt);
    EXPECT_EQ(contentOf(projectFile()), "state 0");
}

// Covers rows the description code cannot use: a type outside the known range, a row without a
// track number, and a table that is no property list at all.
TEST_F(UndoManagerTest, ActionRowsOutsideTheKnownTypes) {
    // No step exists, so the row is filed under cursor 0. Type 52 is past the last known type, 51,
    // and reads back as 0, while the track number 7 is kept; type 0 has an empty description.
    undo.addActionType(52, 7);
    EXPECT_EQ(undo.getUndoTypeForCursor(0), 0);
    EXPECT_EQ(undo.getTrackNumberForCursor(0), 7);
    EXPECT_EQ(undo.getDescriptionForNextUndo(), "");

    platform::PropertyList::Array rows;
    rows.emplace_back(platform::PropertyList::Array{int64_t(0), 6});
    ASSERT_TRUE(platform::PropertyList(std::move(rows)).writeAtomically(backup() / ".actiontable.dat"));
    undo.loadActionList();
    EXPECT_EQ(undo.getUndoTypeForCursor(0), 6);
    // An incomplete row gives no description at all, which differs from the empty text a complete
    // row of unknown type gives above. The type alone can still be read.
    EXPECT_EQ(undo.getDescriptionForNextUndo(), std::nullopt); // a row of two numbers

    ASSERT_TRUE(platform::fs::writeFileAtomically(backup() / ".actiontable.dat", "not a property list"));
    undo.loadActionList();
    // Loading an unreadable table also drops the rows held in memory, so the type 6 read a moment
    // ago is gone.
    EXPECT_EQ(undo.getUndoParamsForCursor(0), std::nullopt);
}

// Types 1 to 51 have a text; 0, 52 and -1 stand for the values outside that range and give an
// empty one. Track 0 is a case of its own: volume and pan name the stereo out, most effect and
// automation texts leave the track out, and the remaining texts with a track print the 0.
TEST_F(UndoManagerTest, DescriptionsOfEveryUndoType) {
    struct Case {
        int32_t type;
        const char* withTrack4;
        const char* withTrack0;
    };
    const Case cases[] = {
        {1, "MIDI track 4 added", "MIDI track 0 added"},
        {2, "Audio track 4 added", "Audio track 0 added"},
        {3, "MIDI track 4 deleted", "MIDI track 0 deleted"},
        {4, "Audio track 4 deleted", "Audio track 0 deleted"},
        {5, "Track 4 moved", "Track 0 moved"},
        {6, "Track 4 volume changed", "Stereo out volume changed"},
        {7, "Track 4 pan changed", "Stereo out pan changed"},
        {8, "Track 4 instrument changed", "Track 0 instrument changed"},
        {9, "Track 4 renamed", "Track 0 renamed"},
        {10, "Track 4 effect toggled", "Effect toggled"},
        {11, "Track 4 effect added", "Effect added"},
        {12, "Track 4 effect changed", "Effect changed"},
        {13, "Track 4 effect removed", "Effect removed"},
        {14, "Track 4 effect modified", "Effect modified"},
        {15, "Track 4 send effect level", "Track 0 send effect level"},
        {16, "Track 4 Audio Unit modified", "Audio Unit modified"},
        {17, "MIDI event drawn", "MIDI event drawn"},
        {18, "Events deleted", "Events deleted"},
        {19, "Events split", "Events split"},
        {20, "Events glued", "Events glued"},
        {21, "Events muted", "Events muted"},
        {22, "Events pasted", "Events pasted"},
        {23, "Events moved", "Events moved"},
        {24, "Event handle moved", "Event handle moved"},
        {25, "Event renamed", "Event renamed"},
        {26, "Events quantized", "Events quantized"},
        {27, "Events transposed", "Events transposed"},
        {28, "Notes edited on track 4", "Notes edited on track 0"},
        {29, "Notes deleted on track 4", "Notes deleted on track 0"},
        {30, "MIDI events drawn on track 4", "MIDI events drawn on track 0"},
        {31, "MIDI events edited on track 4", "MIDI events edited on track 0"},
        {32, "MIDI events deleted on track 4", "MIDI events deleted on track 0"},
        {33, "Recording", "Recording"},
        {34, "Tempo / signature changed", "Tempo / signature changed"},
        {35, "MIDI file imported", "MIDI file imported"},
        {36, "Audio file imported", "Audio file imported"},
        {37, "Track 4 frozen", "Track 0 frozen"},
        {38, "Track 4 unfrozen", "Track 0 unfrozen"},
        {39, "Automation mode changed on track 4", "Automation mode changed"},
        {40, "Automation recorded", "Automation recorded"},
        {41, "Automation edited on track 4", "Automation edited"},
        {42, "Automation reduced on track 4", "Automation reduced"},
        {43, "Automation deleted on track 4", "Automation deleted"},
        {44, "Pad layout changed on track 4", "Pad layout changed on track 0"},
        {45, "Audio file renamed", "Audio file renamed"},
        {46, "Audio file edited", "Audio file edited"},
        {47, "Audio time stretch", "Audio time stretch"},
        {48, "Audio pitch bend", "Audio pitch bend"},
        {49, "Track 4 effects rearranged", "Effects rearranged"},
        {50, "AutoQuantization", "AutoQuantization"},
        {51, "Track 4 duplicated", "Track 0 duplicated"},
        {0, "", ""},
        {52, "", ""},
        {-1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UndoManager::getDescriptionForType(c.type, 4), c.withTrack4) << c.type;
        EXPECT_EQ(UndoManager::getDescriptionForType(c.type, 0), c.withTrack0) << c.type;
    }
    // The largest value a uint16_t can hold must come out unchanged, with no wrap to a negative
    // number.
    EXPECT_EQ(UndoManager::getDescriptionForType(6, 65535), "Track 65535 volume changed");
}

// Adds helpers that place the cursor without saving changes, so the renaming rules can be tested
// at a chosen step number.
class UndoManagerRenameTest : public UndoManagerTest {
protected:
    // Writing the step gives it the newest time, and with no cursor file in the folder
    // updateCursor picks the newest step. This also works backwards: after step 6, rewriting step
    // 4 moves the cursor to 4 although 5 and 6 still exist.
    void moveCursorTo(uint32_t n) {
        writeStepFile(n);
        undo.updateCursor();
        ASSERT_EQ(undo.cursor(), n);
    }
    void recordRenaming(const char* from, const char* to) {
        const stdfs::path audio = files.getProjectAudioPath(projectName);
        undo.audioFile(audio / from, audio / to);
    }
};

// A renaming recorded at cursor 5 is offered at cursors 5 and 6 and at neither neighbour, 4 or 7.
// The lookup works in both directions: the old name gives the new one and the new name the old
// one. Without a name to look for, the new name is given.
TEST_F(UndoManagerRenameTest, RenamingIsOfferedAtItsStepAndTheNext) {
    moveCursorTo(5);
    recordRenaming("Take.wav", "Lead.wav");

    struct Case {
        uint32_t cursor;
        bool offered;
    };
    for (const Case c : {Case{5, true}, Case{6, true}, Case{4, false}, Case{7, false}}) {
        moveCursorTo(c.cursor);
        const std::vector<std::string> none;
        const std::vector<std::string> lead = {"Lead.wav"}, take = {"Take.wav"};
        EXPECT_EQ(undo.getAlternativeAudioFileNamesFor("Take.wav"), c.offered ? lead : none) << c.cursor;
        EXPECT_EQ(undo.getAlternativeAudioFileNamesFor("Lead.wav"), c.offered ? take : none) << c.cursor;
        EXPECT_EQ(undo.getAlternativeAudioFileNamesFor(std::nullopt), c.offered ? lead : none) << c.cursor;
        EXPECT_EQ(undo.getAlternativeAudioFileNamesFor("Other.wav"), none) << c.cursor;
    }
}

TEST_F(UndoManagerRenameTest, OnlyWavRenamingsAreRecorded) {
    recordRenaming("Take.aif", "Lead.aif");
    // Joining an empty name gives a path that ends in a separator and has no file name, so there
    // is no target to record.
    recordRenaming("Take.wav", "");
    EXPECT_TRUE(undo.readRenamedAudioFileTable().empty());
    // A renaming that is turned down must not create the table either, not even an empty one.
    EXPECT_FALSE(stdfs::exists(backup() / ".renametable.dat"));
}

// Rows numbered at or above the cursor go, and rows below it stay. At cursor 3 the rows "3" and
// "4" are dropped and "2" is kept, as is the row without a number, which cannot be compared.
TEST_F(UndoManagerRenameTest, TrimDropsRenamingsAfterTheCursor) {
    undo.writeRenamedAudioFileTable({{"A.wav", "B.wav", "2"}, {"C.wav", "D.wav"}, {"E.wav", "F.wav", "4"},
                                     {"G.wav", "H.wav", "3"}});
    moveCursorTo(3);
    undo.trimRenamedAudioFileTableToCursor();
    const std::vector<UndoManager::RenameRow> kept = {{"A.wav", "B.wav", "2"}, {"C.wav", "D.wav"}};
    EXPECT_EQ(undo.readRenamedAudioFileTable(), kept);

    // Removing the last step brings the cursor to 0. The trim then drops every row, the unnumbered
    // one included, and deletes the file instead of leaving an empty table.
    ASSERT_TRUE(platform::fs::removeTree(step(3)));
    undo.updateCursor();
    ASSERT_EQ(undo.cursor(), 0u);
    undo.trimRenamedAudioFileTableToCursor();
    EXPECT_FALSE(stdfs::exists(backup() / ".renametable.dat"));
}

TEST_F(UndoManagerRenameTest, NamesThatAreNoPlainFileNamesAreNotOffered) {
    // The rows carry no step number, so they are offered without regard to the cursor. A stored
    // name with a folder part, or "..", would lead out of the audio folder when joined to it, so
    // those two rows are passed over while the plain name beside them is still offered.
    undo.writeRenamedAudioFileTable({{"Take.wav", "../../Escaped.wav"}, {"Take.wav", ".."}, {"Take.wav", "Lead.wav"}});
    const std::vector<std::string> safe = {"Lead.wav"};
    EXPECT_EQ(undo.getAlternativeAudioFileNamesFor("Take.wav"), safe);
    EXPECT_EQ(undo.getAlternativeAudioFileNamesFor(std::nullopt), safe);
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

// A swap takes more than one move, and a failure halfway must restore the state before it. The
// test fails the first or the second move and then compares content, cursor and folder listing
// with what was there at the start.
TEST_F(UndoManagerTest, FailedMoveDuringASwapPutsEveryFileBack) {
    saveChanges(2);
    // Created after the changes are saved, so their notices are not counted; the failed undos must
    // add none.
    testing::NoticeCounter notices("undoCursorChanged");
    const auto entries = [](const stdfs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Comparing the listing catches parked files left behind, which the content checks alone would
    // not show.
    const std::vector<std::string> projectFolder = entries(projectFile().parent_path());
    for (const int failing : {1, 2} /* the step into place, the parked data into the step */) {
        int moves = 0;
        undo.setMovePathForTesting([&](const stdfs::path& from, const stdfs::path& to) {
            // The chosen move is refused without touching the disk, because && stops before
            // movePath. Later calls have a higher count and go through, so moves that put files
            // back can succeed.
            return ++moves != failing && FileManager::movePath(from, to, true);
        });
        EXPECT_FALSE(undo.undo()) << failing;
        EXPECT_EQ(undo.cursor(), 2u) << failing;
        EXPECT_EQ(contentOf(projectFile()), "state 2") << failing;
        EXPECT_EQ(contentOf(step(2)), "state 1") << failing;
        EXPECT_EQ(entries(projectFile().parent_path()), projectFolder) << failing;
    }
    EXPECT_EQ(notices.count(), 0);

    // Passing nullptr ends the replacement. One real undo then brings the history to cursor 1,
    // where there is a redo to fail.
    undo.setMovePathForTesting(nullptr);
    ASSERT_TRUE(undo.undo());
    int moves = 0;
    undo.setMovePathForTesting([&](const stdfs::path& from, const stdfs::path& to) {
        return ++moves != 2 && FileManager::movePath(from, to, true);
    });
    EXPECT_FALSE(undo.redo());
    EXPECT_EQ(undo.cursor(), 1u);
    EXPECT_EQ(contentOf(projectFile()), "state 1");
    EXPECT_EQ(contentOf(step(2)), "state 2");
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

// A crash between two moves must not leave the folder without a project file. The replaced move
// function reads the project before and after every move it makes, during an undo and a redo, and
// none of these readings may find the file absent.
TEST_F(UndoManagerTest, AProjectFileExistsAtEveryMomentOfAStepAndASwap) {
    writeProject("state 0");
    ASSERT_TRUE(undo.saveUndoType(6, 1));
    EXPECT_EQ(contentOf(projectFile()), "state 0"); // the step shares it until the next save replaces it
    EXPECT_EQ(contentOf(step(1)), "state 0");
    writeProject("state 1");
    // An atomic write puts a new file in the project's place instead of writing into the old one,
    // so the step that shared the old data still holds "state 0".
    EXPECT_EQ(contentOf(step(1)), "state 0");

    std::vector<std::string> seen;
    undo.setMovePathForTesting([&](const stdfs::path& from, const stdfs::path& to) {
        seen.push_back(contentOf(projectFile()));
        const bool moved = FileManager::movePath(from, to, true);
        seen.push_back(contentOf(projectFile()));
        return moved;
    });
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.redo());
    for (const std::string& content : seen) EXPECT_NE(content, "<missing>");
    EXPECT_EQ(contentOf(projectFile()), "state 1");
    EXPECT_EQ(contentOf(step(1)), "state 0");
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

/** Runs `read` on a thread of its own; a read that blocks on a FIFO is freed by opening its
    writing end, and answers false. */
bool readsWithoutBlocking(const std::function<void()>& read, const std::vector<stdfs::path>& fifos) {
    // std::launch::async makes the read run on a thread of its own; a deferred call would run
    // inside wait and could block this one.
    auto done = std::async(std::launch::async, read);
    // The limit stretches with the load factor: a factor of 1 gives ten seconds, 2.5 gives 25.
    const auto deadline = std::chrono::seconds(int(10 * testing::loadScale()));
    if (done.wait_for(deadline) == std::future_status::ready) return true;
    // Opening a FIFO for writing lets a reader waiting in open go on, and closing it at once gives
    // that reader the end of the file. O_NONBLOCK keeps this open from waiting itself when nobody
    // reads. Without the release, the wait below would hang the test run.
    for (const stdfs::path& fifo : fifos) ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    done.wait();
    return false;
}

// Something other than a small regular file stands where the cursor is kept. Reading it must
// neither block nor be believed, so the cursor comes from the newest step, 3. A cursor taken too
// low would make the next save treat the higher steps as discarded redo steps.
TEST_F(UndoManagerTest, TheHistorysSmallFilesAreReadOnlyAsSmallRegularFiles) {
    struct Case {
        const char* what;
        std::function<void(const stdfs::path&)> place; // puts something other than a kept cursor at the path
        bool fifo;
    } cases[] = {
        {"a FIFO", [](const stdfs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, true},
        {"a folder", [](const stdfs::path& p) { ASSERT_TRUE(platform::fs::createDirectories(p / "inside")); }, false},
        {"a bare line end", [](const stdfs::path& p) { ASSERT_TRUE(platform::fs::writeFileAtomically(p, "\n")); },
         false},
        {"a link to a file holding 1",
         [this](const stdfs::path& p) {
             // Following this link would give a valid cursor of 1. The expected 3 shows that the
             // entry itself is judged, not its target.
             ASSERT_TRUE(platform::fs::writeFileAtomically(backup() / "one", "1\n"));
             stdfs::create_symlink(backup() / "one", p);
         },
         false},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        projectName =
            files.createProjectFolderStructure("Small " + std::to_string(++number) + ".tqp").filename().string();
        undo.setProjectFileName(projectName);
        undo.updateCursor();
        saveChanges(3);
        const stdfs::path cursorFile = backup() / ".cursor.dat";
        const stdfs::path actionTable = backup() / ".actiontable.dat";
        ASSERT_TRUE(platform::fs::removeTree(cursorFile));
        ASSERT_NO_FATAL_FAILURE(c.place(cursorFile));
        if (c.fifo) {
            ASSERT_TRUE(platform::fs::removeTree(actionTable));
            ASSERT_EQ(::mkfifo(actionTable.c_str(), 0644), 0);
        }

        UndoManager restarted(files);
        restarted.setProjectFileName(projectName);
        ASSERT_TRUE(readsWithoutBlocking(
            [&] {
                restarted.updateCursor();
                restarted.loadActionList();
            },
            {cursorFile, actionTable}));
        EXPECT_EQ(restarted.cursor(), 3u) << "the newest step names the cursor";
        // The next edit keeps every step before it.
        writeProject("state 3");
        ASSERT_TRUE(restarted.saveUndoType(6, 4));
        for (uint32_t n = 1; n <= 4; ++n) EXPECT_TRUE(stdfs::exists(undo.getFilePathForCursor(n))) << n;
        // The save has replaced the odd entry with a proper cursor file: the number in decimal and
        // a line end.
        EXPECT_EQ(contentOf(cursorFile), "4\n");
    }
}

// If the cursor cannot be written, a later start would go on at the wrong step. The save and the
// undo are therefore refused as a whole, with the step, the project and the cursor in memory as
// they were, and the user is told.
TEST_F(UndoManagerTest, ACursorThatCannotBeKeptIsToldAndKeepsNoStep) {
    saveChanges(2);
    std::vector<std::string> shown;
    PopupController::sharedInstance().setShowHandlerForTesting(
        [&](const std::shared_ptr<PopupView>& popup, bool) { shown.push_back(popup->text()); });
    const stdfs::path cursorFile = backup() / ".cursor.dat";
    ASSERT_TRUE(platform::fs::removeTree(cursorFile));
    // The folder is not empty, so a rename cannot replace it. In contrast to the test above, no
    // updateCursor runs after it was placed.
    ASSERT_TRUE(platform::fs::createDirectories(cursorFile / "inside")); // no file can take its place

    EXPECT_FALSE(undo.saveUndoType(6, 3));
    EXPECT_EQ(undo.cursor(), 2u);
    EXPECT_FALSE(stdfs::exists(step(3)));
    EXPECT_FALSE(undo.undo());
    EXPECT_EQ(undo.cursor(), 2u);
    EXPECT_EQ(contentOf(projectFile()), "state 2") << "an undo whose cursor cannot be kept changes nothing";
    // The handler is taken out before the ASSERT below, which may end the test and with it the
    // list the handler refers to.
    PopupController::sharedInstance().setShowHandlerForTesting(nullptr);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.front().find("The undo history could not keep this change"), std::string::npos) << shown.front();

    ASSERT_TRUE(platform::fs::removeTree(cursorFile));
    ASSERT_TRUE(undo.undo()) << "the history works again once the cursor can be kept";
    EXPECT_EQ(contentOf(projectFile()), "state 1");
}

// Here nobody calls deleteOldUndos; saving alone must keep the bound. After kMaxUndoSteps + 30
// changes the oldest step left is the cursor minus kMaxUndoSteps, which is 30, so steps 1 to 29
// are gone.
TEST_F(UndoManagerTest, TheStepBoundHoldsAfterEachSavedStep) {
    saveChanges(int(UndoManager::kMaxUndoSteps) + 30);
    EXPECT_EQ(undo.cursor(), UndoManager::kMaxUndoSteps + 30);
    for (uint32_t n = 1; n <= UndoManager::kMaxUndoSteps + 30; ++n)
        EXPECT_EQ(stdfs::exists(step(n)), n >= 30) << n;
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

// Two threads move through the same history in opposite order. If two swaps could overlap, a state
// would be lost or doubled. How far each thread gets is left open, so the test checks that the
// files agree with whatever cursor results.
TEST_F(UndoManagerTest, UndosAndRedosFromTwoThreadsEachMoveOneWholeStep) {
    constexpr int kSteps = 6;
    constexpr int kMoves = 40;
    saveChanges(kSteps);
    std::latch bothReady(2); // the two threads begin together, so that their moves meet
    const auto moveBackAndForth = [this, &bothReady](bool undoFirst) {
        bothReady.arrive_and_wait();
        // The first thread undoes on even turns and the second redoes on even turns. The answers
        // are ignored, since a move at either end of the history may find nothing to do.
        for (int i = 0; i < kMoves; ++i) (i % 2 == 0) == undoFirst ? undo.undo() : undo.redo();
    };
    auto other = std::async(std::launch::async, moveBackAndForth, false);
    moveBackAndForth(true);
    // Waits for the other thread to finish; reading the cursor and the files earlier could catch a
    // swap halfway.
    other.get();

    // The project must hold the state with the cursor's number. Steps up to the cursor hold the
    // state before their change, and steps above it the state after. At cursor 4, for example,
    // step 4 holds "state 3" and step 5 holds "state 5".
    const uint32_t cursor = undo.cursor();
    EXPECT_EQ(contentOf(projectFile()), "state " + std::to_string(cursor));
    for (uint32_t n = 1; n <= kSteps; ++n)
        EXPECT_EQ(contentOf(step(n)), "state " + std::to_string(n <= cursor ? n - 1 : n)) << "step " << n;
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

// The first start value lets the numbers grow from four digits to five within one history, the
// second uses nine. The clean-up must go by the number and not by the length or sort order of the
// names, nor assume that the steps begin at 1.
TEST_F(UndoManagerTest, TheStepBoundHoldsAtEveryStepNumber) {
    for (const uint32_t first : {9'990u, 123'456'000u}) {
        SCOPED_TRACE(first);
        projectName =
            files.createProjectFolderStructure("Long " + std::to_string(first) + ".tqp").filename().string();
        undo.setProjectFileName(projectName);
        const uint32_t last = first + UndoManager::kMaxUndoSteps + 20;
        for (uint32_t n = first; n <= last; ++n) {
            ASSERT_TRUE(platform::fs::writeFileAtomically(undo.getFilePathForCursor(n),
                                                          "state " + std::to_string(n - 1)));
            touch(undo.getFilePathForCursor(n));
        }
        writeProject("state " + std::to_string(last));
        // No updateCursor is called here: recoverInterruptedChange also finds the cursor, from the
        // newest step.
        undo.recoverInterruptedChange();
        ASSERT_EQ(undo.cursor(), last);

        ASSERT_TRUE(undo.saveUndoType(6, 1));

        EXPECT_EQ(undo.cursor(), last + 1);
        // Adding on the left avoids an unsigned subtraction. After the save the oldest step kept
        // is last + 1 - kMaxUndoSteps, which equals first + 21. For 9990 that is 10011, so deleted
        // steps lie on both sides of 10000.
        for (uint32_t n = first; n <= last + 1; ++n)
            EXPECT_EQ(stdfs::exists(undo.getFilePathForCursor(n)), n + UndoManager::kMaxUndoSteps >= last + 1)
                << n;
    }
}

// A swap parks data under a name that carries its direction and step number, and a restart may
// find such an entry. These entries fit no swap in a history of three steps, by their kind or by
// their number, so they are renamed instead of being moved into place.
TEST_F(UndoManagerTest, AParkedEntryNoSwapCanFinishIsSetAsideAtTheStart) {
    struct Case {
        const char* what;
        const char* name;
        std::function<void(const stdfs::path&)> place;
    } cases[] = {
        {"a folder", ".redo (4).parked",
         [](const stdfs::path& p) { ASSERT_TRUE(platform::fs::createDirectories(p / "inside")); }},
        {"a FIFO", ".undo (4).parked", [](const stdfs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a link to the project file", ".redo (4).parked",
         [this](const stdfs::path& p) { stdfs::create_symlink(projectFile(), p); }},
        {"a step beyond the history", ".redo (9).parked",
         [](const stdfs::path& p) { ASSERT_TRUE(platform::fs::writeFileAtomically(p, "state 9")); }},
        {"a step below the history", ".undo (0).parked",
         [](const stdfs::path& p) { ASSERT_TRUE(platform::fs::writeFileAtomically(p, "state 0")); }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        projectName = files.createProjectFolderStructure("Parked " + std::to_string(++number) + ".tqp")
                          .filename()
                          .string();
        undo.setProjectFileName(projectName);
        undo.updateCursor();
        saveChanges(3);
        const stdfs::path parked = backup() / c.name;
        ASSERT_NO_FATAL_FAILURE(c.place(parked));

        UndoManager restarted(files);
        restarted.setProjectFileName(projectName);
        restarted.recoverInterruptedChange();

        EXPECT_EQ(restarted.cursor(), 3u);
        // symlink_status looks at the entry itself. A plain exists would follow the link and
        // answer for the project file it points to.
        EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(parked)));
        EXPECT_TRUE(stdfs::exists(stdfs::symlink_status(parked.string() + ".damaged")));
        // Had the linked entry been moved into place, the project would now be a link to itself.
        EXPECT_TRUE(stdfs::is_regular_file(stdfs::symlink_status(projectFile())));
        // The cursor is at the newest step. A redo offered here would mean a parked entry had
        // become step 4.
        EXPECT_FALSE(restarted.hasRedo());
        ASSERT_TRUE(restarted.undo());
        EXPECT_EQ(contentOf(projectFile()), "state 2");
        ASSERT_TRUE(restarted.redo());
        EXPECT_EQ(contentOf(projectFile()), "state 3");
    }
}

// The step an undo or redo needs is replaced by something that cannot become the project file. The
// move is refused, the entry is renamed out of the way, and the rest of the history must still
// work from a cursor that fits it.
TEST_F(UndoManagerTest, AStepThatIsNoRegularFileIsSetAsideToldAndTheRestOfTheHistoryStaysUsable) {
    struct Case {
        const char* what;
        bool undoing; // else a redo meets the step
        std::function<void(const stdfs::path&)> place;
    } cases[] = {
        {"a folder to undo to", true,
         [](const stdfs::path& p) { ASSERT_TRUE(platform::fs::createDirectories(p / "inside")); }},
        {"a folder to redo to", false,
         [](const stdfs::path& p) { ASSERT_TRUE(platform::fs::createDirectories(p / "inside")); }},
        {"a link to a file", true,
         [](const stdfs::path& p) {
             ASSERT_TRUE(platform::fs::writeFileAtomically(p.string() + " elsewhere", "elsewhere"));
             stdfs::create_symlink(p.string() + " elsewhere", p);
         }},
        {"a FIFO", true, [](const stdfs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        projectName = files.createProjectFolderStructure("Odd Step " + std::to_string(++number) + ".tqp")
                          .filename()
                          .string();
        undo.setProjectFileName(projectName);
        undo.updateCursor();
        saveChanges(3);
        if (!c.undoing) ASSERT_TRUE(undo.undo());
        const std::string state = contentOf(projectFile());
        const uint32_t cursor = undo.cursor();
        // An undo swaps the step at the cursor, a redo the one above it. Both cases put the odd
        // entry at step 3: at cursor 3 for the undo, and at cursor 2 after the one undo made above
        // for the redo.
        const stdfs::path odd = undo.getFilePathForCursor(c.undoing ? cursor : cursor + 1);
        ASSERT_TRUE(platform::fs::removeTree(odd));
        ASSERT_NO_FATAL_FAILURE(c.place(odd));

        EXPECT_FALSE(c.undoing ? undo.undo() : undo.redo());

        EXPECT_TRUE(undo.lastChangeFailed()) << "the refusal is told";
        EXPECT_TRUE(stdfs::is_regular_file(stdfs::symlink_status(projectFile())));
        EXPECT_EQ(contentOf(projectFile()), state);
        EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(odd)));
        EXPECT_TRUE(stdfs::exists(stdfs::symlink_status(odd.string() + ".damaged")))
            << "set aside, not removed";
        // The cursor goes below a step an undo set aside: its edit goes back with the one before.
        EXPECT_EQ(undo.cursor(), c.undoing ? cursor - 1 : cursor);
        EXPECT_FALSE(undo.hasRedo()) << "no redo reaches past the step set aside";
        ASSERT_TRUE(undo.hasUndo()) << "the steps before it are left";
        // Both ways lead to cursor 2, so step 2 with "state 1" comes next. In the undo cases the
        // project goes there straight from "state 3", as the state between was in the step set
        // aside.
        ASSERT_TRUE(undo.undo());
        EXPECT_EQ(contentOf(projectFile()), "state 1");
        EXPECT_FALSE(undo.lastChangeFailed());
    }
}

// Two older entries already hold the first two names, so the new one must get ".damaged (2)". Each
// older folder contains a file with its own name as text, which shows whether it was replaced,
// moved or merged.
TEST_F(UndoManagerTest, ASetAsideKeepsTheOlderSetAsidesWithWhatTheyHold) {
    saveChanges(3);
    const stdfs::path parked = backup() / ".undo (1).parked";
    const std::vector<stdfs::path> older = {parked.string() + ".damaged", parked.string() + ".damaged (1)"};
    for (const stdfs::path& folder : older) {
        ASSERT_TRUE(platform::fs::createDirectories(folder));
        ASSERT_TRUE(platform::fs::writeFileAtomically(folder / "inside", folder.filename().string()));
    }
    ASSERT_TRUE(platform::fs::createDirectories(parked / "newer"));

    UndoManager restarted(files);
    restarted.setProjectFileName(projectName);
    restarted.recoverInterruptedChange();

    for (const stdfs::path& folder : older)
        EXPECT_EQ(contentOf(folder / "inside"), folder.filename().string());
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(parked)));
    // The folder is renamed whole, so what lay inside it is found under the new name.
    EXPECT_TRUE(stdfs::is_directory(parked.string() + ".damaged (2)/newer"));
    EXPECT_EQ(contentOf(projectFile()), "state 3");
}

} // namespace
} // namespace tonaro
