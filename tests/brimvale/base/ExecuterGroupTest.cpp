/*
 * Checks the two halves of undo grouping. A scoped ExecuterGroup must open a group on its executor
 * when built and close one when destroyed, and a new GAction and GActionTarget must start in a
 * known state. The template runs against a small double whose vectors record open groups and
 * requested indexes, so assertions read the effects directly. Groups leave from the back of the
 * stack, so nested scopes have to end in reverse order of opening.
 */
#include "brimvale/base/ExecuterGroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "brimvale/base/GAction.h"
#include "brimvale/base/GActionTarget.h"
#include "brimvale/base/String.h"

using namespace Brimvale;

namespace {

/** The engine's undo executor as the executer group sees it: a stack of open group actions. */
class UndoExecutorDouble {
public:
    // Gives back groups that are still open at the end of a test, such as the one a suspended
    // executor keeps.
    ~UndoExecutorDouble() {
        for (GAction* action : groups)
            action->release();
    }
    bool beginGroup(int32_t index, const String& /*name*/) {
        indexes.push_back(index);
        // The stack holds the creation reference, which either popOpenGroup or the destructor
        // releases.
        groups.push_back(new GAction("Edit", "Command"));
        return true;
    }
    bool isGroupHandlingSuspended() const { return suspended || locked; }
    bool hasOpenGroups() const { return !groups.empty(); }
    // Calling back() on an empty vector is undefined, so hasOpenGroups must be asked first; the
    // same holds for popOpenGroup.
    GAction* topOpenGroup() const { return groups.back(); }
    void popOpenGroup() {
        groups.back()->release();
        groups.pop_back();
    }

    std::vector<GAction*> groups;
    std::vector<int32_t> indexes;
    bool suspended = false;
    bool locked = false;
};

class Executor final : public GActionTarget {
public:
    explicit Executor(int32_t id) { targetId_ = id; }
    bool doStep() override { return true; }
    bool undoStep() override { return true; }
    bool redoStep() override { return true; }
    CmObject* clone() const override { return new Executor(targetId_); }
};

} // namespace

TEST(ExecuterGroup, OpensOnCreationAndClosesOnDestruction) {
    UndoExecutorDouble executor;
    {
        ExecuterGroup<UndoExecutorDouble> outer(&executor, 2, String("Move"));
        {
            ExecuterGroup<UndoExecutorDouble> inner(&executor, 1, String("Set"));
            EXPECT_EQ(executor.groups.size(), 2u);
        }
        EXPECT_EQ(executor.groups.size(), 1u);
    }
    EXPECT_TRUE(executor.groups.empty());
    // Popping leaves indexes untouched, so the order of opening is still visible here: outer 2,
    // then inner 1.
    EXPECT_EQ(executor.indexes, (std::vector<int32_t>{2, 1}));

    { ExecuterGroup<UndoExecutorDouble> none(nullptr, 1, String("Nothing")); }

    {
        ExecuterGroup<UndoExecutorDouble> suspended(&executor, 1, String("Kept"));
        // Set only after the group is open, so the suspension affects the closing side alone.
        executor.suspended = true;
    }
    EXPECT_EQ(executor.groups.size(), 1u); // a suspended executor keeps its stack
}

TEST(GAction, StartsEmptyWhateverItIsCalled) {
    auto* action = new GAction("Edit", "Command");
    EXPECT_EQ(action->targetCount(), 0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(action->text(i).isEmpty());
    EXPECT_EQ(action->getObject("x"), nullptr);
    EXPECT_TRUE(action->isTypeOf("CmObject", true));
    action->release();

    auto* target = new Executor(17);
    EXPECT_EQ(target->getTargetId(), 17);
    EXPECT_EQ(target->perform(0), 0);
    void* face = nullptr;
    // The interface pointer carries its own reference, hence one release for face and another for
    // target.
    ASSERT_EQ(target->findInterface(IActionTarget::iid, &face), kResultOk);
    EXPECT_EQ(static_cast<IActionTarget*>(face)->getTargetId(), 17);
    static_cast<IActionTarget*>(face)->release();
    target->release();
}
