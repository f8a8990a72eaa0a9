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

/** Value-queue points of the parameter changes. */
inline LockFree::NodePool& pointPool() {
    static LockFree::NodePool& pool = *new LockFree::NodePool(kPointNodeSize);
    return pool;
}

/** Parameter-change queues. */
inline LockFree::NodePool& queuePool() {
    static LockFree::NodePool& pool = *new LockFree::NodePool(kQueueNodeSize);
    return pool;
}

/** Event-list nodes. */
inline LockFree::NodePool& eventNodePool() {
    static LockFree::NodePool& pool = *new LockFree::NodePool(kEventNodeSize, kEventNodesPerBlock);
    return pool;
}

} // namespace Sonvar
