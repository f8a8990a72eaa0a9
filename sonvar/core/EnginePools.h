#pragma once
// The process-wide node pools of the engine's parameter-change lists and event lists.

#include "sonvar/core/NodePool.h"

namespace Sonvar {

// The pools live as long as the process: threads that idle the engine may still refill one
// while the process ends, after static objects are destroyed.

/** Element sizes of the pools. */
inline constexpr int32_t kPointNodeSize = 32;
inline constexpr int32_t kQueueNodeSize = 64;
inline constexpr int32_t kEventNodeSize = 64;
/** Event nodes come in blocks of this many. */
inline constexpr int32_t kEventNodesPerBlock = 1000;
/** Each thread keeps a small stock of each pool. */
inline constexpr LockFree::NodePool::ThreadStocks kStocks = LockFree::NodePool::ThreadStocks::kept;

/** Value-queue points of the parameter changes. */
inline LockFree::NodePool& pointPool() {
    static LockFree::NodePool& pool =
        *new LockFree::NodePool(kPointNodeSize, LockFree::NodePool::kBlockSize, kStocks);
    return pool;
}

/** Parameter-change queues. */
inline LockFree::NodePool& queuePool() {
    static LockFree::NodePool& pool =
        *new LockFree::NodePool(kQueueNodeSize, LockFree::NodePool::kBlockSize, kStocks);
    return pool;
}

/** Event-list nodes. */
inline LockFree::NodePool& eventNodePool() {
    static LockFree::NodePool& pool = *new LockFree::NodePool(kEventNodeSize, kEventNodesPerBlock, kStocks);
    return pool;
}

} // namespace Sonvar
