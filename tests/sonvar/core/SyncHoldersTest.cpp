/*
 * Tests holders that pass values from an editing side to a reading side. An edit publishes a
 * pending version, commit() brings it into use and retires the one before it, and collect() or the
 * next edit releases what was retired. Reference counts and destruction counters show when a
 * version lets go of its objects. The tests play both sides in turn on one thread, except the
 * last, which runs a real reader thread against the edits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "brimvale/base/FObject.h"
#include "sonvar/core/SyncArray.h"
#include "sonvar/core/SyncPointer.h"
#include "tests/sonvar/core/ParameterTypeTesting.h"
#include "tests/support/AllocationCounter.h"

namespace {

using sonvartest::referencesOf;

/** A counted object that records its destruction and carries a value to read. */
class Child final : public Brimvale::FObject {
public:
    Child(std::atomic<int>& destroyed, int value) : destroyed_(destroyed), value(value) {}
    ~Child() override { destroyed_.fetch_add(1); }

    // Refers to a counter owned by the test, so that counter must outlive every Child.
    std::atomic<int>& destroyed_;
    int value;
};

/** Owned data (not counted) that records its deletion. */
struct OwnedData {
    explicit OwnedData(int& deleted) : deleted_(deleted) {}
    ~OwnedData() { ++deleted_; }
    int& deleted_;
};

using ChildArray = LockFree::SyncArray<Child*>;

// Reads the version in use, in order. Callers commit their edits first, because the loop does not
// walk a pending version.
std::vector<int> activeValues(const ChildArray& array) {
    std::vector<int> values;
    for (Child* child : array)
        values.push_back(child->value);
    return values;
}

class SyncHoldersTest : public ::testing::Test {
protected:
    // The fixture keeps the reference each Child is created with, so a holder's own reference
    // shows up on top of it: referencesOf() gives 2 while a single version holds the child.
    Child* child(int value) {
        children.push_back(new Child(destroyed, value));
        return children.back();
    }
    // Runs after the test body, when its local holders are already gone. A test that releases a
    // child itself must also take it out of the list, or it would be released twice here.
    void TearDown() override {
        for (Child* made : children)
            made->release();
    }

    std::atomic<int> destroyed{0};
    std::vector<Child*> children;
};

TEST_F(SyncHoldersTest, InsertAndRemoveCheckTheirIndexes) {
    ChildArray array;
    struct Row {
        bool insert;
        int32_t index;
        bool accepted;
        int32_t countAfter;
    };
    // Inserting accepts 0 up to the count, removing 0 up to the count minus 1. Refused inserts
    // still use up a value, here 3 and 4, so the accepted ones leave 1, 2, 5, and removing index 0
    // leaves 2, 5.
    const Row rows[] = {
        {true, 0, true, 1},   {true, 1, true, 2},  {true, 3, false, 2}, {true, -1, false, 2},
        {true, 2, true, 3},   {false, 3, false, 3}, {false, -1, false, 3}, {false, 0, true, 2},
    };
    int value = 0;
    for (const Row& row : rows) {
        const bool accepted = row.insert ? array.insertAt(row.index, child(++value)) : array.removeAt(row.index);
        EXPECT_EQ(accepted, row.accepted) << (row.insert ? "insert " : "remove ") << row.index;
        EXPECT_EQ(array.count(), row.countAfter);
    }
    EXPECT_TRUE(array.commit());
    EXPECT_EQ(activeValues(array), (std::vector<int>{2, 5}));
    // A null entry follows the last child; with two children it sits at index 2.
    EXPECT_EQ(array.active()[2], nullptr);
}

TEST_F(SyncHoldersTest, AnUnadoptedVersionIsFreedAtTheNextPublish) {
    ChildArray array;
    Child* first = child(1);
    Child* second = child(2);
    array.append(first);
    EXPECT_EQ(referencesOf(*first), 2);
    array.append(second);
    // The first version (holding only `first`) went at once; the second holds both.
    EXPECT_EQ(referencesOf(*first), 2);
    // No commit has happened yet, and a pending version that gets replaced is freed directly
    // instead of being retired.
    EXPECT_FALSE(array.hasRetired());
    EXPECT_TRUE(array.commit());
    EXPECT_EQ(activeValues(array), (std::vector<int>{1, 2}));
    EXPECT_EQ(array.activeCount(), 2);
    EXPECT_FALSE(array.commit());
}

