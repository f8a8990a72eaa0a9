// Folder trees of preset files as grouped preset lists, and the browsers register.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "quarvilib/params/presets/CDynamicPresetsScanner.h"
#include "quarvilib/params/presets/ZCPluginBrowsersRegisterManager.h"
#include "tests/quarvilib/params/presets/PresetTestSupport.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::Preset::CDynamicPresetsScanner;
using tonaro::testing::WriteTextFile;

namespace {

std::string presetsDocument(std::initializer_list<std::pair<const char*, const char*>> presets) {
    std::string text = "<PresetXMLTree version=\"2\">";
    for (const auto& [name, group] : presets) {
        text += std::string("<Preset Name=\"") + name + "\"><PresetHeader>";
        if (*group) text += std::string("<Group>") + group + "</Group>";
        text += "</PresetHeader></Preset>";
    }
    return text + "</PresetXMLTree>";
}

class PresetsScannerTest : public tonaro::testing::PresetAlgorithmTest {
protected:
    void SetUp() override {
        PresetAlgorithmTest::SetUp();
        root_ = home_.path() / "Factory";
        WriteTextFile(root_ / "Drums" / "Kicks" / "Big.xps", presetsDocument({{"Big 1", "Soft"}, {"Big 2", ""}}));
        WriteTextFile(root_ / "Drums" / "Kicks" / "Warm.xps", presetsDocument({{"Any name", ""}}));
        WriteTextFile(root_ / "Drums" / "Kicks" / "Skip.yps", presetsDocument({{"Yaml", ""}}));
        WriteTextFile(root_ / "Alpha.xps", presetsDocument({{"Alpha", ""}}));
        WriteTextFile(root_ / "Zeta.xps", presetsDocument({{"Zeta", ""}}));
    }
    void TearDown() override {
        qr::Preset::ClearPresetInfoPtrVec(list_);
        PresetAlgorithmTest::TearDown();
    }
    /** name=group per preset, in list order. */
    std::vector<std::string> scan(const qr::Preset::ZCDynamicFactoryPreset& record, int depth = 6) {
        qr::Preset::ClearPresetInfoPtrVec(list_);
        const qr::Preset::EFolderParseType type = qr::Preset::eListPresets;
        CDynamicPresetsScanner scanner(*alg_, type, record);
        EXPECT_EQ(scanner.ParseFolderContents(qr::FM::ZCStPath(root_.c_str()), list_, {},
                                              CDynamicPresetsScanner::kOrderFileName, depth),
                  0);
        std::vector<std::string> out;
        for (const auto* preset : list_) out.push_back(std::string(preset->name.c_str()) + "=" + preset->group.c_str());
        return out;
    }

