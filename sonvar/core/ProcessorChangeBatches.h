#pragma once
// The changes of one round gathered per processor, so that each processor takes its own in one call.

#include <cstdint>
#include <span>
#include <vector>

#include "sonvar/core/ModuleProcessor.h"

namespace Sonvar {

/** One batch per processor of a fixed set, numbered by the layout; each batch has room for as
    many changes as its processor may get in one round. A round adds changes and hands each
    processor its batch, in the order they were added, the processors in the order of their
    first change. Laid out on the control side; the audio thread only uses the sized storage.
    Processors are not retained. */
class ProcessorChangeBatches final {
public:
    using Change = ModuleProcessor::ScheduledChange;

    /** Control side. Batch g is for `processors[g]`, with room for `capacities[g]` changes
        (both of one size); nothing gathered. */
    void layOut(const std::vector<ModuleProcessor*>& processors, const std::vector<int32_t>& capacities);

    int32_t batchCount() const { return int32_t(batches_.size()); }

    /** Audio thread. Adds the change to batch `batch`; a change beyond its room is dropped, which
        a round that adds no more than the layout counted never does. */
    void add(int32_t batch, const Change& change) {
        Batch& into = batches_[size_t(batch)];
        if (into.count == into.capacity) [[unlikely]]
            return;
        if (into.count == 0) touched_[size_t(touchedCount_++)] = batch;
        changes_[size_t(into.start + into.count++)] = change;
    }

    /** Audio thread. Calls `use(processor, changes)` for each batch added to, then empties them.
        `use` must not add to the batches. */
    template <class Use> void handOut(Use&& use) {
        for (int32_t i = 0; i < touchedCount_; ++i) {
            Batch& batch = batches_[size_t(touched_[size_t(i)])];
            use(batch.processor, std::span<const Change>(changes_.data() + batch.start, size_t(batch.count)));
            batch.count = 0;
        }
        touchedCount_ = 0;
    }

private:
    struct Batch {
        ModuleProcessor* processor = nullptr;
        int32_t start = 0;
        int32_t capacity = 0;
        int32_t count = 0;
    };

    std::vector<Batch> batches_;
    std::vector<Change> changes_;  // the batches' room, one after another
    std::vector<int32_t> touched_; // the batches added to, in order of their first change
    int32_t touchedCount_ = 0;
};

} // namespace Sonvar
