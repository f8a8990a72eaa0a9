/*
 * Runs AudioUndoManager on real files in a temporary project, where short texts such as "v0" and
 * "c0" stand in for audio and cache data and show which version lies where. An edit first saves a
 * numbered undo copy in the backup folder and then overwrites the file; undo and redo exchange the
 * file with such a copy, and a redo copy carries the ending _RE. The manager's cursor is the
 * number of the current undo copy, or 0 without one. The other cases cover the size cap, renaming
 * and deletion, where copies of files with similar names must survive.
 */
#include "Model/Project/AudioUndoManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "platform/FileSystem.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

class AudioUndoManagerTest : public ::testing::Test {
protected:
    AudioUndoManagerTest() {
        // The static delete functions are given no FileManager, so the shared instance and the
        // project name set here have to point at this fixture's project.
        FileManager::setSharedInstanceForTesting(&files);
        projectName = files.createProjectFolderStructure("Song.tqp").filename().string();
        Project::sharedInstance().setProjectFileName(projectName);
        kick = files.getProjectAudioPath(projectName) / "Kick.wav";
        write(kick, "v0");
        write(cacheOf(kick), "c0");
        // Comes last, when the file and its cache exist; with no copies yet the cursor starts at
        // 0.
        manager.setAudioFilePath(kick);
    }
    // The body runs before the members are destroyed, so the shared pointer to `files` is
    // withdrawn while `files` still lives.
    ~AudioUndoManagerTest() override {
        Project::sharedInstance().setProjectFileName("");
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    stdfs::path backup() const { return files.getProjectAudioBackupPath(projectName); }
    stdfs::path copy(const std::string& name) const { return backup() / name; }
    // Works for the backup copies as well as for the file itself, which is how the tests follow a
    // cache along with its audio.
    stdfs::path cacheOf(const stdfs::path& path) const { return files.getCachePathForFilePath(path); }
    static void write(const stdfs::path& path, const std::string& text) {
        // A fatal assertion leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(platform::fs::writeFileAtomically(path, text));
    }
    // A file that can't be read gives the text "<missing>", so a comparison fails with a readable
    // message.
    static std::string contentOf(const stdfs::path& path) { return platform::fs::readTextFile(path).value_or("<missing>"); }
    /** The edit number k: an undo copy, then the file and its cache become version k. */
    void edit(int k) {
        // The copy must be made before the file is overwritten, so copy k holds version k-1:
        // edit(1) leaves "v0" in copy 1 and "v1" in the file.
        ASSERT_TRUE(manager.saveUndo());
        write(kick, "v" + std::to_string(k));
        write(cacheOf(kick), "c" + std::to_string(k));
    }
    /** The file holds version `fileVersion`, the copy `kept` version `keptVersion`, each with its
        cache, and the copy `gone` no longer exists. */
    void expectExchanged(const std::string& fileVersion, const std::string& kept, const std::string& keptVersion,
                         const std::string& gone) {
        EXPECT_EQ(contentOf(kick), "v" + fileVersion);
        EXPECT_EQ(contentOf(cacheOf(kick)), "c" + fileVersion);
        EXPECT_EQ(contentOf(copy(kept)), "v" + keptVersion);
        EXPECT_EQ(contentOf(cacheOf(copy(kept))), "c" + keptVersion);
        // The copy that was swapped in must be used up, or the same step would exist as both undo
        // and redo.
        EXPECT_FALSE(stdfs::exists(copy(gone)));
        EXPECT_FALSE(stdfs::exists(cacheOf(copy(gone))));
    }
    /** A copy of `mb` MB (sparse) with its cache file; each one newer than the last. */
    void makeCopy(const std::string& name, uintmax_t mb) {
        write(copy(name), "");
        // Gives the file its size without writing the data, so copies of hundreds of MB stay
        // cheap.
        stdfs::resize_file(copy(name), mb * 1024 * 1024);
        write(cacheOf(copy(name)), "cache");
        // Set after the write and the resize, which would change the time themselves. One second
        // per call makes the age follow the order of calls, whatever the clock's resolution.
        stdfs::last_write_time(copy(name), baseTime + std::chrono::seconds(++copies));
    }

    // Declared first, so it is built before `files` and `manager` and destroyed after them.
    testing::TempHome home;
    FileManager files;
    AudioUndoManager manager{files};
    std::string projectName;
    stdfs::path kick;
    stdfs::file_time_type baseTime = stdfs::file_time_type::clock::now() - std::chrono::hours(24);
    int copies = 0;
};

TEST_F(AudioUndoManagerTest, CopyNamesAndTheirStepNumbers) {
    EXPECT_EQ(manager.getFilePathForUndoCursor(3), copy("Kick Backup (3).wav"));
    EXPECT_EQ(manager.getFilePathForRedoCursor(3), copy("Kick Backup (3)_RE.wav"));

    struct Case {
        const char* name;
        uint32_t expected;
    };
    // Only a name ending in "Backup (n).wav" or "Backup (n)_RE.wav" yields its number, with
    // folders ignored. 0 means "not a copy", so a copy numbered 0 counts as none.
    const Case cases[] = {
        {"Kick Backup (4).wav", 4},         {"Kick Backup (4)_RE.wav", 4}, {"/a/b/Kick Backup (9999).wav", 9999},
        {"Kick Backup (12345).wav", 12345}, {"Kick Backup (0).wav", 0},    {"Kick (4).wav", 0},
        {"Kick Backup (4) x.wav", 0},       {"(4)", 0},                    {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioUndoManager::getCursorOfFile(c.name), c.expected) << c.name;
}

TEST_F(AudioUndoManagerTest, UndoAndRedoSwapTheFileAndItsCacheWithTheCopies) {
    testing::NoticeCounter notices("undoCursorChanged");
    edit(1);
    EXPECT_EQ(manager.cursor(), 1u);
    EXPECT_EQ(contentOf(copy("Kick Backup (1).wav")), "v0");
    EXPECT_EQ(contentOf(cacheOf(copy("Kick Backup (1).wav"))), "c0");
    EXPECT_TRUE(manager.hasUndo());
    EXPECT_FALSE(manager.hasRedo());

    // Step 1 goes back: the file gets "v0" again, and "v1" is parked in the redo copy with the
    // same number.
    ASSERT_TRUE(manager.undo());
    EXPECT_EQ(manager.cursor(), 0u);
    expectExchanged("0", "Kick Backup (1)_RE.wav", "1", "Kick Backup (1).wav");
    EXPECT_TRUE(manager.hasRedo());

    ASSERT_TRUE(manager.redo());
    EXPECT_EQ(manager.cursor(), 1u);
    expectExchanged("1", "Kick Backup (1).wav", "0", "Kick Backup (1)_RE.wav");
    // One notice each for the edit, the undo and the redo.
    EXPECT_EQ(notices.count(), 3);
}

TEST_F(AudioUndoManagerTest, NewEditAfterUndosDiscardsTheRedoCopies) {
    edit(1);
    edit(2);
    edit(3);
    // After both undos the file holds "v1", the redo copies 2 and 3 hold "v2" and "v3", and the
    // cursor is 1.
    ASSERT_TRUE(manager.undo());
    ASSERT_TRUE(manager.undo());
    ASSERT_EQ(contentOf(kick), "v1");
    // This name ends exactly like Kick's own redo copy 3, so matching by the end of the name alone
    // would delete it.
    write(copy("Big Kick Backup (3)_RE.wav"), "another file's redo copy");

    edit(4);

    EXPECT_EQ(manager.cursor(), 2u);
    // The new edit reuses number 2, one above the cursor, and saves the "v1" it replaces.
    EXPECT_EQ(contentOf(copy("Kick Backup (2).wav")), "v1");
    EXPECT_FALSE(stdfs::exists(copy("Kick Backup (2)_RE.wav")));
    EXPECT_FALSE(stdfs::exists(copy("Kick Backup (3)_RE.wav")));
    EXPECT_FALSE(stdfs::exists(cacheOf(copy("Kick Backup (3)_RE.wav"))));
    EXPECT_EQ(contentOf(copy("Big Kick Backup (3)_RE.wav")), "another file's redo copy");
}

TEST_F(AudioUndoManagerTest, CursorFollowsTheNewestCopyOfTheShownFile) {
    makeCopy("Kick Backup (2).wav", 0);
    makeCopy("Kick Backup (5).wav", 0);
    // Written after copy 5, so it is the newest undo copy of Kick although its number is lower.
    // The two copies made next are newer still, but one is a redo copy and the other belongs to
    // "Kick 2".
    makeCopy("Kick Backup (3).wav", 0);
    makeCopy("Kick Backup (7)_RE.wav", 0);
    makeCopy("Kick 2 Backup (9).wav", 0);

    // A new manager is needed, because the fixture's already shows this path and would not look
    // again.
    AudioUndoManager shown(files);
    shown.setAudioFilePath(kick);
    EXPECT_EQ(shown.cursor(), 3u);
    EXPECT_EQ(shown.getNewestUndoFile(), copy("Kick Backup (3).wav"));

    makeCopy("Kick Backup (4).wav", 0);
    shown.setAudioFilePath(kick);
    EXPECT_EQ(shown.cursor(), 3u); // the same path: not recomputed
    shown.setAudioFilePath(files.getProjectAudioPath(projectName) / "Snare.wav");
    EXPECT_EQ(shown.cursor(), 0u);
    shown.setAudioFilePath(kick);
    EXPECT_EQ(shown.cursor(), 4u);
}

TEST_F(AudioUndoManagerTest, MissingFilesOrCopiesChangeNothing) {
    testing::NoticeCounter notices("undoCursorChanged");
    EXPECT_FALSE(manager.undo());
    EXPECT_FALSE(manager.redo());
    ASSERT_TRUE(platform::fs::removeTree(kick));
    EXPECT_FALSE(manager.saveUndo());
    EXPECT_EQ(manager.cursor(), 0u);
    EXPECT_EQ(notices.count(), 0);
}

TEST_F(AudioUndoManagerTest, FailedCopyIsReported) {
    ASSERT_TRUE(platform::fs::removeTree(backup()));
    // A plain file where the backup folder belongs makes the copying really fail.
    write(backup(), "not a folder");
    EXPECT_FALSE(manager.saveUndo());
    EXPECT_FALSE(manager.hasUndo());
    EXPECT_EQ(contentOf(kick), "v0");
}

TEST_F(AudioUndoManagerTest, CapDeletesOldestCopiesOfTheEditedFileOnly) {
    makeCopy("Snare Backup (3).wav", 100);
    makeCopy("Snare Backup (4).wav", 100);
    makeCopy("Kick Backup (1).wav", 40);
    makeCopy("Kick Backup (2).wav", 40);
    makeCopy("Kick Backup (3).wav", 40); // 320 MB in all
    // The copies were made without the manager, so it has to look for its cursor before it can
    // apply the cap.
    manager.updateCursor();
    ASSERT_EQ(manager.cursor(), 3u);

    // Deleting Kick's copy 1 brings 320 MB down to 280, and the deletion stops there. Snare's
    // copies count towards the total but are not touched.
    manager.deleteOldUndos();

    EXPECT_FALSE(stdfs::exists(copy("Kick Backup (1).wav")));
    EXPECT_FALSE(stdfs::exists(cacheOf(copy("Kick Backup (1).wav"))));
    for (const char* kept : {"Kick Backup (2).wav", "Kick Backup (3).wav", "Snare Backup (3).wav", "Snare Backup (4).wav"})
        EXPECT_TRUE(stdfs::exists(copy(kept))) << kept;
}

TEST_F(AudioUndoManagerTest, CapStopsBelowTheCursorEvenAboveTheLimit) {
    makeCopy("Snare Backup (1).wav", 300);
    makeCopy("Kick Backup (2).wav", 10);
    makeCopy("Kick Backup (3).wav", 10);
    makeCopy("Kick Backup (4).wav", 10); // 330 MB, lowest step 1
    manager.updateCursor();
    ASSERT_EQ(manager.cursor(), 4u);

    // Copies 2 and 3 go, leaving 310 MB. Copy 4 is the cursor's own, which the next undo needs, so
    // it stays whatever the total.
    manager.deleteOldUndos();

    EXPECT_FALSE(stdfs::exists(copy("Kick Backup (2).wav")));
    EXPECT_FALSE(stdfs::exists(copy("Kick Backup (3).wav")));
    EXPECT_TRUE(stdfs::exists(copy("Kick Backup (4).wav")));
    EXPECT_TRUE(stdfs::exists(copy("Snare Backup (1).wav")));
}

// The two copies make 300 MB, which is still within the limit.
TEST_F(AudioUndoManagerTest, CopiesUnderTheCapStay) {
    makeCopy("Kick Backup (1).wav", 150);
    makeCopy("Kick Backup (2).wav", 150);
    manager.updateCursor();
    manager.deleteOldUndos();
    EXPECT_TRUE(stdfs::exists(copy("Kick Backup (1).wav")));
}

TEST_F(AudioUndoManagerTest, RenamingMovesTheCopiesOfTheEditedFileOnly) {
    edit(1);
    edit(2);
    ASSERT_TRUE(manager.undo());
    write(copy("Kick 2 Backup (1).wav"), "other");
    const stdfs::path bass = files.getProjectAudioPath(projectName) / "Bass.wav";
    // The audio file is moved first; the manager then only moves the copies and takes over the new
    // path.
    ASSERT_TRUE(files.movePath(kick, bass, false));

    manager.renameUndosTo(bass);

    EXPECT_EQ(manager.audioFilePath(), bass);
    EXPECT_EQ(contentOf(copy("Bass Backup (1).wav")), "v0");
    EXPECT_EQ(contentOf(cacheOf(copy("Bass Backup (1).wav"))), "c0");
    EXPECT_EQ(contentOf(copy("Bass Backup (2)_RE.wav")), "v2");
    EXPECT_EQ(contentOf(cacheOf(copy("Bass Backup (2)_RE.wav"))), "c2");
    EXPECT_FALSE(stdfs::exists(copy("Kick Backup (1).wav")));
    EXPECT_EQ(contentOf(copy("Kick 2 Backup (1).wav")), "other");
    EXPECT_TRUE(manager.hasRedo());
    // A redo under the new name shows that the renamed copies can still be used, not merely that
    // they exist.
    ASSERT_TRUE(manager.redo());
    EXPECT_EQ(contentOf(bass), "v2");
}

TEST_F(AudioUndoManagerTest, DeletingTheCopiesOfOneFile) {
    edit(1);
    edit(2);
    ASSERT_TRUE(manager.undo());
    write(copy("Kick 2 Backup (1).wav"), "other");
    write(copy("Snare Backup (1).wav"), "other");

    AudioUndoManager::deleteUndosAndRedosFor(files.getProjectAudioPath(projectName) / "K.wav"); // too short a base
    EXPECT_TRUE(stdfs::exists(copy("Kick Backup (1).wav")));

    AudioUndoManager::deleteUndosAndRedosFor(kick);
    // Compared as a list, so the order counts too; the undo copy and the redo copy of Kick must
    // both be gone.
    const std::vector<std::string> left = platform::fs::listDirectory(backup());
    const std::vector<std::string> expected = {"Kick 2 Backup (1).wav", "Snare Backup (1).wav"};
    EXPECT_EQ(left, expected);
    EXPECT_FALSE(stdfs::exists(cacheOf(copy("Kick Backup (1).wav"))));
    EXPECT_FALSE(stdfs::exists(cacheOf(copy("Kick Backup (2)_RE.wav"))));
}

TEST_F(AudioUndoManagerTest, LeavingTheProjectDeletesEveryCopy) {
    edit(1);
    edit(2);
    ASSERT_TRUE(manager.undo());
    write(copy("Snare Backup (1).wav"), "other");
    write(copy("Notes.wav"), "not a copy");

    // Takes no path and clears the copies of every file in the project, Snare's included.
    // "Notes.wav" stays because its name is not that of a copy, and Kick itself keeps "v1".
    AudioUndoManager::deleteAllUndosAndRedos();

    std::vector<std::string> left;
    for (const auto& entry : stdfs::directory_iterator(backup())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Notes.wav"});
    EXPECT_EQ(contentOf(kick), "v1");
}

} // namespace
} // namespace tonaro
