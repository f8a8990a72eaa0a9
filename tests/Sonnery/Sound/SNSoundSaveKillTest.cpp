// A sound's saves killed at random moments: a child process saves a sound over a file it saved
// before and into a new file (as the sample editor's versions are), again and again, and is
// killed with SIGKILL; afterwards each file under a visible name holds the whole sound.
// TONARO_KILL_COUNT sets the kills (3).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Sonnery/Sound/SNSound.h"
#include "tests/Model/File/KilledChild.h"
#include "tests/Sonnery/Sound/TestWavFiles.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderVariable = "TONARO_KILL_SOUND_FOLDER";
constexpr const char* kChildTest = "DISABLED_SNSoundSaveKillChild.SavesUntilKilled";
constexpr int kDefaultKills = 3;
constexpr int kFirstStepTimeoutMs = 60000;
constexpr const char* kSourceName = ".source.wav";
constexpr const char* kExpectedName = ".expected.wav";

TEST(DISABLED_SNSoundSaveKillChild, SavesUntilKilled) {
    const char* folder = std::getenv(kFolderVariable);
    if (!folder) GTEST_SKIP() << "run by SNSoundSaveKillTest";
    const fs::path dir = folder;
    SNSound sound;
    if (!sound.setAudioFile((dir / kSourceName).string())) std::_Exit(2);
    for (;;) {
        if (!sound.saveToFile((dir / "Take.wav").string()) || !sound.saveToFile((dir / "Version.wav").string()))
            std::_Exit(2);
        testing::KilledChild::report();
        // The next save makes the version anew; the kill may fall between the two.
        fs::remove(dir / "Version.wav");
    }
}

TEST(SNSoundSaveKillTest, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
    testing::TempHome home;
    const fs::path folder = home.path() / "Sounds";
    fs::create_directories(folder);
    testing::writeWav(folder / kSourceName, testing::WavLayout{2, 24}, 88200, [](uint64_t frame, uint32_t channel) {
        return double((frame * 5 + channel * 11) % 300) / 300 - 0.5;
    });
    {
        SNSound sound;
        ASSERT_TRUE(sound.setAudioFile((folder / kSourceName).string()));
        ASSERT_TRUE(sound.saveToFile((folder / kExpectedName).string()));
    }
    const std::vector<uint8_t> expected = testing::readAll(folder / kExpectedName);
    ASSERT_GT(expected.size(), 88200u * 6);
    testing::killAtRandomMoments(kChildTest, kFolderVariable, folder.string(), testing::killCountOr(kDefaultKills),
                                 kFirstStepTimeoutMs, [&folder, &expected] {
                                     if (!fs::exists(folder / "Take.wav")) return std::string("no Take.wav");
                                     for (const auto& entry : fs::directory_iterator(folder)) {
                                         if (entry.path().filename().string().starts_with(".")) continue;
                                         if (testing::readAll(entry.path()) != expected)
                                             return entry.path().string();
                                     }
                                     return std::string();
                                 });
}

} // namespace
} // namespace tonaro
