// Undo snapshots of an algorithm: as parameter states and as preset descriptions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/params/undo/ZCUndoCommandParameters.h"
#include "quarvilib/params/undo/ZCUndoCommandPreset.h"
#include "quarvilib/params/undo/ZCUndoManager.h"
#include "tests/quarvilib/params/undo/UndoTestAlgorithm.h"
#include "tests/quarvilib/support/TestProcessHost.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempHome.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::Undo::ZCUndoCommandParameters;
using qr::Undo::ZCUndoCommandPreset;
using tonaro::testing::UndoTestAlgorithm;

namespace {

/** Through the base, as the manager compares. */
bool Same(const qr::Undo::Command& a, const qr::Undo::Command& b) { return a == b; }

class ZCUndoCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(qr::RM::Init(0, "Tests"), 0);
        const std::filesystem::path bundle = home_.path() / "TestAlgorithm.bundle";
        std::filesystem::copy(tonaro::testing::fixturesDir() / "TestAlgorithm", bundle,
                              std::filesystem::copy_options::recursive);
        ASSERT_EQ(qr::RM::OpenResContainer(qr::FM::ZCStPath(bundle.c_str()), 0, container_, 0), 0);
        algorithm_ = std::make_unique<UndoTestAlgorithm>(container_);
        algorithm_->FinishCreate();
        ASSERT_EQ(algorithm_->GetNumParams(), 3u);
    }
    void TearDown() override {
        algorithm_.reset();
        qr::RM::CloseResContainer(container_);
        qr::RM::Dispose();
    }
    UndoTestAlgorithm& algorithm() { return *algorithm_; }
    void setStates(std::initializer_list<double> states) {
        unsigned long index = 0;
        for (const double state : states) algorithm().UpdateParamState(index++, state, false);
    }
    std::vector<double> states() {
        std::vector<double> result;
        for (unsigned long index = 0; index < algorithm().GetNumParams(); ++index)
            result.push_back(algorithm().GetParamState(index));
        return result;
    }
    void markDisplayOnly(unsigned long index) {
        algorithm().GetParam(index).SetFlags(qr::ZTParamFlags(1u << qr::eFlagDisplayOnlyParam));
    }
    static qr::Undo::EventSet events(std::initializer_list<const char*> names) {
        qr::Undo::EventSet set;
        for (const char* name : names) set.insert(qr::ZCFixedString<63>(name));
        return set;
    }

    tonaro::testing::TempHome home_;
    qr::ZTResContainerType* container_ = nullptr;
    std::unique_ptr<UndoTestAlgorithm> algorithm_;
};

// Parameter states.

TEST_F(ZCUndoCommandsTest, AParameterSnapshotKeepsTheStatesOfAllButDisplayOnlyParameters) {
    setStates({100, 200, 300});
    markDisplayOnly(1);
    const ZCUndoCommandParameters snapshot(&algorithm(), 2);
    EXPECT_EQ(snapshot.States(), (std::vector<double>{100, 300}));
    EXPECT_EQ(snapshot.GetName(), "Setup change");
}

TEST_F(ZCUndoCommandsTest, AParameterSnapshotRestoresItsStatesPassingOverDisplayOnlyParameters) {
    tonaro::testing::TestProcessHost host(8, 8);
    ASSERT_EQ(algorithm().SetExecCallBack(tonaro::testing::TestProcessHost::Callback, host.RefCon()), 0);
    setStates({100, 200, 300});
    markDisplayOnly(1);
    ZCUndoCommandParameters snapshot(&algorithm(), 2);
    setStates({900, 800, 700});
    host.operations.clear();
    EXPECT_EQ(snapshot.Execute(), 0);
    EXPECT_EQ(states(), (std::vector<double>{100, 800, 300}));
    EXPECT_EQ(host.Count(78), 2); // the host learns where the restore begins and ends
    EXPECT_EQ(host.liveBuffers, 0);
}

