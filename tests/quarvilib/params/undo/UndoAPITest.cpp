// The undo entry points: their codes for a null manager and bad indexes, and preset steps.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/undo/UndoAPI.h"
#include "tests/quarvilib/params/undo/FakeCommand.h"

namespace qr = qrQuarviV12_6_0_140;
namespace api = qr::Undo::API;
using tonaro::testing::FakeCommand;

namespace {

class UndoAPITest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(api::CreateDefaultUndoManager(manager_), 0); }
    void TearDown() override {
        api::DisposeUndoManager(manager_);
        EXPECT_EQ(FakeCommand::live, 0);
    }
    void record(int value, const char* event) {
        ASSERT_EQ(api::AddUndoEvent(manager_, qr::ZCFixedString<63>(event)), 0);
        ASSERT_EQ(api::InsertCommand(manager_, new FakeCommand(value, 2, nullptr, event), qr::Undo::eInsertNew), 0);
    }

    qr::Undo::ZTUndoManagerType* manager_ = nullptr;
};

TEST_F(UndoAPITest, EveryCodeAnsweringFunctionRefusesANullManager) {
    qr::ZCFixedString<255> name("untouched");
    const struct {
        const char* function;
        std::function<int(qr::Undo::ZTUndoManagerType*)> call;
        int onEmptyManager;
    } calls[] = {
        {"SetUndoLevel", [](auto* m) { return api::SetUndoLevel(m, 4); }, 0},
        {"GetUndoCommandName", [&](auto* m) { return api::GetUndoCommandName(m, 0, name); }, qr::eMemAddressSpaceError},
        {"GetRedoCommandName", [&](auto* m) { return api::GetRedoCommandName(m, 0, name); }, qr::eMemAddressSpaceError},
        {"GetLastUndoCommandName", [&](auto* m) { return api::GetLastUndoCommandName(m, name); }, 0},
        {"AddUndoEvent", [](auto* m) { return api::AddUndoEvent(m, qr::ZCFixedString<63>("Gain")); }, 0},
        {"ClearUndoEvents", [](auto* m) { return api::ClearUndoEvents(m); }, 0},
        {"SetClean", [](auto* m) { return api::SetClean(m); }, 0},
        {"ExecuteUndo", [](auto* m) { return api::ExecuteUndo(m); }, 0},
        {"ExecuteRedo", [](auto* m) { return api::ExecuteRedo(m); }, 0},
    };
    for (const auto& one : calls) {
        EXPECT_EQ(one.call(nullptr), qr::eMemNullPointer) << one.function;
        EXPECT_EQ(one.call(manager_), one.onEmptyManager) << one.function;
    }
    EXPECT_EQ(name, "");
}

TEST_F(UndoAPITest, QueriesAnswerNeutralValuesForANullManager) {
    EXPECT_FALSE(api::CanUndo(nullptr));
    EXPECT_FALSE(api::CanRedo(nullptr));
    EXPECT_EQ(api::GetUndoStackSize(nullptr), 0u);
    EXPECT_EQ(api::GetRedoStackSize(nullptr), 0u);
    EXPECT_EQ(api::GetNumEvents(nullptr), 0u);
    EXPECT_FALSE(api::IsDirty(nullptr));
    EXPECT_FALSE(api::IsPresetCommand(nullptr));
    api::ClearUndoManager(nullptr);
    uint16_t level = 9;
    EXPECT_EQ(api::GetUndoLevel(nullptr, level), qr::eMemNullPointer);
    EXPECT_EQ(level, 1);
}

TEST_F(UndoAPITest, ACommandGivenToNoManagerStaysTheCallers) {
    FakeCommand command(1, 2);
    EXPECT_EQ(api::InsertCommand(nullptr, &command, qr::Undo::eInsertNew), qr::eMemNullPointer);
}

