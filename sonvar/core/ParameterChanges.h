#pragma once
// The engine's parameter changes of one block and direction, built from the process-wide pools.

#include <atomic>
#include <cstdint>
#include <memory>

#include "brimvale/sdk/host/IParameterChanges.h"
#include "sonvar/core/EnginePools.h"
#include "sonvar/core/LinkedParamValueQueue.h"

namespace Sonvar {

/** One queue per changed parameter, in the order they were added. Queues and points come from
    the pools, through a cache of each that takes them a batch at a time, and go back on
    `clear`, so a block allocates nothing while the pools have elements.
    A list of `Growth::never` (the audio thread's) drops a change when a pool is dry and counts
    it; one of `Growth::whenEmpty` (control side) grows the pool instead. The first kIndexedQueues
    queues are also found by index and by id in tables made with the list, so a block of many
    parameters costs no list walks. Starts with one reference; one thread at a time. */
class ParameterChanges final : public Brimvale::Kmx::IParameterChanges {
public:
    static constexpr int32_t kIndexedQueues = 1024;

    /** Control side: makes the index and id tables. */
    explicit ParameterChanges(LockFree::NodePool::Growth growth = LockFree::NodePool::Growth::never);
    /** Clears first. */
    virtual ~ParameterChanges();
    ParameterChanges(const ParameterChanges&) = delete;
    ParameterChanges& operator=(const ParameterChanges&) = delete;

    /** Answers FUnknown and IParameterChanges. */
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    uint32_t retain() override;
    /** Deletes the list at zero. */
    uint32_t release() override;

    int32_t queueCount() override { return int32_t(queueCount_); }
    /** Null outside 0..queueCount - 1. */
    LinkedParamValueQueue* queueAt(int32_t index) override;
    /** Audio thread. The queue of `id` and its index; a new id is appended. Null (the change is
        dropped) when no queue element could be had. */
    LinkedParamValueQueue* findOrAddQueue(Brimvale::Kmx::ParamId id, int32_t& index) override;

    /** Audio thread. `addPoint` on the id's queue, made first for a new id; false when the
        change was dropped for want of a queue or point element. */
    bool addChange(Brimvale::Kmx::ParamId id, int32_t sampleOffset, Brimvale::Kmx::ParamValue value) {
        int32_t index = 0;
        uint32_t slot = 0;
        if (LinkedParamValueQueue* found = findIndexed(id, index, slot))
            return found->addPoint(sampleOffset, value, index) == Brimvale::kResultOk;
        return addChangeNotIndexed(id, slot, sampleOffset, value);
    }

    /** Audio thread. Gives every queue and point back to the pools. */
    void clear();

private:
    /** One entry of the open-addressing id table; index -1 marks a free slot. */
    struct IdSlot {
        Brimvale::Kmx::ParamId id;
        int32_t index;
    };
    static constexpr int32_t kIdSlots = 2 * kIndexedQueues; // a power of two, at most half full

    /** The id table's first slot to try for `id`. Ids mostly come in runs of neighbours:
        folding the high bits onto the low ones keeps a run in neighbouring slots, so a block
        touches few cache lines of the table. */
    static uint32_t slotOf(Brimvale::Kmx::ParamId id) {
        const uint32_t bits = uint32_t(id);
        return (bits ^ (bits >> 11) ^ (bits >> 22)) & uint32_t(kIdSlots - 1);
    }
    /** Index of the queue of `id` among those past the indexed ones, or -1. */
    int32_t findBeyondIndexed(Brimvale::Kmx::ParamId id) const;
    /** The indexed queue of `id` and its index, or null with `slot` the free id slot a new
        queue of it takes. */
    LinkedParamValueQueue* findIndexed(Brimvale::Kmx::ParamId id, int32_t& index, uint32_t& slot) const {
        for (slot = slotOf(id);; slot = (slot + 1) & uint32_t(kIdSlots - 1)) {
            const IdSlot& entry = idSlots_[slot];
            if (entry.index < 0) return nullptr;
            if (entry.id == id) {
                index = entry.index;
                return indexed_[entry.index];
            }
        }
    }
    /** The queue of `id` past the indexed ones and its index, or null. */
    inline LinkedParamValueQueue* findNotIndexed(Brimvale::Kmx::ParamId id, int32_t& index);
    /** `addChange` for an id without an indexed queue, whose free id slot is `slot`. */
    bool addChangeNotIndexed(Brimvale::Kmx::ParamId id, uint32_t slot, int32_t sampleOffset,
                             Brimvale::Kmx::ParamValue value);
    /** A new queue of `id` behind the others, entered in the id table at `slot`; null when no
        element could be had. */
    inline LinkedParamValueQueue* appendQueue(Brimvale::Kmx::ParamId id, uint32_t slot, int32_t& index);

    std::atomic<int32_t> refCount_{1};
    LockFree::NodePool::Cache pointCache_;
    LockFree::NodePool::Cache queueCache_;
    LinkedParamValueQueue* first_ = nullptr;
    LinkedParamValueQueue* last_ = nullptr;
    int64_t queueCount_ = 0;
    std::unique_ptr<LinkedParamValueQueue*[]> indexed_; // the first kIndexedQueues queues
    std::unique_ptr<IdSlot[]> idSlots_;                 // kIdSlots entries
};

} // namespace Sonvar
