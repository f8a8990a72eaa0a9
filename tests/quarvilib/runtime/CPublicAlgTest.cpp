// The public facade forwards to its algorithm; the shell listener tells the host about presets
// and setups with the preset message.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/gui/ZSPluginView.h"
#include "quarvilib/params/CPresetsManager.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/runtime/CPublicAlg.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"
#include "tests/quarvilib/runtime/HookRecordingAlgorithm.h"
#include "tests/quarvilib/support/TestProcessHost.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::HookRecordingAlgorithm;
using tonaro::testing::RecordingGUI;
using tonaro::testing::TestProcessHost;

namespace {

/** Records the preset messages (selector 36) before the test host answers the rest. */
struct PresetMessageHost {
    static int Callback(int operation, int64_t refCon, void* a, void* b, void* c) {
        auto* self = reinterpret_cast<PresetMessageHost*>(refCon);
        if (operation != qr::ZCShellAlgorithmListener::kPresetMessage)
            return TestProcessHost::Callback(operation, self->host.RefCon(), a, b, c);
        self->messages.push_back({reinterpret_cast<intptr_t>(a), reinterpret_cast<intptr_t>(b)});
        return self->answer;
    }
    int64_t RefCon() { return reinterpret_cast<int64_t>(this); }

    TestProcessHost host{8, 16};
    std::vector<std::pair<intptr_t, intptr_t>> messages;
    int answer = 0;
};

class CPublicAlgTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    HookRecordingAlgorithm& finished() {
        EXPECT_EQ(qr::RM::OpenResContainer(qr::FM::ZCStPath(bundle_.c_str()), 0, container_, 0), 0);
        recording_ = std::make_unique<HookRecordingAlgorithm>(container_);
        recording_->FinishCreate();
        recording_->SetExecCallBack(&PresetMessageHost::Callback, host_.RefCon());
        return *recording_;
    }
    void TearDown() override {
        recording_.reset();
        AlgorithmBundleTest::TearDown();
    }

    PresetMessageHost host_;
    std::unique_ptr<HookRecordingAlgorithm> recording_;
};

TEST_F(CPublicAlgTest, ReadersForwardToTheAlgorithm) {
    HookRecordingAlgorithm& algorithm = finished();
    const qr::CPublicAlg facade(&algorithm);
    const qr::CPublicAlg copy = facade;
    EXPECT_EQ(copy.Algorithm(), &algorithm);
    EXPECT_EQ(copy.GetAlgSubType(), qr::ZCFourCC("TsAl"));
    EXPECT_EQ(copy.GetAlgType(), algorithm.GetAlgType());
    EXPECT_EQ(copy.GetNumParams(), 3u);
    EXPECT_EQ(copy.GetResourcesBase(), algorithm.GetCodeResID());
    EXPECT_EQ(copy.GetPresetResourceNumber(), 1000);
    EXPECT_EQ(&copy.GetPlugInCD(), &algorithm.GetCD());
    EXPECT_EQ(copy.ResourceContainer(), container_);
    EXPECT_EQ(copy.GetActiveSetup(), 0);
    EXPECT_TRUE(copy.GetProcessorTypeString().empty());
    EXPECT_EQ(copy.GetVersNumString(), algorithm.GetCD().pluginExternalVersion.GetString(4));
    EXPECT_FALSE(copy.GetAlgFlag("IsSampleBased"));
    algorithm.SetPluginValueBool("IsSampleBased", true);
    EXPECT_TRUE(copy.GetAlgFlag("IsSampleBased"));
    EXPECT_TRUE(copy.AllowLoadPresetToPlugin());
    EXPECT_TRUE(copy.GetSaveAllSetups());
    qr::ZCFixedString<255> separator("Separator");
    EXPECT_EQ(copy.QueryPresetFilter(6, separator, nullptr, 0), 4);
    EXPECT_EQ(copy.QueryPresetFilter(5, separator, nullptr, 0), 0);
    EXPECT_EQ(copy.DisplayMessage("hi"), 5);
    qr::FM::ZCStPath path;
    qr::Preset::CPresetInfo info;
    EXPECT_EQ(copy.CreateNewFilePathIfNeeded(path, info), 0);
    EXPECT_EQ(copy.GetDataFolder(path), qr::eFMNoSuchSystemFolder) << "no Data folder near the component";

    EXPECT_EQ(&copy.GetAlgName(), &algorithm.GetAlgName());
    copy.OpenSearchAndBrowseHtmlView({3, 4});
    EXPECT_EQ(copy.GetDataSubFolder("Impulses", path), 0);
    EXPECT_EQ(copy.GetPathToFileInDataFolder("a.wav", path), 0);
    YAML::Emitter emitter;
    copy.GetPresetSpecificDataAsYaml(emitter);
    copy.SetPresetSpecificDataFromYaml(YAML::Load(emitter.c_str()));
    EXPECT_EQ(algorithm.log, (std::vector<std::string>{"message hi", "browse 3 4", "subfolder Impulses", "file a.wav",
                                                        "yaml 3"}));

    copy.SetSetupName("Verse");
    EXPECT_STREQ(copy.GetSetupName().c_str(), "Verse");
    EXPECT_STREQ(algorithm.GetSetupName(qr::eSetupA).c_str(), "Verse");
    const uint64_t updates = algorithm.UpdateAlgCalls();
    copy.UpdateAlg();
    EXPECT_EQ(algorithm.UpdateAlgCalls(), updates + 1);
}

