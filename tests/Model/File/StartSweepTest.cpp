// The start's sweep of what writers left: a new process, as the app's next start is, makes the
// file manager, which removes the temporary files that earlier processes' writers left in
// Documents and Library, and nothing else: not a parked undo swap, not a user's hidden file,
// nothing a link leads to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Model/File/FileManager.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "tests/Model/File/KilledChild.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kSweepChildVariable = "TONARO_START_SWEEP";
constexpr const char* kSweepChildTest = "DISABLED_StartSweepChild.StartsAsTheApp";
constexpr int kSweepStartTimeoutMs = 60000;

TEST(DISABLED_StartSweepChild, StartsAsTheApp) {
    if (!std::getenv(kSweepChildVariable)) GTEST_SKIP() << "run by StartSweepTest";
    FileManager files; // the app's start
    testing::KilledChild::report();
    std::_Exit(0);
}

/** Starts the app's file manager in a new process; a failure when it did not finish. */
void startInANewProcess() {
    testing::KilledChild start(kSweepChildTest, kSweepChildVariable, "1");
    ASSERT_TRUE(start.waitForStep(kSweepStartTimeoutMs)) << "the start did not finish";
    ASSERT_EQ(start.wait(), 0);
}

/** A folder outside the app's home, removed afterwards. */
class OutsideFolder {
public:
    OutsideFolder() {
        std::string name = (stdfs::temp_directory_path() / "tonaro-outside-XXXXXX").string();
        if (::mkdtemp(name.data())) path_ = name;
    }
    ~OutsideFolder() {
        std::error_code ec;
        if (!path_.empty()) stdfs::remove_all(path_, ec);
    }
    OutsideFolder(const OutsideFolder&) = delete;
    OutsideFolder& operator=(const OutsideFolder&) = delete;
    const stdfs::path& path() const { return path_; }
    /** Every entry below the folder, with the text of each file. */
    std::map<std::string, std::string> content() const {
        std::map<std::string, std::string> found;
        for (const auto& entry : stdfs::recursive_directory_iterator(path_))
            found[stdfs::relative(entry.path(), path_).string()] =
                platform::fs::readTextFile(entry.path()).value_or("<folder>");
        return found;
    }

private:
    stdfs::path path_;
};

/** Files in a folder and in one below it, as a user's own folder holds them. */
void fillUsersFolder(const stdfs::path& folder) {
    ASSERT_TRUE(platform::fs::createDirectories(folder / "Session"));
    ASSERT_TRUE(platform::fs::writeFileAtomically(folder / "notes.txt", "notes"));
    ASSERT_TRUE(platform::fs::writeFileAtomically(folder / "Session" / "take.wav", "take"));
    // A writer's mark inside: the sweep must not follow a link to it either.
    ASSERT_TRUE(platform::fs::writeFileAtomically(folder / ".take.wav.tonaro.a1b2c3", "marked"));
}

bool isEmptyRealFolder(const stdfs::path& folder) {
    std::error_code ec;
    return stdfs::symlink_status(folder, ec).type() == stdfs::file_type::directory &&
           stdfs::is_empty(folder, ec);
}

