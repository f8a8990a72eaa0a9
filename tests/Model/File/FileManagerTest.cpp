/*
 * Checks the file manager's basic work on a temporary home: the folder tree, names and paths, file
 * types, moving and copying, sizes, and the layout of projects. Each test gets a home and a
 * manager of its own, so files left by one cannot reach another. Many checks compare exact names,
 * as the numbering of duplicates and the removal of invalid characters decide where a user's file
 * ends up.
 */
#include "Model/File/FileManager.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

// Creates the folders above the file as well, and replaces an existing file by one of the given
// size.
void touch(const fs::path& p, size_t bytes = 0) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
}

class FileManagerTest : public ::testing::Test {
protected:
    // Declared before files, and so built first: the manager creates its folders as soon as it is
    // constructed.
    testing::TempHome home;
    FileManager files;
};

TEST_F(FileManagerTest, CreatesFolderTreeAndEmptiesTemporaryFolders) {
    for (const fs::path& p : {files.audioDir() / "Factory Drums", files.audioDir() / "Samples/Backup",
                              files.midiDir() / "Tolvane Drums", files.projectDir(), files.helpDirEN(),
                              files.mixdownDir(), files.effectDir(), files.synthelleDir() / "Factory",
                              files.synthelleDir() / "User", files.deruRidarevUserDir(), files.trashDir()})
        EXPECT_TRUE(fs::is_directory(p)) << p;
    // The Inbox is the one folder here that the manager does not create itself.
    EXPECT_FALSE(fs::exists(files.inboxDir()));
    EXPECT_EQ(files.deruRidarevUserDir(), files.documentsDir() / "Instruments/DeruRidarev/User");

    touch(files.tempDir() / "old.tmp");
    touch(files.audioDir() / "Samples/Backup/take.wav");
    // Constructing a second manager on the same home acts like the next start of the app.
    // Temporary files and the sample backups are emptied, but the folders stay.
    FileManager again;
    EXPECT_FALSE(fs::exists(files.tempDir() / "old.tmp"));
    EXPECT_FALSE(fs::exists(files.audioDir() / "Samples/Backup/take.wav"));
    EXPECT_TRUE(fs::is_directory(files.tempDir()));
}

TEST_F(FileManagerTest, ValidNamesAndPaths) {
    // Dots, colons and slashes are dropped and the space at the end is trimmed, while the one
    // inside stays.
    EXPECT_EQ(files.getValidFileName(std::string("My.Song: 2/3 ")), "MySong 23");
    // An empty name stays empty and no name stays none; the two are kept apart.
    EXPECT_EQ(files.getValidFileName(std::string()), "");
    EXPECT_EQ(files.getValidFileName(std::nullopt), std::nullopt);
    // Only the file name is cleaned. The folders and the dot before the extension are kept.
    EXPECT_EQ(files.getValidPath("/a/b/Take: 1.wav"), fs::path("/a/b/Take 1.wav"));
    EXPECT_EQ(files.getValidPath("/a/b/Fine.wav"), fs::path("/a/b/Fine.wav"));
    // With no valid character left before the extension, the path comes back unchanged.
    for (const char* nothingValid : {"/a/b/??.wav", "/a/b/ .wav", "/a/b/..wav", "/a/b/:;.wav"})
        EXPECT_EQ(files.getValidPath(nothingValid), fs::path(nothingValid)); // never the hidden "/a/b/.wav"
}