TEST_F(CPublicAlgTest, ViewsComeFromThePrimaryGUI) {
    HookRecordingAlgorithm& algorithm = finished();
    const qr::CPublicAlg facade(&algorithm);
    EXPECT_EQ(facade.GetPluginView(), nullptr);
    EXPECT_EQ(facade.GetNativePluginView(), nullptr);
    RecordingGUI primary(container_, "Primary", algorithm.log);
    algorithm.SetGUIPointer("Primary", &primary);
    qr::PluginViewManager::ZSPluginView view;
    primary.SetPluginView(&view);
    EXPECT_EQ(facade.GetPluginView(), &view);
    EXPECT_EQ(facade.GetNativePluginView(), nullptr);
    int native = 0;
    view.nativeView = &native;
    EXPECT_EQ(facade.GetNativePluginView(), &native);
    algorithm.SetGUIPointer("Primary", nullptr);
}

TEST_F(CPublicAlgTest, PresetLoadsTellTheManagerOnlyAfterSuccessAndSavesPassTheirSwitches) {
    HookRecordingAlgorithm& algorithm = finished();
    const qr::CPublicAlg facade(&algorithm);
    qr::Preset::CPresetInfo info;
    info.presetData.push_back(std::make_unique<qr::Preset::sPresetData>());
    algorithm.loadAnswer = -3;
    EXPECT_EQ(facade.LoadFromPreset(info, true, false), -3);
    EXPECT_FALSE(algorithm.HasPresetsManager());
    algorithm.loadAnswer = 0;
    EXPECT_EQ(facade.LoadFromPreset(info, false, false), 0);
    EXPECT_FALSE(algorithm.HasPresetsManager());
    EXPECT_EQ(facade.LoadFromPreset(info, true, false), 0);
    EXPECT_TRUE(algorithm.HasPresetsManager());
    EXPECT_EQ(algorithm.loads, 3);

    EXPECT_EQ(facade.SaveToPreset(info, true, false, true, true), 0);
    EXPECT_EQ(facade.SaveToMidiMap(info, false, true, false), 0);
    EXPECT_EQ(algorithm.saves, (std::vector<std::vector<bool>>{{true, false, true, false, true}, {false, true, false, true, false}}));
}

TEST_F(CPublicAlgTest, TheShellHearsPresetLoadsChangesAndSetupSwitches) {
    HookRecordingAlgorithm& algorithm = finished();
    ASSERT_EQ(algorithm.Broadcaster().GetListeners().back(), &algorithm.ShellListener());
    const qr::CPublicAlg facade(&algorithm);
    qr::Preset::CPresetInfo user;
    user.section = qr::Preset::eUserSection;
    user.indexInList = 3;
    qr::Preset::CPresetInfo factory;
    factory.section = qr::Preset::eFactorySection;
    factory.indexInList = 7;
    facade.LoadFromPreset(user, false, true);
    facade.LoadFromPreset(factory, false, true);
    facade.LoadFromPreset(factory, false, false); // not told
    algorithm.UpdateParamState(0, 640.0, false);  // a change that counts as a preset change
    algorithm.Broadcaster().ActiveSetupChanged(qr::eSetupB);
    using Message = std::pair<intptr_t, intptr_t>;
    EXPECT_EQ(host_.messages, (std::vector<Message>{{-1, 0}, {7, 0}, {-1, 1}, {-1, 2}}));
    host_.answer = 12;
    algorithm.Broadcaster().PresetModified(qr::eSetupA);
    EXPECT_EQ(algorithm.ShellListener().LastAnswer(), 12);
}

} // namespace