TEST_F(SyncHoldersTest, NoCommitWhileARetiredVersionWaits) {
    ChildArray array;
    array.append(child(1));
    EXPECT_TRUE(array.commit());
    // The array has an empty version in use from the start, so even its first commit retires
    // something. A SyncPointer starts with nothing in use and does not.
    EXPECT_TRUE(array.hasRetired());
    // The audio thread has not given the retired version back: the next edit frees it first.
    array.append(child(2));
    EXPECT_FALSE(array.hasRetired());
    EXPECT_TRUE(array.commit());
    array.append(child(3));
    EXPECT_TRUE(array.commit());
    EXPECT_EQ(activeValues(array), (std::vector<int>{1, 2, 3}));

    ChildArray waiting;
    waiting.append(child(4));
    EXPECT_TRUE(waiting.commit());
    EXPECT_TRUE(waiting.hasRetired());
    EXPECT_FALSE(waiting.commit()); // nothing pending
    waiting.collect();
    EXPECT_FALSE(waiting.hasRetired());
}

TEST_F(SyncHoldersTest, ACommitWaitsForTheRetiredVersionToBeCollected) {
    LockFree::SyncPointer<Child> pointer;
    Child* a = child(1);
    Child* b = child(2);
    pointer.set(a);
    EXPECT_TRUE(pointer.commit());
    EXPECT_FALSE(pointer.hasRetired()); // nothing was in use before a
    pointer.set(b);
    EXPECT_TRUE(pointer.commit());
    EXPECT_TRUE(pointer.hasRetired()); // a waits
    pointer.set(a);
    EXPECT_FALSE(pointer.hasRetired()); // the hand-in released the retired a first
    EXPECT_TRUE(pointer.commit());
    EXPECT_EQ(pointer.inUse(), a);
}

TEST_F(SyncHoldersTest, ARemovedChildLivesUntilItsVersionIsCollected) {
    ChildArray array;
    Child* gone = child(1);
    array.append(gone);
    array.commit();
    array.collect();
    array.removeAt(0);
    // Gives up the fixture's reference and then its list entry, so only the array's versions keep
    // the child alive. It was the first child made, hence begin().
    gone->release();
    children.erase(children.begin());
    EXPECT_EQ(destroyed.load(), 0); // the active version still holds it
    EXPECT_TRUE(array.commit());
    EXPECT_EQ(destroyed.load(), 0); // now retired, still held
    array.collect();
    EXPECT_EQ(destroyed.load(), 1);
}

TEST_F(SyncHoldersTest, ReferenceHandInsFollowTheirRules) {
    Child* a = child(1);
    Child* b = child(2);
    {
        Sonvar::LockFreeRef<Child> ref;
        ref.handIn(a);
        ref.handIn(b); // a was never taken into use: released during this hand-in
        EXPECT_EQ(referencesOf(*a), 1);
        EXPECT_EQ(referencesOf(*b), 2);
        ref.handIn(b); // the newest object again: nothing, no reference taken
        EXPECT_EQ(referencesOf(*b), 2);
        EXPECT_EQ(ref.inUse(), nullptr);
        EXPECT_TRUE(ref.commit());
        EXPECT_EQ(ref.inUse(), b);
        EXPECT_EQ(ref.newest(), b);
        EXPECT_EQ(referencesOf(*b), 2); // newest and inUse share one reference
        ref.handIn(a);
        // The commit of b found nothing in use before it, so it retired nothing.
        EXPECT_FALSE(ref.hasRetired());
        EXPECT_TRUE(ref.commit());
        EXPECT_TRUE(ref.hasRetired());
        ref.handIn(nullptr); // releases the retired b first
        EXPECT_EQ(referencesOf(*b), 1);
        EXPECT_TRUE(ref.commit());
        EXPECT_EQ(ref.inUse(), nullptr);
        EXPECT_TRUE(ref.hasRetired()); // a waits for the control side
    }
    // The end of the scope destroyed the holder, which released the retired a. b had already been
    // let go at the null hand-in.
    EXPECT_EQ(referencesOf(*a), 1);
    EXPECT_EQ(referencesOf(*b), 1);
}