TEST_F(FileManagerTest, TypeCodes) {
    fs::create_directories(home.path() / "X.TQP");
    fs::create_directories(home.path() / "T.tqt");
    fs::create_directories(home.path() / "Audio");
    struct Case { fs::path path; int32_t type; };
    // For projects and templates the disk decides: "X.TQP" exists as a folder and gives 3, while
    // "X.tqp" does not exist and gives 2. This needs a file system that tells upper from lower
    // case.
    const Case cases[] = {
        {home.path() / "X.TQP", 3}, {home.path() / "X.tqp", 2}, {home.path() / "T.tqt", 5},
        {home.path() / "T2.tqt", 4}, {home.path() / "Audio", 0}, {"a.WAV", 6}, {"a.mid", 7}, {"a.midi", 7},
        {"a.m4a", 8}, {"a.mp3", 9}, {"a.ogg", 10}, {"a.flac", 11}, {"a.zip", 12}, {"a.tqi", 13}, {"a.ini", 14},
        {"a.kmxpreset", 15}, {"a.tqpreset", 16}, {"notes.txt", 17}, {"", 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(files.getTypeOfPath(c.path), c.type) << c.path;
    EXPECT_TRUE(files.isAudioFile("x.FLAC"));
    EXPECT_FALSE(files.isAudioFile("x.mid"));
    EXPECT_TRUE(files.isMidiFile("x.MIDI"));
}

TEST_F(FileManagerTest, DuplicateNumbersAndNames) {
    struct Case { std::string name; uint16_t number; std::string rest; };
    // The number may have one to three digits and must not be 0, otherwise the name is left whole.
    // Reading stops at the first character that is no digit, so "(7x)" counts as 7.
    const Case cases[] = {
        {"Take (12)", 12, "Take"}, {"Take (1234)", 0, "Take (1234)"}, {"Take (0)", 0, "Take (0)"},
        {"Take", 0, "Take"}, {"Take (7x)", 7, "Take"},
    };
    for (Case c : cases) {
        std::string name = c.name;
        // The name is passed by reference and loses its number, so the check below sees what
        // remains.
        EXPECT_EQ(files.getDuplicateNumberOf(name), c.number) << c.name;
        EXPECT_EQ(name, c.rest) << c.name;
    }
    EXPECT_EQ(files.getNextDuplicateNameOf("Drums"), "Drums (1)");
    EXPECT_EQ(files.getNextDuplicateNameOf("Drums (1).wav"), "Drums (2).wav");
}

TEST_F(FileManagerTest, DuplicatePaths) {
    const fs::path projects = files.projectDir();
    fs::create_directories(projects / "Song (1).tqp");
    fs::create_directories(projects / "Song (2).tqp");
    // Numbers 1 and 2 are taken, so 3 is next, although "Song.tqp" itself does not exist.
    EXPECT_EQ(files.getNextDuplicatePathOf(projects / "Song.tqp"), projects / "Song (3).tqp");
    // The dot is added even when there is no extension, which leaves it at the end of the name.
    EXPECT_EQ(files.getNextDuplicatePathOf(files.audioDir() / "User"), files.audioDir() / "User (1).");

    const fs::path a = files.audioDir() / "a.wav";
    // Without any numbered duplicate the answer is the path itself, even if no such file exists.
    EXPECT_EQ(files.getLastExistingDuplicatePathOf(a), a);
    touch(files.audioDir() / "a (1).wav");
    touch(files.audioDir() / "a (2).wav");
    EXPECT_EQ(files.getLastExistingDuplicatePathOf(a), files.audioDir() / "a (2).wav");
}

TEST_F(FileManagerTest, PathExistsRepairsLetterCase) {
    touch(files.audioDir() / "song.wav");
    // A file that differs only in letter case counts as existing and is renamed to the spelling
    // asked for. The question therefore changes the disk, as the next two checks show.
    EXPECT_TRUE(files.pathExists(files.audioDir() / "Song.WAV"));
    EXPECT_TRUE(fs::exists(files.audioDir() / "Song.WAV"));
    EXPECT_FALSE(fs::exists(files.audioDir() / "song.wav"));
    EXPECT_TRUE(files.pathExists(files.audioDir() / "Song.WAV"));
    EXPECT_FALSE(files.pathExists(files.audioDir() / "other.wav"));
    EXPECT_FALSE(files.pathExists("relative.wav"));
}

TEST_F(FileManagerTest, MovesAndCopies) {
    const fs::path src = files.audioDir() / "src.wav", dst = files.audioDir() / "dst.wav";
    // Different sizes, 3 and 5 bytes, so that the size of dst tells whose content it holds.
    touch(src, 3);
    touch(dst, 5);
    // Without leave to overwrite, an existing target stops the move.
    EXPECT_FALSE(files.movePath(src, dst, false));
    EXPECT_FALSE(files.movePath(src, src, true));
    EXPECT_FALSE(files.movePath("", dst, true));
    EXPECT_FALSE(files.copyPath(files.audioDir() / "missing.wav", dst, true));
    EXPECT_TRUE(files.copyPath(src, dst, true));
    EXPECT_EQ(fs::file_size(dst), 3u);
    EXPECT_TRUE(fs::exists(src));

    fs::path target = dst;
    // The target is passed by reference and comes back as the path really used. Since dst.wav
    // exists, the file lands at "dst (1).wav", even though the last argument is true.
    EXPECT_TRUE(files.movePathToRenameIfExists(src, target, true));
    EXPECT_EQ(target, files.audioDir() / "dst (1).wav");
    EXPECT_FALSE(fs::exists(src));

    fs::path same = dst;
    // Source and target are the same file: the last argument decides whether a numbered copy is
    // made or nothing happens.
    EXPECT_FALSE(files.copyPathToRenameIfExists(dst, same, false));
    EXPECT_TRUE(files.copyPathToRenameIfExists(dst, same, true));
    EXPECT_EQ(same, files.audioDir() / "dst (2).wav");
    EXPECT_TRUE(fs::exists(dst));
    fs::path moveSame = dst;
    // Moving a file onto itself is refused even with true, unlike copying.
    EXPECT_FALSE(files.movePathToRenameIfExists(dst, moveSame, true));

    fs::create_directories(files.mixdownDir() / "sub/deeper");
    touch(files.mixdownDir() / "sub/deeper/f.wav");
    // Removes nested folders too, but keeps the folder itself.
    EXPECT_TRUE(files.emptyDir(files.mixdownDir()));
    EXPECT_TRUE(fs::is_directory(files.mixdownDir()));
    EXPECT_TRUE(fs::is_empty(files.mixdownDir()));
    EXPECT_FALSE(files.deletePath(""));
    EXPECT_FALSE(files.createDir(""));
}

TEST_F(FileManagerTest, SizesAndTheirTexts) {
    struct Case { float mb; const char* text; };
    // The texts count in steps of 1000: 0.25 MB gives 250 KB and 0.00005 MB gives 50 B. The sizes
    // measured below take 1048576 bytes as one MB.
    for (const Case c : {Case{0.0f, "0 KB"}, Case{0.00005f, "50 B"}, Case{0.0005f, "0.5 KB"}, Case{0.25f, "250 KB"},
                         Case{3.14159f, "3.1 MB"}})
        EXPECT_EQ(files.getStringFromSizeMb(c.mb), c.text) << c.mb;

    touch(files.midiDir() / "User/a.mid", 1048576);
    touch(files.midiDir() / "User/b.mid", 524288);
    EXPECT_FLOAT_EQ(files.getPathSizeMb(files.midiDir() / "User/a.mid"), 1.0f);
    // A folder's size is the sum of all files below it: 1 + 0.5.
    EXPECT_FLOAT_EQ(files.getPathSizeMb(files.midiDir()), 1.5f);
    EXPECT_EQ(files.getPathSizeMb(files.midiDir() / "none"), 0.0f);
    EXPECT_FALSE(files.isSameFileSize("", files.midiDir()));
    EXPECT_TRUE(files.isSameFileSize(files.midiDir(), files.midiDir()));
    EXPECT_FALSE(files.isSameFileSize(files.midiDir() / "User/a.mid", files.midiDir() / "User/b.mid"));

    // A size no file can have, so the check would notice if getFile left it unset.
    float size = -1;
    FileManager::Date date{};
    files.getFile(files.midiDir() / "User/b.mid", &size, &date);
    EXPECT_FLOAT_EQ(size, 0.5f);
    EXPECT_LT(std::chrono::system_clock::now() - date, std::chrono::hours(1));
    EXPECT_FALSE(files.getStringFromModificationDate(date).empty());
}

TEST_F(FileManagerTest, ProjectLayoutAndMostRecentProject) {
    const fs::path folder = files.createProjectFolderStructure("Song.tqp");
    EXPECT_EQ(folder, files.projectDir() / "Song.tqp");
    for (const char* sub : {"Audio", "Backup", "Audio/Backup"})
        EXPECT_TRUE(fs::is_directory(folder / sub)) << sub;
    // The name is taken by now, so a second project with its own number is made.
    EXPECT_EQ(files.createProjectFolderStructure("Song.tqp"), files.projectDir() / "Song (1).tqp");
    EXPECT_EQ(files.getProjectFilePath("Song.tqp"), folder / "Song.tqp");
    EXPECT_EQ(files.getProjectAudioBackupPath("Song.tqp"), folder / "Audio/Backup");

    EXPECT_TRUE(files.getMostRecentProjectFilePath().empty()); // no project file yet: no date
    touch(folder / "Song.tqp");
    touch(files.projectDir() / "Song (1).tqp/Song (1).tqp");
    // Set an hour ahead, because two files written this quickly could carry the same time.
    fs::last_write_time(folder / "Song.tqp", fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_EQ(files.getMostRecentProjectFilePath(), folder / "Song.tqp");

    touch(folder / "Audio/take.WAV");
    touch(folder / "Audio/notes.txt");
    // Unlike the list of paths below, this test accepts the upper-case extension.
    EXPECT_TRUE(files.areAudioFilesInProject("Song.tqp"));
    EXPECT_TRUE(files.getProjectAudioFilePaths("Song.tqp").empty()); // the suffix test is case-sensitive
    touch(folder / "Backup/Song 1.tqp");
    EXPECT_EQ(files.getMostRecentProjectBackupFilePath("Song.tqp"), folder / "Backup/Song 1.tqp");
}

TEST_F(FileManagerTest, TrashCacheAndMediaNames) {
    // The project's name goes in front without its extension, and the number starts at 1 even when
    // the trash is empty.
    EXPECT_EQ(files.getTrashedAudioFilePath("/x/Audio/Take 3.wav", "Song.tqp"),
              files.trashDir() / "Song - Take 3 - deleted (1).wav");
    // The leading dot hides the cache file, which lies beside its audio file.
    EXPECT_EQ(files.getCachePathForFilePath("/x/Audio/Take.wav"), fs::path("/x/Audio/.Take.cache"));
    EXPECT_EQ(files.getEffectPath("Big: Room"), files.effectDir() / "Big Room");
    // All the dots are dropped, and with no name left the path is empty, not the instrument folder
    // itself.
    EXPECT_TRUE(files.getInstrPath("...").empty());
    EXPECT_TRUE(files.isFactoryFile(files.audioDir() / "Factory Drums/kick.wav"));
    EXPECT_FALSE(files.isFactoryFile(files.audioDir() / "User/kick.wav"));
}

TEST_F(FileManagerTest, DiskAndMemoryFigures) {
    EXPECT_GT(FileManager::getAvailableDiskMB(), 0.0f);
    const float free = FileManager::getFreeMemoryMbPlusInactive(false);
    EXPECT_GT(free, 0.0f);
    // Memory use can change between the two calls, so the second figure may fall to half of the
    // first.
    EXPECT_GE(FileManager::getFreeMemoryMbPlusInactive(true), free * 0.5f);
}

} // namespace
} // namespace tonaro
