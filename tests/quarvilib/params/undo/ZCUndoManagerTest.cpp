// The undo history: merging, level limits, the dirty counter, names and events.
#include <gtest/gtest.h>

#include <string>

#include "quarvilib/params/undo/ZCUndoManager.h"
#include "tests/quarvilib/params/undo/FakeCommand.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::Undo::eInsertMergeSameType;
using qr::Undo::eInsertNew;
using tonaro::testing::FakeCommand;

namespace {

class ZCUndoManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        manager_.reset();
        EXPECT_EQ(FakeCommand::live, 0);
    }
    /** A snapshot of `value`, after the event when given. */
    void record(int value, qr::Undo::EInsertToStackType how = eInsertNew, qr::Undo::EUndoType type = 2,
                const char* event = nullptr) {
        if (event != nullptr) manager_->addEvent(event);
        manager_->InsertCommand(new FakeCommand(value, type, &executed_), how);
    }
    /** Values of the recorded snapshots, initial value 0 included. */
    void recordInitialAnd(std::initializer_list<int> changes, uint16_t level = 32) {
        manager_->setUndoLevel(level);
        record(0, eInsertNew, 0);
        for (const int value : changes) record(value);
    }
    qr::Undo::ZCUndoManager& manager() { return *manager_; }

    std::unique_ptr<qr::Undo::ZCUndoManager> manager_ = std::make_unique<qr::Undo::ZCUndoManager>();
    std::vector<int> executed_;
};

TEST_F(ZCUndoManagerTest, StartsEmptyAtLevelOneAndClean) {
    EXPECT_EQ(manager().getUndoLevel(), 1);
    EXPECT_FALSE(manager().CanUndo());
    EXPECT_FALSE(manager().CanRedo());
    EXPECT_FALSE(manager().IsDirty());
    EXPECT_TRUE(manager().GetLastUndoCommandName().empty());
    manager().Undo();
    manager().Redo();
    EXPECT_EQ(manager().GetDirtyCounter(), 0);
    EXPECT_TRUE(executed_.empty());
}

TEST_F(ZCUndoManagerTest, UndoAndRedoMoveTheCurrentSnapshotAndCountTowardsTheSavedState) {
    recordInitialAnd({1});
    EXPECT_EQ(manager().GetUndoStackSize(), 1u);
    EXPECT_TRUE(manager().IsDirty());

    manager().Undo();
    EXPECT_EQ(executed_, std::vector<int>{0});
    EXPECT_EQ(manager().GetUndoStackSize(), 0u);
    EXPECT_EQ(manager().GetRedoStackSize(), 1u);
    EXPECT_FALSE(manager().IsDirty());

    manager().Redo();
    EXPECT_EQ(executed_, (std::vector<int>{0, 1}));
    EXPECT_EQ(manager().GetUndoStackSize(), 1u);
    EXPECT_EQ(manager().GetDirtyCounter(), 1);

    manager().SetClean();
    manager().Undo();
    EXPECT_EQ(manager().GetDirtyCounter(), -1);
    EXPECT_TRUE(manager().IsDirty());
    manager().Redo();
    EXPECT_FALSE(manager().IsDirty());
}

TEST_F(ZCUndoManagerTest, AChangeAfterUndosEmptiesTheRedoListAndStaysDirtyWhateverIsUndone) {
    recordInitialAnd({1, 2, 3});
    manager().Undo();
    manager().Undo(); // undo [0], current 1, redo [3, 2]
    record(4);
    EXPECT_EQ(manager().GetRedoStackSize(), 0u);
    EXPECT_EQ(manager().GetDirtyCounter(), 1 + 2 + 2);
    manager().Undo();
    manager().Undo();
    EXPECT_TRUE(manager().IsDirty());
    manager().SetClean();
    EXPECT_FALSE(manager().IsDirty());
}

TEST_F(ZCUndoManagerTest, RunsOfLikeStepsMergeIntoOneUndoStep) {
    recordInitialAnd({1});
    for (const int value : {2, 3, 4}) record(value, eInsertMergeSameType, 3, "Wheel");
    EXPECT_EQ(manager().GetUndoStackSize(), 2u); // initial, 1
    EXPECT_EQ(manager().GetDirtyCounter(), 2);
    manager().Undo();
    EXPECT_EQ(executed_, std::vector<int>{1});

    // Any non-zero way merges; another type or another name does not.
    record(5, qr::Undo::EInsertToStackType(7), 3, "Wheel");
    record(6, qr::Undo::EInsertToStackType(7), 3, "Wheel");
    EXPECT_EQ(manager().GetUndoStackSize(), 2u);
    record(7, eInsertMergeSameType, 1, "Wheel");
    EXPECT_EQ(manager().GetUndoStackSize(), 3u);
    manager().InsertCommand(new FakeCommand(8, 1, &executed_, "Other name"), eInsertMergeSameType);
    EXPECT_EQ(manager().GetUndoStackSize(), 4u);
}

TEST_F(ZCUndoManagerTest, AMergeWithARedoListPendingKeepsTheCurrentStep) {
    recordInitialAnd({1, 2});
    manager().Undo();
    record(3, eInsertMergeSameType);
    EXPECT_EQ(manager().GetUndoStackSize(), 2u);
    EXPECT_EQ(manager().GetRedoStackSize(), 0u);
    manager().Undo();
    EXPECT_EQ(executed_.back(), 1);
}

