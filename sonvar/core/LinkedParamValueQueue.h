#pragma once
// A value queue with the links of its ParameterChanges list: one element of the queue pool.

#include "sonvar/core/ParamValueQueue.h"

namespace Sonvar {

/** A ParamValueQueue threaded into its ParameterChanges in the order the queues were added. */
class LinkedParamValueQueue final : public ParamValueQueue {
public:
    using ParamValueQueue::ParamValueQueue;

    LinkedParamValueQueue* prev = nullptr;
    LinkedParamValueQueue* next = nullptr;
};

static_assert(sizeof(LinkedParamValueQueue) <= kQueueNodeSize,
              "a linked queue fits a queue-pool element");

} // namespace Sonvar
