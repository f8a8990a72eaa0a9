#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/LightObject.h"
#include "brimvale/sdk/host/IParameterChanges.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class ParameterValueQueue;

/** A block's parameter changes: a pool of queues, of which the first queueCount carry changes
    of the current block. Clearing keeps the pool for the next block. The queues of the first
    pool size lie in one allocation; queues added later are made one by one (one reference each). */
class ParameterChanges final : public LightObject<IParameterChanges> {
public:
    /** Queues of the effect host's input and output lists. */
    static constexpr int32_t kHostQueues = 1024;

    /** Makes `maxParameters` empty queues at once, in one allocation. */
    explicit ParameterChanges(int32_t maxParameters = 0);
    /** Public for a list held as a member (whose owner never releases it); one made with new
        ends through release. */
    ~ParameterChanges() override;

    int32_t queueCount() override { return count_; }
    /** The end of what a block reads at the front: the virtual table pointer and the count. */
    const void* endOfHead() const { return &count_ + 1; }
    IParamValueQueue* queueAt(int32_t index) override;
    /** Audio thread. The used queue of `id`, else the next pooled queue (emptied) or, beyond
        the pool, a new one. Allocates nothing within the pool. */
    IParamValueQueue* findOrAddQueue(ParamId id, int32_t& index) override;

    /** Audio thread. No queue is used any more; their points stay until they are taken again. */
    void clearQueue() { count_ = 0; }
    /** Grows or shrinks the pool to `maxParameters` queues; the used count is cut to it. */
    void setMaxParameters(int32_t maxParameters);
    /** Queues in the pool. */
    int32_t poolSize() const { return int32_t(queues_.size()); }

private:
    /** Whether `queue` lies in the block rather than being made on its own. */
    bool inBlock(const ParameterValueQueue* queue) const;

    // The count first, in the head beside the virtual table pointer: a block reads one line.
    int32_t count_ = 0;
    std::unique_ptr<ParameterValueQueue[]> block_;
    size_t blockSize_ = 0;
    std::vector<ParameterValueQueue*> queues_; // the block's queues first, then those made alone
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
