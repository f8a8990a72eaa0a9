/*
 * Hands out one value queue per parameter from a pool, whose first count_ entries are in use.
 * Queues come from a shared block or are made singly, and the two kinds must be freed differently.
 */
#include "brimvale/sdk/host/ParameterChanges.h"

#include "brimvale/sdk/host/ParameterValueQueue.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

ParameterChanges::ParameterChanges(int32_t maxParameters) {
    setMaxParameters(maxParameters);
}

ParameterChanges::~ParameterChanges() {
    setMaxParameters(0);
}

IParamValueQueue* ParameterChanges::queueAt(int32_t index) {
    if (index < 0 || index >= count_) return nullptr;
    return queues_[size_t(index)];
}

IParamValueQueue* ParameterChanges::findOrAddQueue(ParamId id, int32_t& index) {
    for (int32_t i = 0; i < count_; ++i) {
        if (queues_[size_t(i)]->parameterId() == id) {
            index = i;
            return queues_[size_t(i)];
        }
    }
    ParameterValueQueue* queue = nullptr;
    // The first unused queue sits at index count_ and may still hold points from earlier use, so
    // reuseFor empties it.
    if (size_t(count_) < queues_.size()) {
        queue = queues_[size_t(count_)];
        queue->reuseFor(id);
    } else {
        queue = new ParameterValueQueue(id);
        queues_.push_back(queue);
    }
    index = count_++;
    return queue;
}

bool ParameterChanges::inBlock(const ParameterValueQueue* queue) const {
    // Tells the two kinds apart by address: a queue in the block is destroyed with the array and
    // must not be released.
    return block_ && queue >= block_.get() && queue < block_.get() + blockSize_;
}

void ParameterChanges::setMaxParameters(int32_t maxParameters) {
    const size_t wanted = maxParameters > 0 ? size_t(maxParameters) : 0;
    // Pointers into the block leave the list before the block itself is freed below.
    while (queues_.size() > wanted) {
        if (!inBlock(queues_.back())) queues_.back()->release();
        queues_.pop_back();
    }
    if (wanted == 0) {
        block_.reset();
        blockSize_ = 0;
    } else if (!block_) {
        block_ = std::make_unique<ParameterValueQueue[]>(wanted);
        blockSize_ = wanted;
    }
    queues_.reserve(wanted);
    // A block outlives a partial shrink and its slots are taken up again: a block of 4 cut to 2
    // and grown to 6 reuses slots 2 and 3, then makes two queues singly.
    while (queues_.size() < wanted)
        queues_.push_back(queues_.size() < blockSize_ ? &block_[queues_.size()] : new ParameterValueQueue());
    if (count_ > maxParameters) count_ = int32_t(wanted);
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