TEST(StartSweepTest, TheStartEmptiesItsOwnFoldersAndNothingALinkLeadsTo) {
    enum class Links { AtTheFolders, InsideThem, OnTheWay };
    struct Case {
        const char* what;
        Links links;
    } cases[] = {{"tmp/ and Samples/Backup links to folders outside", Links::AtTheFolders},
                 {"links to folders outside in tmp/ and Samples/Backup", Links::InsideThem},
                 {"Samples/ a link to a folder outside with a Backup/", Links::OnTheWay}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempHome home;
        OutsideFolder outside;
        ASSERT_FALSE(outside.path().empty());
        for (const char* sub : {"tmp", "backup", "user", "samples/Backup"})
            ASSERT_NO_FATAL_FAILURE(fillUsersFolder(outside.path() / sub));
        const stdfs::path temporary = platform::temporaryFolder();
        const stdfs::path backup = platform::documentsFolder() / "Audio" / "Samples" / "Backup";
        const stdfs::path user = platform::documentsFolder() / "Audio" / "User";
        ASSERT_TRUE(platform::fs::createDirectories(backup));
        ASSERT_TRUE(platform::fs::createDirectories(user));
        switch (c.links) {
        case Links::AtTheFolders:
            ASSERT_TRUE(platform::fs::removeTree(temporary) && platform::fs::removeTree(backup));
            stdfs::create_directory_symlink(outside.path() / "tmp", temporary);
            stdfs::create_directory_symlink(outside.path() / "backup", backup);
            break;
        case Links::InsideThem:
            stdfs::create_directory_symlink(outside.path() / "tmp", temporary / "linked");
            stdfs::create_symlink(outside.path() / "backup" / "notes.txt", backup / "notes.txt");
            ASSERT_TRUE(platform::fs::writeFileAtomically(temporary / "own.tmp", "the app's"));
            break;
        case Links::OnTheWay:
            ASSERT_TRUE(platform::fs::removeTree(backup.parent_path()));
            stdfs::create_directory_symlink(outside.path() / "samples", backup.parent_path());
            break;
        }
        stdfs::create_directory_symlink(outside.path() / "user", user / "Linked");
        const std::map<std::string, std::string> before = outside.content();

        ASSERT_NO_FATAL_FAILURE(startInANewProcess());

        EXPECT_EQ(outside.content(), before);
        EXPECT_TRUE(isEmptyRealFolder(temporary));
        if (c.links != Links::OnTheWay) EXPECT_TRUE(isEmptyRealFolder(backup));
        EXPECT_TRUE(stdfs::is_symlink(user / "Linked")) << "a user's link elsewhere stays";
    }
}

TEST(StartSweepTest, TheNextStartRemovesOnlyTheWritersLeftovers) {
    testing::TempHome home;
    const stdfs::path documents = platform::documentsFolder(), library = platform::libraryFolder();
    const stdfs::path project = documents / "Projects" / "Song.tqp";
    ASSERT_TRUE(platform::fs::createDirectories(project / "Backup"));
    ASSERT_TRUE(platform::fs::createDirectories(documents / "Audio"));
    ASSERT_TRUE(platform::fs::createDirectories(library / "Preferences"));
    const std::vector<stdfs::path> kept = {
        documents / "Audio" / ".take1.backup",
        library / ".notes.todo01",
        project / "Backup" / ".undo (3).parked", // a swap the history finishes at its start
        project / "Backup" / ".redo (2).parked",
        // A user's hidden files of like names, among them the forms writers once had.
        documents / ".keep",
        documents / "Audio" / ".Take.0123456789abcdef.tmp",
        documents / "Audio" / ".Take.wav.converting",
        documents / ".unpacking-a1b2c3" / "Half.mid",
    };
    ASSERT_TRUE(platform::fs::createDirectories(documents / ".unpacking-a1b2c3"));
    for (const stdfs::path& file : kept)
        ASSERT_TRUE(platform::fs::writeFileAtomically(file, "kept")) << file;
    // What a cut-off zip import unpacked, in the folder the unpacker makes.
    std::string staging = platform::fs::tempFileTemplate(documents / FileManager::kZipStagingName);
    ASSERT_TRUE(::mkdtemp(staging.data())) << std::strerror(errno);
    ASSERT_TRUE(platform::fs::writeFileAtomically(stdfs::path(staging) / "Half.mid", "MThd"));
    // What writers killed before their rename leave, made by the writers' own temporary files.
    const std::vector<stdfs::path> leftovers = {
        platform::fs::createTempFileBeside(project / "Song.tqp"),
        platform::fs::createTempFileBeside(documents / "Audio" / "Take.wav"),
        platform::fs::createTempFileBeside(library / "Preferences" / "tonaro.plist"),
    };
    for (const stdfs::path& file : leftovers)
        ASSERT_FALSE(file.empty());

    ASSERT_NO_FATAL_FAILURE(startInANewProcess());

    for (const stdfs::path& file : kept)
        EXPECT_EQ(platform::fs::readTextFile(file), std::optional<std::string>("kept")) << file;
    for (const stdfs::path& file : leftovers)
        EXPECT_FALSE(stdfs::exists(file)) << file;
    EXPECT_FALSE(stdfs::exists(staging));
}

} // namespace
} // namespace tonaro
