#pragma once
// The process-wide node pools of the engine's parameter-change lists and event lists.

#include "sonvar/core/NodePool.h"

namespace Sonvar {

/** Element sizes of the pools. */
inline constexpr int32_t kPointNodeSize = 32;
inline constexpr int32_t kQueueNodeSize = 64;
inline constexpr int32_t kEventNodeSize = 64;
/** Event nodes come in blocks of this many. */
inline constexpr int32_t kEventNodesPerBlock = 1000;

/** Value-queue points of the parameter changes. */
LockFree::NodePool& pointPool();
/** Parameter-change queues. */
LockFree::NodePool& queuePool();
/** Event-list nodes. */
LockFree::NodePool& eventNodePool();

} // namespace Sonvar