TEST_F(ZCUndoManagerTest, AnUnchangedSnapshotAddsNothingAndKeepsTheRedoList) {
    recordInitialAnd({1, 2});
    manager().Undo();
    const int64_t counter = manager().GetDirtyCounter();
    record(1, eInsertNew, 2, "Nothing");
    EXPECT_EQ(manager().GetUndoStackSize(), 1u);
    EXPECT_EQ(manager().GetRedoStackSize(), 1u);
    EXPECT_EQ(manager().GetDirtyCounter(), counter);
    EXPECT_EQ(manager().getNumPendingEvents(), 0u);
    EXPECT_EQ(FakeCommand::live, 3);
}

TEST_F(ZCUndoManagerTest, TheLevelKeepsTheNewestOlderSnapshots) {
    recordInitialAnd({1, 2, 3, 4, 5}, 3);
    EXPECT_EQ(manager().GetUndoStackSize(), 3u);
    for (int step = 0; step < 4; ++step) manager().Undo();
    EXPECT_EQ(executed_, (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(FakeCommand::live, 4);

    // A redo puts the current snapshot back within the level too.
    manager().setUndoLevel(1);
    manager().Redo();
    EXPECT_EQ(manager().GetUndoStackSize(), 1u);
    EXPECT_EQ(manager().GetRedoStackSize(), 2u);
}

TEST_F(ZCUndoManagerTest, ALowerLevelShrinksTheListOneStepPerChange) {
    recordInitialAnd({1, 2, 3, 4});
    manager().setUndoLevel(2);
    EXPECT_EQ(manager().GetUndoStackSize(), 4u);
    record(5);
    EXPECT_EQ(manager().GetUndoStackSize(), 4u);
    record(6);
    EXPECT_EQ(manager().GetUndoStackSize(), 4u);
    manager().Undo();
    EXPECT_EQ(executed_, std::vector<int>{5});
}

TEST_F(ZCUndoManagerTest, LevelZeroKeepsNoStepButStillCountsChanges) {
    recordInitialAnd({1, 2}, 0);
    EXPECT_FALSE(manager().CanUndo());
    EXPECT_EQ(FakeCommand::live, 1);
    EXPECT_TRUE(manager().IsDirty());
    manager().SetClean();
    EXPECT_FALSE(manager().IsDirty());
}

TEST_F(ZCUndoManagerTest, NamesAreTakenByPositionInBothLists) {
    manager().setUndoLevel(8);
    const char* names[] = {"first", "second", "third", "fourth", "fifth"};
    for (int value = 0; value < 5; ++value)
        manager().InsertCommand(new FakeCommand(value, 2, &executed_, names[value]), eInsertNew);
    manager().Undo();
    manager().Undo(); // undo [first, second], current third, redo [fifth, fourth]
    const std::pair<std::size_t, const char*> undoNames[] = {{0, "second"}, {1, "third"}};
    for (const auto& [n, name] : undoNames) EXPECT_EQ(manager().GetUndoCommandName(n), name) << n;
    EXPECT_EQ(manager().GetLastUndoCommandName(), "third");
    EXPECT_EQ(manager().GetRedoCommandName(0), "fifth");
    EXPECT_EQ(manager().GetRedoCommandName(1), "fourth");
    EXPECT_TRUE(manager().GetUndoCommandName(2).empty());
    EXPECT_TRUE(manager().GetRedoCommandName(2).empty());
}

TEST_F(ZCUndoManagerTest, PendingEventsAreCutUniqueAndGoToTheNextSnapshot) {
    const std::string longName(80, 'x');
    manager().addEvent(longName.c_str());
    manager().addEvent(std::string(63, 'x').c_str());
    manager().addEvent(nullptr);
    manager().addEvent(qr::ZCFixedString<63>("Gain"));
    manager().addEvent("Gain");
    EXPECT_EQ(manager().getNumPendingEvents(), 2u);
    auto* command = new FakeCommand(0, 0);
    manager().InsertCommand(command, eInsertNew);
    EXPECT_EQ(command->GetEvents().size(), 2u);
    EXPECT_EQ(manager().getNumPendingEvents(), 0u);
    manager().addEvent("Reset");
    manager().clearEvents();
    EXPECT_EQ(manager().getNumPendingEvents(), 0u);
}

TEST_F(ZCUndoManagerTest, ClearDiscardsEveryCommandAndKeepsLevelCounterAndEvents) {
    recordInitialAnd({1, 2}, 5);
    manager().Undo();
    manager().addEvent("Pending");
    manager().Clear();
    EXPECT_EQ(FakeCommand::live, 0);
    EXPECT_FALSE(manager().CanUndo());
    EXPECT_FALSE(manager().CanRedo());
    EXPECT_TRUE(manager().GetLastUndoCommandName().empty());
    EXPECT_EQ(manager().getUndoLevel(), 5);
    EXPECT_EQ(manager().GetDirtyCounter(), 1);
    EXPECT_EQ(manager().getNumPendingEvents(), 1u);
}

TEST_F(ZCUndoManagerTest, ANullCommandChangesNothing) {
    recordInitialAnd({1});
    manager().addEvent("Kept");
    manager().InsertCommand(nullptr, eInsertNew);
    EXPECT_EQ(manager().GetUndoStackSize(), 1u);
    EXPECT_EQ(manager().getNumPendingEvents(), 1u);
}

} // namespace
