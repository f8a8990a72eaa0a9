#pragma once
// A value queue with the links of its ParameterChanges list: one element of the queue pool.

#include "sonvar/core/ParamValueQueue.h"

namespace Sonvar {

/** A ParamValueQueue threaded into its ParameterChanges in the order the queues were added. */
class LinkedParamValueQueue final : public ParamValueQueue {
public:
    using ParamValueQueue::ParamValueQueue;

    static constexpr uint32_t kNoSlot = ~uint32_t(0);

    LinkedParamValueQueue* next = nullptr;
    uint32_t poolIndex = 0;    // of the queue's own element
    uint32_t idSlot = kNoSlot; // its entry in the list's id table, if indexed
};

static_assert(sizeof(LinkedParamValueQueue) <= kQueueNodeSize, "a linked queue fits a queue-pool element");

} // namespace Sonvar
