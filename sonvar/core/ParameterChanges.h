#pragma once
// The engine's parameter changes of one block and direction, built from the process-wide pools.

#include <atomic>
#include <cstdint>

#include "brimvale/sdk/host/IParameterChanges.h"
#include "sonvar/core/ParameterPool.h"

namespace Sonvar {

class LinkedParamValueQueue;

/** One queue per changed parameter, in the order they were added. Queues and points come from
    the pools and go back on `clear`, so a block allocates nothing while the pools have elements.
    A list of `Growth::never` (the audio thread's) drops a change when a pool is dry and counts
    it; one of `Growth::whenEmpty` (control side) grows the pool instead. Starts with one
    reference; one thread at a time. */
class ParameterChanges final : public Brimvale::Kmx::IParameterChanges {
public:
    explicit ParameterChanges(ParameterPool::Growth growth = ParameterPool::Growth::never);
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
    Brimvale::Kmx::IParamValueQueue* queueAt(int32_t index) override;
    /** Audio thread. The queue of `id` and its index; a new id is appended. Null (the change is
        dropped) when no queue element could be had. */
    Brimvale::Kmx::IParamValueQueue* findOrAddQueue(Brimvale::Kmx::ParamId id, int32_t& index) override;

    /** Audio thread. Gives every queue and point back to the pools. */
    void clear();

private:
    std::atomic<int32_t> refCount_{1};
    ParameterPool::Growth growth_;
    LinkedParamValueQueue* first_ = nullptr;
    LinkedParamValueQueue* last_ = nullptr;
    int64_t queueCount_ = 0;
};

} // namespace Sonvar