TEST_F(SyncHoldersTest, OwnedDataIsDeletedWhenDropped) {
    int deleted = 0;
    {
        // With OwnedHolding a dropped object is deleted, not released. The first object goes when
        // it is replaced while pending, the second is retired by the second commit and deleted by
        // collect(), and the third goes with the holder.
        Sonvar::LockFreeRef<OwnedData, LockFree::OwnedHolding> ref;
        ref.handIn(new OwnedData(deleted));
        ref.handIn(new OwnedData(deleted));
        EXPECT_EQ(deleted, 1);
        ref.commit();
        ref.handIn(new OwnedData(deleted));
        ref.commit();
        EXPECT_EQ(deleted, 1);
        ref.collect();
        EXPECT_EQ(deleted, 2);
    }
    EXPECT_EQ(deleted, 3);
}

TEST_F(SyncHoldersTest, CommitsAllocateAndFreeNothing) {
    ChildArray array;
    LockFree::SyncPointer<Child> pointer;
    array.append(child(1));
    pointer.set(child(2));
    // Created after the setup, whose allocations would otherwise count. Both holders have
    // something pending, so the commits measured are ones that really swap versions.
    tonaro::testing::ThreadAllocationCount allocations;
    EXPECT_TRUE(array.commit());
    EXPECT_TRUE(pointer.commit());
    EXPECT_EQ(allocations.total(), 0u);
}

TEST_F(SyncHoldersTest, APublishingAndACommittingThreadKeepEveryCountBalanced) {
    constexpr int kEdits = 3000;
    // The edits start once the reader runs and go on until it has read often among them: a
    // loaded machine may start the reader late or leave it waiting for a while.
    constexpr long kPassesAmongEdits = 3000;
    std::atomic<bool> done{false};
    std::atomic<long> passes{0};
    std::atomic<long> seen{0};
    std::atomic<int> made{0};
    std::atomic<bool> broken{false};
    {
        // The thread captures both holders by reference, so it must be joined before this scope
        // ends. Their destructors then drop the last references, which the comparison of destroyed
        // with made relies on.
        ChildArray array;
        LockFree::SyncPointer<Child> pointer;
        std::thread audio([&] {
            while (!done.load()) {
                array.commit();
                pointer.commit();
                for (Child* element : array) {
                    // Each edit gives its child a value of at least 1, so zero or less means the
                    // reader saw something that is not a live child.
                    if (element->value <= 0) broken = true;
                    seen.fetch_add(1, std::memory_order_relaxed);
                }
                if (Child* current = pointer.inUse(); current != nullptr && current->value <= 0) broken = true;
                passes.fetch_add(1, std::memory_order_relaxed);
            }
        });
        while (passes.load() == 0) std::this_thread::yield();
        // At least one full pass is over by now. The two baselines leave out whatever was read
        // before the edits.
        const long passesBefore = passes.load();
        const long seenBefore = seen.load();
        for (int i = 1; i <= kEdits || passes.load() - passesBefore < kPassesAmongEdits; ++i) {
            auto* fresh = new Child(destroyed, i);
            made.fetch_add(1);
            // Keeps the array at 8 children or fewer, and the modulo keeps both indexes in range.
            // At i = 9 the count is 8: index 1 is removed, the count drops to 7, and the new child
            // goes in at 9 % 8 = 1.
            if (array.count() >= 8) array.removeAt(i % array.count());
            array.insertAt(i % (array.count() + 1), fresh);
            pointer.set(fresh);
            // Drops the creation reference once both holders have taken theirs. These children are
            // not in the fixture's list, so the holders alone decide when they die.
            fresh->release();
            // In the other rounds the retired version is left for the next edit to free, so both
            // ways of releasing run against the reader.
            if (i % 3 == 0) {
                array.collect();
                pointer.collect();
            }
        }
        done = true;
        audio.join();
        EXPECT_GT(seen.load(), seenBefore) << "the reader read the edited array";
    }
    EXPECT_FALSE(broken);
    EXPECT_EQ(destroyed.load(), made.load());
}

} // namespace
