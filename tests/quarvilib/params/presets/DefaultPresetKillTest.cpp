// "Set as default preset" killed at random moments: a child process saves the default preset
// into the parent's settings folder over and over and is killed with SIGKILL; afterwards the
// file holds one whole default preset, the old or the new, and what temporaries the kills left
// the clean-up of a new start removes. TONARO_KILL_COUNT sets the kills (3).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "quarvilib/params/presets/PresetListScope.h"
#include "tests/Model/File/KilledChild.h"
#include "tests/quarvilib/params/presets/PresetsManagerFixture.h"

namespace qr = qrQuarviV12_6_0_140;
namespace fs = std::filesystem;

namespace {

constexpr const char* kModeVariable = "TONARO_KILL_DEFAULT_PRESET";
constexpr const char* kChildTest = "DISABLED_DefaultPresetKillChild.SavesUntilKilled";
constexpr int kDefaultKills = 3;
constexpr int kFirstStepTimeoutMs = 60000;
constexpr const char* kSaveMode = "save:";
constexpr const char* kStartMode = "start:";
/** The gains the child saves in turn. */
const std::vector<double> kGains = {-6, -3, 0, 3};

/** Agrees to replace the default preset without asking. */
class AgreeingManager final : public qr::Preset::CPresetsManager {
public:
    using CPresetsManager::CPresetsManager;

protected:
    int askOverwriteDefaultPreset(qr::CPublicAlg) override { return 0; }
};

/** Hidden temporary files ("." + name + ".XXXXXX") in the folder. */
std::vector<std::string> temporariesIn(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 8 && name[0] == '.' && name[name.size() - 7] == '.') found.push_back(name);
    }
    return found;
}

class DISABLED_DefaultPresetKillChild : public tonaro::testing::CPresetsManagerTest {};

TEST_F(DISABLED_DefaultPresetKillChild, SavesUntilKilled) {
    const char* mode = std::getenv(kModeVariable);
    if (!mode) GTEST_SKIP() << "run by DefaultPresetKillTest";
    const std::string value = mode;
    if (value.starts_with(kStartMode)) {
        // A new start's clean-up of temporaries, in a process that did not write them.
        platform::fs::removeStaleTempFilesBelow(value.substr(std::string(kStartMode).size()));
        tonaro::testing::KilledChild::report();
        std::_Exit(0);
    }
    if (!value.starts_with(kSaveMode)) std::_Exit(3);
    AgreeingManager manager(*alg_);
    // The saves go to the parent's settings folder, where it looks after each kill.
    const fs::path own = fs::path(manager.GetDefaultPresetFile().c_str()).parent_path();
    fs::remove_all(own);
    fs::create_directory_symlink(value.substr(std::string(kSaveMode).size()), own);
    for (std::size_t i = 0;; ++i) {
        setGain(kGains[i % kGains.size()]);
        if (manager.SaveAsDefaultPreset(*alg_, nullptr, nullptr) != 0) std::_Exit(2);
        tonaro::testing::KilledChild::report();
    }
}

class DefaultPresetKillTest : public tonaro::testing::CPresetsManagerTest {
protected:
    void SetUp() override {
        // The children's homes go below this test's, which goes at its end.
        const char* tmp = std::getenv("TMPDIR");
        previousTmp_ = tmp ? std::optional<std::string>(tmp) : std::nullopt;
        CPresetsManagerTest::SetUp();
        setenv("TMPDIR", home_.path().c_str(), 1);
    }
    void TearDown() override {
        if (previousTmp_)
            setenv("TMPDIR", previousTmp_->c_str(), 1);
        else
            unsetenv("TMPDIR");
        CPresetsManagerTest::TearDown();
    }
    /** Empty when the default preset file holds one whole default preset of a saved gain. */
    std::string brokenDefaultPreset() {
        const qr::Preset::CPresetsFileInfo& file = manager_->GetDefaultPresetFile();
        if (!file.IsExist()) return "no default preset file";
        qr::Preset::ScopedPresetList list;
        if (qr::Preset::CPresetAPI::GetPresetList(*alg_, file, list.presets, algorithm_->GetAlgType(),
                                                  algorithm_->GetAlgSubType(), -1, true) != 0)
            return "the file does not read: " + tonaro::testing::ReadTextFile(file.c_str());
        if (list.presets.size() != 1 || std::string(list.presets.front()->name.c_str()) != "My Default Preset")
            return "not one default preset: " + tonaro::testing::ReadTextFile(file.c_str());
        setGain(-24);
        if (manager_->LoadDefaultPreset(*alg_) != 0) return "the preset does not load";
        if (std::find(kGains.begin(), kGains.end(), gain()) == kGains.end())
            return "a gain never saved: " + std::to_string(gain());
        return "";
    }

    std::optional<std::string> previousTmp_;
};

TEST_F(DefaultPresetKillTest, AKilledSaveLeavesTheOldOrTheNewPresetAndTheNextStartRemovesItsTemporaries) {
    const fs::path folder = fs::path(manager_->GetDefaultPresetFile().c_str()).parent_path();
    tonaro::testing::killAtRandomMoments(kChildTest, kModeVariable, kSaveMode + folder.string(),
                                         tonaro::testing::killCountOr(kDefaultKills), kFirstStepTimeoutMs,
                                         [this] { return brokenDefaultPreset(); });
    tonaro::testing::KilledChild start(kChildTest, kModeVariable, kStartMode + platform::libraryFolder().string());
    ASSERT_TRUE(start.waitForStep(kFirstStepTimeoutMs)) << "the start's clean-up did not finish";
    EXPECT_EQ(start.wait(), 0);
    EXPECT_EQ(temporariesIn(folder), std::vector<std::string>());
    EXPECT_EQ(brokenDefaultPreset(), "");
}

} // namespace