    std::filesystem::path root_;
    qr::Preset::CPresetInfoPtrVec list_;
};

TEST_F(PresetsScannerTest, GroupsFollowTheFoldersAsTheRecordAsks) {
    qr::Preset::ZCDynamicFactoryPreset record;
    record.concatenateGroupNames = true;
    EXPECT_EQ(scan(record), (std::vector<std::string>{"Alpha=", "Big 1=Drums/Kicks", "Big 2=Drums/Kicks",
                                                      "Any name=Drums/Kicks", "Zeta="}));
    record.groupByFileNameWhenSeveral = true;
    record.nameSinglePresetAfterFile = true;
    EXPECT_EQ(scan(record), (std::vector<std::string>{"Alpha=", "Big 1=Drums/Kicks/Big", "Big 2=Drums/Kicks/Big",
                                                      "Warm=Drums/Kicks", "Zeta="}));
    qr::Preset::ZCDynamicFactoryPreset plain;
    EXPECT_EQ(scan(plain), (std::vector<std::string>{"Alpha=", "Big 1=Soft", "Big 2=", "Any name=", "Zeta="}));
    for (const auto* preset : list_) {
        EXPECT_TRUE(preset->IsReadOnly());
        EXPECT_EQ(preset->section, qr::Preset::eDynamicFactorySection);
    }
    plain.includeSubFolders = false;
    EXPECT_EQ(scan(plain), (std::vector<std::string>{"Alpha=", "Zeta="}));
}

TEST_F(PresetsScannerTest, OrderFileAndDepthLimit) {
    WriteTextFile(root_ / "List Order.txt", "List Order:\n  - Zeta.xps\n  - Drums\n");
    qr::Preset::ZCDynamicFactoryPreset record;
    record.concatenateGroupNames = true;
    EXPECT_EQ(scan(record).front(), "Zeta=");
    EXPECT_EQ(scan(record).back(), "Alpha=");
    std::filesystem::path deep = root_;
    for (int level = 1; level <= 8; ++level) {
        deep /= "L" + std::to_string(level);
        WriteTextFile(deep / ("At" + std::to_string(level) + ".xps"), presetsDocument({{"Deep", ""}}));
    }
    size_t deepest = 0;
    for (const std::string& entry : scan(record))
        if (entry.rfind("Deep=", 0) == 0) deepest = std::max(deepest, size_t(std::count(entry.begin(), entry.end(), '/')) + 1);
    EXPECT_EQ(deepest, 6u) << "folders below the sixth level are not descended";
}

TEST_F(PresetsScannerTest, RegisterRunsFunctionsOnlyForRegisteredAlgorithms) {
    qr::ZCPluginBrowsersRegisterManager manager;
    qr::cALGORITHM* alg = algorithm_.get();
    int calls = 0;
    EXPECT_EQ(manager.ExucuteFuncWithLocks(alg, [&] { return int64_t(++calls); }), 0);
    EXPECT_EQ(calls, 0);
    manager.RegisterAlgToBrowsers(alg);
    manager.RegisterAlgToBrowsers(alg);
    EXPECT_TRUE(manager.FindRegisterAlgToBrowsers_NoLock(alg));
    EXPECT_EQ(manager.ExucuteFuncWithLocks(alg, [&] { return int64_t(41 + ++calls); }), 42);
    // The function may change the register while it runs (only the parameter lock is held).
    EXPECT_EQ(manager.ExucuteFuncWithLocks(alg, [&] {
        manager.UnregisterAlgToBrowsers(alg);
        return int64_t(7);
    }),
              7);
    EXPECT_FALSE(manager.FindRegisterAlgToBrowsers_NoLock(alg));
    EXPECT_EQ(manager.ExucuteFuncWithLocks(alg, {}), 0);

    manager.RegisterAlgToBrowsers(alg);
    std::atomic<int64_t> total{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) total += manager.ExucuteFuncWithLocks(alg, [] { return int64_t(1); });
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(total.load(), 800);
}

TEST_F(PresetsScannerTest, RegisterChangesUnderAParameterLockNeverDeadlockAFunctionOnTheAlgorithm) {
    // Leaked on purpose: a deadlocked thread must not outlive what it uses.
    auto* manager = new qr::ZCPluginBrowsersRegisterManager;
    qr::cALGORITHM* alg = algorithm_.get();
    manager->RegisterAlgToBrowsers(alg);
    std::atomic<int> finished{0};
    std::thread changer([&, manager] {
        for (int i = 0; i < 300; ++i) {
            alg->ParamLock().obtain();
            manager->UnregisterAlgToBrowsers(alg);
            manager->RegisterAlgToBrowsers(alg);
            alg->ParamLock().release();
        }
        ++finished;
    });
    std::thread runner([&, manager] {
        for (int i = 0; i < 300; ++i) manager->ExucuteFuncWithLocks(alg, [] { return int64_t(1); });
        ++finished;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (finished.load() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    if (finished.load() < 2) {
        changer.detach();
        runner.detach();
        algorithm_.release();
        FAIL() << "the register change and the function deadlocked (waited 60 s for both to finish)";
    }
    changer.join();
    runner.join();
    EXPECT_TRUE(manager->FindRegisterAlgToBrowsers_NoLock(alg));
    delete manager;
}

} // namespace
