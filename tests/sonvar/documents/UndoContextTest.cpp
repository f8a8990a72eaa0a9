/*
 * Drives a SelectiveExecuterStack against a test history and checks which edits end up as undo
 * entries. Executors write one number owned by the fixture, so the number shows what was executed
 * or rolled back while history.actions shows what was recorded. Edits made outside a group are
 * recorded one by one; edits inside a group wait until it ends, by commit or endGroup, and are
 * dropped when the scope closes uncommitted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sonvar/documents/UndoContext.h"
#include "tests/sonvar/documents/TestActionHistory.h"

namespace {

using Sonvar::SelectiveActionBase;
using Sonvar::SelectiveExecuterStack;

/** Sets one number of a test document; undo restores it. */
class SetNumberExecutor final : public Sonvar::SelectiveExecutor {
public:
    SetNumberExecutor(int32_t& target, int32_t value, bool fails = false) : target_(target), value_(value), fails_(fails) {
        contextValue = 2;
        setTitle(Brimvale::String("Set Number"));
    }
    bool doStep() override {
        // Failing before the first write leaves target_ and old_ as they were, so a refused step
        // has nothing to undo.
        if (fails_) return false;
        // The old value is taken anew on each run, redo included. Steps on the same target must be
        // undone last first: 1 -> 5 -> 6 stores 1 and 5, and undoing goes 6 -> 5 -> 1.
        old_ = target_;
        target_ = value_;
        return true;
    }
    bool undoStep() override {
        target_ = old_;
        return true;
    }
    bool redoStep() override { return doStep(); }
    int32_t value() const { return value_; }

private:
    int32_t& target_;
    int32_t value_;
    bool fails_;
    int32_t old_ = 0;
};

// The cast is unchecked, so this works only for actions made of SetNumberExecutor steps.
std::vector<int32_t> executorValues(const SelectiveActionBase* action) {
    std::vector<int32_t> values;
    for (int32_t i = 0; i < action->executorCount(); ++i)
        values.push_back(static_cast<SetNumberExecutor*>(action->executorAt(i))->value());
    return values;
}

struct UndoFixture : ::testing::Test {
    // The release runs before the members are destroyed, while the history given to the stack
    // still exists.
    ~UndoFixture() override { stack->release(); }
    SonvarTesting::TestActionHistory history;
    SelectiveExecuterStack* stack = new SelectiveExecuterStack(&history);
    int32_t number = 0;
};

TEST_F(UndoFixture, RefusedWhileLocked) {
    stack->setLocked(true);
    EXPECT_FALSE(stack->execute(new SetNumberExecutor(number, 5)));
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(history.actions.empty());
    EXPECT_FALSE(stack->endGroup(nullptr, true));
    EXPECT_FALSE(stack->cancelGroup());
}

TEST_F(UndoFixture, EachUngroupedEditIsOneEntry) {
    ASSERT_TRUE(stack->execute(new SetNumberExecutor(number, 5)));
    ASSERT_TRUE(stack->execute(new SetNumberExecutor(number, 6)));
    EXPECT_EQ(number, 6);
    ASSERT_EQ(history.actions.size(), 2u);
    for (auto* action : history.actions) {
        EXPECT_EQ(action->executorCount(), 1);
        EXPECT_EQ(action->contextValue, 2);
        EXPECT_TRUE(action->executorAt(0)->isExecuted());
    }
    EXPECT_EQ(history.actions[0]->title().text8(), std::string("Set Number"));
    EXPECT_EQ(stack->recordedCount(), 2);
    EXPECT_EQ(stack->openGroupCount(), 0);
}

TEST_F(UndoFixture, ACommittedScopeIsOneEntryInExecutionOrder) {
    {
        Sonvar::ExecuterGroup group(stack, 2, Brimvale::String("Two Edits"));
        stack->execute(new SetNumberExecutor(number, 5));
        stack->execute(new SetNumberExecutor(number, 6));
        // The edits have already run here; only the recording waits for commit.
        EXPECT_TRUE(history.actions.empty());
        EXPECT_TRUE(group.commit());
    }
    ASSERT_EQ(history.actions.size(), 1u);
    EXPECT_EQ(executorValues(history.actions[0]), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(history.actions[0]->title().text8(), std::string("Two Edits"));
    EXPECT_EQ(number, 6);
}

TEST_F(UndoFixture, AnUncommittedScopeRollsBackAndRecordsNothing) {
    // Starting at 1 and not at 0 tells a rollback to the old value from a reset to the initial
    // one.
    number = 1;
    {
        Sonvar::ExecuterGroup group(stack, 2, Brimvale::String("Dropped"));
        stack->execute(new SetNumberExecutor(number, 5));
        stack->execute(new SetNumberExecutor(number, 6));
    }
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(history.actions.empty());
    EXPECT_EQ(stack->openGroupCount(), 0);
    EXPECT_FALSE(stack->isSuspended());
}

TEST_F(UndoFixture, AnEmptyGroupRecordsNothing) {
    stack->beginGroup(1, Brimvale::String("Empty"));
    EXPECT_TRUE(stack->endGroup(nullptr, true));
    EXPECT_TRUE(history.actions.empty());
    EXPECT_FALSE(stack->endGroup(nullptr, true)) << "nothing open";
}

TEST_F(UndoFixture, AFailingStepKeepsTheGroupsEarlierTargets) {
    stack->beginGroup(2, Brimvale::String("Group"));
    EXPECT_TRUE(stack->execute(new SetNumberExecutor(number, 5)));
    EXPECT_FALSE(stack->execute(new SetNumberExecutor(number, 7, true)));
    // The failed step leaves the group open: this edit still joins it, and the entry holds 5 and 6
    // but not 7.
    EXPECT_TRUE(stack->execute(new SetNumberExecutor(number, 6)));
    EXPECT_TRUE(stack->endGroup(nullptr, true));
    ASSERT_EQ(history.actions.size(), 1u);
    EXPECT_EQ(executorValues(history.actions[0]), (std::vector<int32_t>{5, 6}));

    EXPECT_FALSE(stack->execute(new SetNumberExecutor(number, 7, true)));
    EXPECT_EQ(history.actions.size(), 1u) << "a failing ungrouped step records nothing";
    EXPECT_EQ(stack->openGroupCount(), 0);
}

} // namespace