TEST_F(UndoAPITest, NameIndexesBeyondTheListsAnswerTheAddressCodeAndLeaveTheOutput) {
    ASSERT_EQ(api::SetUndoLevel(manager_, 8), 0);
    record(0, "Initial Settings");
    record(1, "Gain");
    record(2, "Mix");
    ASSERT_EQ(api::ExecuteUndo(manager_), 0);
    ASSERT_EQ(api::GetUndoStackSize(manager_), 1u);
    ASSERT_EQ(api::GetRedoStackSize(manager_), 1u);

    qr::ZCFixedString<255> name("before");
    EXPECT_EQ(api::GetUndoCommandName(manager_, 1, name), qr::eMemAddressSpaceError);
    EXPECT_EQ(api::GetRedoCommandName(manager_, 1, name), qr::eMemAddressSpaceError);
    EXPECT_EQ(name, "before");
    EXPECT_EQ(api::GetUndoCommandName(manager_, 0, name), 0);
    EXPECT_EQ(name, "Gain");
    EXPECT_EQ(api::GetRedoCommandName(manager_, 0, name), 0);
    EXPECT_EQ(name, "Mix");
    EXPECT_EQ(api::GetLastUndoCommandName(manager_, name), 0);
    EXPECT_EQ(name, "Gain");
}

TEST_F(UndoAPITest, TheFunctionsForwardToTheManager) {
    uint16_t level = 0;
    EXPECT_EQ(api::GetUndoLevel(manager_, level), 0);
    EXPECT_EQ(level, 1);
    ASSERT_EQ(api::SetUndoLevel(manager_, 0), 0);
    EXPECT_EQ(api::GetUndoLevel(manager_, level), 0);
    EXPECT_EQ(level, 0);
    api::SetUndoLevel(manager_, 4);

    record(0, "Initial Settings");
    record(1, "Gain");
    EXPECT_TRUE(api::CanUndo(manager_));
    EXPECT_TRUE(api::IsDirty(manager_));
    EXPECT_EQ(api::SetClean(manager_), 0);
    EXPECT_FALSE(api::IsDirty(manager_));
    EXPECT_EQ(api::ExecuteUndo(manager_), 0);
    EXPECT_TRUE(api::CanRedo(manager_));
    EXPECT_EQ(api::ExecuteRedo(manager_), 0);
    EXPECT_FALSE(api::CanRedo(manager_));

    api::AddUndoEvent(manager_, qr::ZCFixedString<63>("Reset"));
    EXPECT_EQ(api::GetNumEvents(manager_), 1u);
    EXPECT_EQ(api::ClearUndoEvents(manager_), 0);
    EXPECT_EQ(api::GetNumEvents(manager_), 0u);

    api::ClearUndoManager(manager_);
    EXPECT_FALSE(api::CanUndo(manager_));
    EXPECT_EQ(FakeCommand::live, 0);
}

TEST_F(UndoAPITest, PresetStepsAreTheInitialSettingsAndPresetLoads) {
    const struct {
        const char* name;
        bool preset;
    } cases[] = {
        {"Initial Settings", true},
        {"Load Preset: Warm", true},
        {"Gain Load Preset: Warm ", true},
        {"Switch Setup", false},
        {"Load Preset:", false},
    };
    for (const auto& one : cases) {
        api::InsertCommand(manager_, new FakeCommand(0, 2, nullptr, one.name), qr::Undo::eInsertNew);
        EXPECT_EQ(api::IsPresetCommand(manager_), one.preset) << one.name;
        api::ClearUndoManager(manager_);
    }
}

TEST_F(UndoAPITest, DisposingTwiceAnswersTheNullCode) {
    qr::Undo::ZTUndoManagerType* other = nullptr;
    ASSERT_EQ(api::CreateDefaultUndoManager(other), 0);
    ASSERT_NE(other, nullptr);
    api::InsertCommand(other, new FakeCommand(0, 2), qr::Undo::eInsertNew);
    EXPECT_EQ(api::DisposeUndoManager(other), 0);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(api::DisposeUndoManager(other), qr::eMemNullPointer);
}

} // namespace
