/*
 * Passes parameter changes between two threads through a lock-free ring. addChanges alone moves
 * the write index and nextChange alone moves the read index, so one thread may call each. Equal
 * indices mean an empty ring.
 */
#include "brimvale/sdk/host/ParameterChangeTransfer.h"

#include "brimvale/sdk/host/IParameterChanges.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

// A size of 4 makes 8 slots, which hold at most 7 waiting changes; zero or less makes a ring that
// takes nothing.
ParameterChangeTransfer::ParameterChangeTransfer(int32_t size) : size_(size > 0 ? 2 * size : 0) {
    if (size_ > 0) slots_ = std::make_unique<Slot[]>(size_t(size_));
}

void ParameterChangeTransfer::addChanges(IParameterChanges& changes) {
    if (size_ == 0) return;
    for (int32_t q = 0; q < changes.queueCount(); ++q) {
        IParamValueQueue* queue = changes.queueAt(q);
        if (queue == nullptr) continue;
        for (int32_t p = 0; p < queue->pointCount(); ++p) {
            Slot slot{queue->parameterId(), 0, 0};
            if (queue->point(p, slot.sampleOffset, slot.value) != kResultOk) continue;
            const int32_t w = writeIndex_.load(std::memory_order_relaxed);
            const int32_t next = w + 1 == size_ ? 0 : w + 1;
            // Filling the last free slot would make the indices equal and a full ring look empty.
            if (next == readIndex_.load(std::memory_order_acquire)) continue;
            slots_[size_t(w)] = slot;
            // The release store comes after the slot is written, so a consumer that sees the new
            // index also sees its contents.
            writeIndex_.store(next, std::memory_order_release);
        }
    }
}

bool ParameterChangeTransfer::nextChange(ParamId& id, ParamValue& value, int32_t& sampleOffset) {
    if (size_ == 0) return false;
    const int32_t r = readIndex_.load(std::memory_order_relaxed);
    if (r == writeIndex_.load(std::memory_order_acquire)) return false;
    const Slot& slot = slots_[size_t(r)];
    id = slot.id;
    value = slot.value;
    sampleOffset = slot.sampleOffset;
    // Only now may the producer reuse the slot, so the fields must be copied out first.
    readIndex_.store(r + 1 == size_ ? 0 : r + 1, std::memory_order_release);
    return true;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
