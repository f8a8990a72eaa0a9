/*
 * A block moves one way: reserve puts it in pending_, resize swaps it into current_ and parks the
 * old one in retired_, and the next reserve frees that. Atomic exchanges hand each block on, so
 * neither thread needs a lock.
 */
#include "Model/Effects/SNDravikBuffer.h"

#include <algorithm>
#include <new>

namespace tonaro {

SNDravikBuffer::Block* SNDravikBuffer::allocate(size_t floats) {
    float* data = new (std::nothrow) float[std::max<size_t>(floats, 1)];
    if (!data) return nullptr;
    Block* block = new (std::nothrow) Block{floats, data};
    if (!block) delete[] data;
    return block;
}

void SNDravikBuffer::release(Block* block) {
    if (!block) return;
    delete[] block->data;
    delete block;
}

SNDravikBuffer::~SNDravikBuffer() {
    release(current_.load());
    release(pending_.load());
    for (auto& slot : retired_)
        release(slot.load());
}

bool SNDravikBuffer::reserve(size_t floats) {
    for (auto& slot : retired_)
        release(slot.exchange(nullptr));
    const Block* pending = pending_.load();
    if (pending && pending->capacity >= floats) return true;
    const Block* current = current_.load();
    // The current block counts only with nothing pending, since the next resize would swap a
    // smaller pending block in for it.
    if (!pending && current && current->capacity >= floats) return true;
    Block* block = allocate(floats);
    if (!block) return false;
    // If the audio thread adopted the pending block meanwhile, the exchange returns nullptr and
    // nothing is freed.
    release(pending_.exchange(block));
    return true;
}

bool SNDravikBuffer::resize(size_t floats) {
    if (pending_.load(std::memory_order_acquire)) {
        // Only reserve empties a slot, so a slot seen empty here stays empty until filled.
        // The old block is retired after the swap: reserve frees retired blocks before it
        // looks at the current one.
        for (auto& slot : retired_) {
            if (slot.load(std::memory_order_acquire)) continue;
            Block* fresh = pending_.exchange(nullptr, std::memory_order_acq_rel);
            slot.store(current_.exchange(fresh, std::memory_order_acq_rel), std::memory_order_release);
            break;
        }
    }
    const Block* current = current_.load(std::memory_order_relaxed);
    // With all retired slots full the swap is put off, and the old block serves if it is large
    // enough.
    size_ = current && current->capacity >= floats ? floats : 0;
    zero();
    return size_ == floats;
}

void SNDravikBuffer::zero() {
    if (size_) std::fill_n(current_.load(std::memory_order_relaxed)->data, size_, 0.0f);
}

} // namespace tonaro
