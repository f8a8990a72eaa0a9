#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "sonvar/core/NodePool.h"

namespace {

using LockFree::NodePool;

/** Lists that each took one element and keep the rest of the batch their cache cut for it, as
    the lists of many engines do between two of their blocks. */
struct IdleLists {
    explicit IdleLists(NodePool& pool) : pool_(pool) {}
    ~IdleLists() {
        for (void* element : inUse_)
            pool_.push(element);
    }
    void addOne() {
        caches_.push_back(std::make_unique<NodePool::Cache>(pool_, NodePool::Growth::never));
        inUse_.push_back(caches_.back()->take());
        ASSERT_NE(inUse_.back(), nullptr);
    }
    int64_t held() const {
        int64_t count = 0;
        for (const auto& cache : caches_)
            count += cache->count();
        return count;
    }

private:
    NodePool& pool_;
    std::vector<std::unique_ptr<NodePool::Cache>> caches_;
    std::vector<void*> inUse_;
};

TEST(NodePoolRefillTest, AfterTheIdleRefillAnAudioListFindsItsElementsWhileOtherListsHoldMostOfThePool) {
    NodePool pool(32, 500);
    pool.refill();
    {
        IdleLists lists(pool);
        // The pool has no thread stocks: what no cache holds lies on the stacks.
        while (pool.freeCount() - lists.held() >= pool.lowWaterMark())
            lists.addOne();
        ASSERT_GE(pool.freeCount(), pool.lowWaterMark()); // free, but in other lists' hands

        pool.refill();

        NodePool::Cache audio(pool, NodePool::Growth::never);
        std::vector<void*> taken;
        for (int64_t i = 0; i < pool.lowWaterMark(); ++i)
            taken.push_back(audio.take());
        EXPECT_EQ(pool.failedTakes(), 0);
        EXPECT_EQ(std::count(taken.begin(), taken.end(), nullptr), 0);
        for (void* element : taken)
            pool.push(element);
    }
    EXPECT_EQ(pool.freeCount(), (pool.blockSize() - 1) * pool.blockCount());
}

} // namespace
