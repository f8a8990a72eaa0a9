/*
 * Checks that objects from a SharedBatch are separate, start with their default values and stay
 * valid through their own pointers once the batch is gone.
 */
#include "Model/Project/SharedBatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace tonaro {
namespace {

struct Item {
    int value = 7;
};

TEST(SharedBatch, ObjectsAreDistinctFreshAndOutliveTheBatch) {
    std::vector<std::shared_ptr<Item>> items;
    {
        // Ten objects in blocks of four take three blocks, so the loop enters a new block twice.
        SharedBatch<Item> batch(4);
        for (int i = 0; i < 10; ++i) items.push_back(batch.make());
    }
    std::set<Item*> distinct;
    for (const auto& item : items) {
        EXPECT_EQ(item->value, 7);
        distinct.insert(item.get());
        item->value = 1;
    }
    EXPECT_EQ(distinct.size(), items.size());
}

TEST(SharedBatch, ABlockIsFreedWithTheLastOfItsObjects) {
    SharedBatch<Item> batch(2);
    auto first = batch.make();
    auto second = batch.make();
    const std::weak_ptr<Item> watch = first;
    auto third = batch.make(); // the batch moved on to the next block
    // second keeps the shared block, and with it the first object, alive.
    first.reset();
    EXPECT_FALSE(watch.expired());
    second.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(third->value, 7);
}

} // namespace
} // namespace tonaro