TEST_F(ZCUndoCommandsTest, AParameterSnapshotGoesBackOnlyAsFarAsItsStatesWhenMoreParametersCount) {
    setStates({100, 200, 300});
    markDisplayOnly(1);
    ZCUndoCommandParameters snapshot(&algorithm(), 2);
    algorithm().GetParam(1).SetFlags(qr::ZTParamFlags());
    setStates({900, 800, 700});
    EXPECT_EQ(snapshot.Execute(), 0);
    EXPECT_EQ(states(), (std::vector<double>{100, 300, 700}));
}

TEST_F(ZCUndoCommandsTest, ParameterSnapshotsCompareStatesExactlyAndMergeByTypeAndName) {
    setStates({100, 200, 300});
    const ZCUndoCommandParameters first(&algorithm(), 3);
    const ZCUndoCommandParameters same(&algorithm(), 1);
    setStates({100, 200, 300.000001});
    const ZCUndoCommandParameters moved(&algorithm(), 3);
    EXPECT_TRUE(Same(first, same));
    EXPECT_FALSE(Same(first, moved));
    EXPECT_TRUE(first.IsSameType(&moved));
    EXPECT_FALSE(first.IsSameType(&same));
    const ZCUndoCommandPreset preset(qr::CPublicAlg(&algorithm()), 3, nullptr);
    EXPECT_FALSE(first.IsSameType(&preset));
    EXPECT_FALSE(Same(first, preset));
}

TEST_F(ZCUndoCommandsTest, ParameterSnapshotsUndoAndRedoThroughTheManager) {
    qr::Undo::ZCUndoManager manager;
    manager.setUndoLevel(8);
    manager.InsertCommand(new ZCUndoCommandParameters(&algorithm(), 0), qr::Undo::eInsertNew);
    const std::vector<double> initial = states();
    setStates({10, 20, 30});
    manager.InsertCommand(new ZCUndoCommandParameters(&algorithm(), 2), qr::Undo::eInsertNew);
    manager.InsertCommand(new ZCUndoCommandParameters(&algorithm(), 2), qr::Undo::eInsertNew);
    EXPECT_EQ(manager.GetUndoStackSize(), 1u);
    manager.Undo();
    EXPECT_EQ(states(), initial);
    manager.Redo();
    EXPECT_EQ(states(), (std::vector<double>{10, 20, 30}));
}

// Preset descriptions.

TEST_F(ZCUndoCommandsTest, APresetSnapshotOfTheCurrentStateIsSavedMarkedAndNamedAfterTheSetup) {
    qr::Preset::CPresetInfo current;
    current.section = qr::Preset::eFactorySection;
    current.indexInList = 4;
    algorithm().currentPreset = &current;
    qr::CPublicAlg(&algorithm()).SetSetupName("Warm");

    const ZCUndoCommandPreset snapshot(qr::CPublicAlg(&algorithm()), 5, nullptr);
    const qr::Preset::CPresetInfo& info = snapshot.PresetInfo();
    EXPECT_EQ(info.name, "Warm");
    EXPECT_EQ(info.section, qr::Preset::eFactorySection);
    EXPECT_EQ(info.indexInList, 4);
    EXPECT_NE(info.presetFlags & ZCUndoCommandPreset::kUndoSnapshotFlag, 0u);
    EXPECT_EQ(algorithm().saves, (std::vector<std::vector<bool>>{{true, false, true, false, true}}));
    ASSERT_EQ(info.presetData.size(), 1u);
    EXPECT_TRUE(info.presetData.front()->LoadParams());
    EXPECT_EQ(info.presetData.front()->Setup(), qr::eSetupA);
    EXPECT_EQ(info.activeSetup, "SETUP_A");
    EXPECT_EQ(snapshot.GetName(), "Setup change");
}

