// "Save to Media" of the sample editor killed at random moments: a child process saves a sample
// into the parent's Audio/User folder over and over and is killed with SIGKILL; afterwards each
// file there under a visible name holds the whole sample. TONARO_KILL_COUNT sets the kills (3).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/Model/File/KilledChild.h"
#include "tests/View/Sampler/SamplerAudioEditorTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace tonaro::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderVariable = "TONARO_KILL_SAVE_FOLDER";
constexpr const char* kChildTest = "DISABLED_SamplerSaveToMediaChild.SavesUntilKilled";
constexpr int kDefaultKills = 3;
constexpr int kFirstStepTimeoutMs = 60000;
constexpr const char* kSampleName = "Take";
constexpr const char* kExpectedName = ".expected.wav";

class DISABLED_SamplerSaveToMediaChild : public SampleEditorFixture {};

TEST_F(DISABLED_SamplerSaveToMediaChild, SavesUntilKilled) {
    const char* folder = std::getenv(kFolderVariable);
    if (!folder) GTEST_SKIP() << "run by SamplerSaveToMediaKillTest";
    show(kSampleName, 1.0);
    // The saves go to the parent's folder, where it looks after each kill.
    const fs::path user = FileManager::sharedInstance().audioDir() / "User";
    fs::remove_all(user);
    fs::create_directories(user.parent_path());
    fs::create_directory_symlink(folder, user);
    for (bool first = true;; first = false) {
        const std::string saved = editor->saveToMedia(kSampleName);
        if (saved.empty()) std::_Exit(2);
        if (first) {
            // What every save writes, for the parent to compare with; put in place whole.
            const fs::path expected = fs::path(folder) / kExpectedName;
            fs::copy_file(saved, fs::path(folder) / ".expected.part", fs::copy_options::overwrite_existing);
            fs::rename(fs::path(folder) / ".expected.part", expected);
        }
        testing::KilledChild::report();
        // The next save takes the same name again; the kill may fall between the two.
        fs::remove(saved);
    }
}

TEST(SamplerSaveToMediaKillTest, AKilledSaveNeverLeavesAHalfFile) {
    testing::TempHome home;
    const fs::path folder = home.path() / "User";
    fs::create_directories(folder);
    // The child's own homes go below this one, which goes at the end.
    const char* previousTmp = std::getenv("TMPDIR");
    const std::string restoredTmp = previousTmp ? previousTmp : "";
    setenv("TMPDIR", home.path().c_str(), 1);
    testing::killAtRandomMoments(kChildTest, kFolderVariable, folder.string(), testing::killCountOr(kDefaultKills),
                                 kFirstStepTimeoutMs, [&folder] {
                                     const std::vector<uint8_t> expected = testing::readAll(folder / kExpectedName);
                                     if (expected.empty()) return std::string("no expected sample");
                                     for (const auto& entry : fs::directory_iterator(folder)) {
                                         if (entry.path().filename().string().starts_with(".")) continue;
                                         if (testing::readAll(entry.path()) != expected)
                                             return entry.path().string();
                                     }
                                     return std::string();
                                 });
    if (previousTmp)
        setenv("TMPDIR", restoredTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

} // namespace
} // namespace tonaro::test
