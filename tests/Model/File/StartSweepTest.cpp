// The start's sweep of what writers left: a new process, as the app's next start is, makes the
// file manager, which removes the temporary files that earlier processes' writers left in
// Documents and Library, and nothing else: not a parked undo swap, not a user's hidden file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
    };
    for (const stdfs::path& file : kept)
        ASSERT_TRUE(platform::fs::writeFileAtomically(file, "kept")) << file;
    // What writers killed before their rename leave, made by the writers' own temporary files.
    const std::vector<stdfs::path> leftovers = {
        platform::fs::createTempFileBeside(project / "Song.tqp"),
        platform::fs::createTempFileBeside(documents / "Audio" / "Take.wav"),
        platform::fs::createTempFileBeside(library / "Preferences" / "tonaro.plist"),
    };
    for (const stdfs::path& file : leftovers)
        ASSERT_FALSE(file.empty());

    testing::KilledChild start(kSweepChildTest, kSweepChildVariable, "1");
    ASSERT_TRUE(start.waitForStep(kSweepStartTimeoutMs)) << "the start did not finish";
    ASSERT_EQ(start.wait(), 0);

    for (const stdfs::path& file : kept)
        EXPECT_EQ(platform::fs::readTextFile(file), std::optional<std::string>("kept")) << file;
    for (const stdfs::path& file : leftovers)
        EXPECT_FALSE(stdfs::exists(file)) << file;
}

} // namespace
} // namespace tonaro