TEST_F(ZCUndoCommandsTest, APresetSnapshotOfAGivenDescriptionIsACopyWithItsFlags) {
    qr::Preset::CPresetInfo given;
    given.name = "Bright";
    given.presetFlags = 0x4;
    given.presetData.push_back(std::make_unique<qr::Preset::sPresetData>());
    const ZCUndoCommandPreset snapshot(qr::CPublicAlg(&algorithm()), 5, &given);
    EXPECT_EQ(snapshot.PresetInfo().name, "Bright");
    EXPECT_EQ(snapshot.PresetInfo().presetFlags, 0x4u);
    EXPECT_TRUE(snapshot.PresetInfo().presetData.front()->LoadParams());
    EXPECT_EQ(snapshot.PresetInfo().activeSetup, "SETUP_A");
    EXPECT_TRUE(algorithm().saves.empty());

    qr::Preset::CPresetInfo withoutData;
    withoutData.activeSetup = "kept";
    EXPECT_EQ(ZCUndoCommandPreset(qr::CPublicAlg(&algorithm()), 5, &withoutData).PresetInfo().activeSetup, "kept");
}

TEST_F(ZCUndoCommandsTest, APresetSnapshotIsNamedAfterItsEventsInOrderEachFollowedByASpace) {
    ZCUndoCommandPreset snapshot(qr::CPublicAlg(&algorithm()), 5, nullptr);
    const struct {
        qr::Undo::EventSet events;
        std::string name;
    } cases[] = {
        {events({"Reset", "Gain"}), "Gain Reset "},
        {events({"Load Preset: Warm"}), "Load Preset: Warm "},
        {events({}), ""},
    };
    for (const auto& one : cases) {
        snapshot.SetEvents(one.events);
        EXPECT_EQ(snapshot.GetName(), one.name.c_str()) << one.name;
    }
    qr::Undo::EventSet many;
    for (char letter = 'a'; letter <= 'z'; ++letter) many.insert(qr::ZCFixedString<63>(std::string(20, letter).c_str()));
    snapshot.SetEvents(many);
    EXPECT_EQ(snapshot.GetName().size(), 255u);
    EXPECT_EQ(snapshot.GetEvents().size(), 26u);
}

TEST_F(ZCUndoCommandsTest, PresetSnapshotsMergeByTypeAndNameAndCompareAsPresets) {
    ZCUndoCommandPreset first(qr::CPublicAlg(&algorithm()), 3, nullptr);
    ZCUndoCommandPreset second(qr::CPublicAlg(&algorithm()), 3, nullptr);
    first.SetEvents(events({"Wheel"}));
    second.SetEvents(events({"Wheel"}));
    EXPECT_TRUE(first.IsSameType(&second));
    EXPECT_TRUE(Same(first, second));
    second.SetEvents(events({"Other"}));
    EXPECT_FALSE(first.IsSameType(&second));

    ZCUndoCommandPreset otherType(qr::CPublicAlg(&algorithm()), 4, nullptr);
    otherType.SetEvents(events({"Wheel"}));
    EXPECT_FALSE(first.IsSameType(&otherType));

    setStates({1000, 1000, 1000});
    const ZCUndoCommandPreset moved(qr::CPublicAlg(&algorithm()), 3, nullptr);
    EXPECT_FALSE(Same(first, moved));
    const ZCUndoCommandParameters parameters(&algorithm(), 3);
    EXPECT_FALSE(Same(first, parameters));
    EXPECT_FALSE(first.IsSameType(&parameters));
}

TEST_F(ZCUndoCommandsTest, APresetSnapshotLoadsItsDescriptionThenTheCoefficients) {
    ZCUndoCommandPreset snapshot(qr::CPublicAlg(&algorithm()), 5, nullptr);
    const uint64_t updates = algorithm().UpdateAlgCalls();
    EXPECT_EQ(snapshot.Execute(), 0);
    ASSERT_EQ(algorithm().loads.size(), 1u);
    EXPECT_TRUE(qr::Preset::CPresetInfo::IsSamePreset(algorithm().loads.front(), snapshot.PresetInfo(), true));
    EXPECT_EQ(algorithm().UpdateAlgCalls(), updates + 1);

    algorithm().loadAnswer = -7;
    EXPECT_EQ(snapshot.Execute(), -7);
    EXPECT_EQ(algorithm().UpdateAlgCalls(), updates + 1);
}

} // namespace
