/*
 * Keeps two buffers and flips between them by the parity of a generation number, so readers go on
 * using one while the next list is written into the other. idAt() retries when the generation
 * moved during its reads. The list can change between count() and idAt(), so a caller must accept
 * no id even for an index below the count.
 */
#include "platform/MidiEndpointIndex.h"

namespace platform {

void MidiEndpointIndex::publish(const std::vector<MidiEndpoint>& endpoints) {
    const uint32_t next = generation_.load(std::memory_order_relaxed) + 1;
    Buffer& buffer = buffers_[next & 1];
    // A reader that sees any of the stores below also sees the previous generation.
    std::atomic_thread_fence(std::memory_order_release);
    for (uint32_t i = 0; i < endpoints.size() && i < kCapacity; ++i)
        buffer.ids[i].store(endpoints[i].uniqueId, std::memory_order_relaxed);
    // Holds the full size: with 300 endpoints count() answers 300, though idAt() has ids only for
    // 0 to 255.
    buffer.count.store(uint32_t(endpoints.size()), std::memory_order_relaxed);
    generation_.store(next, std::memory_order_release);
}

uint32_t MidiEndpointIndex::count() const {
    return buffers_[generation_.load(std::memory_order_acquire) & 1].count.load(std::memory_order_relaxed);
}

std::optional<MidiUniqueId> MidiEndpointIndex::idAt(uint32_t index) const {
    if (index >= kCapacity) return std::nullopt;
    for (;;) {
        const uint32_t generation = generation_.load(std::memory_order_acquire);
        const Buffer& buffer = buffers_[generation & 1];
        const uint32_t count = buffer.count.load(std::memory_order_relaxed);
        const MidiUniqueId id = buffer.ids[index].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        // Pairs with the fence in publish(): a reader at generation 4 that picked up a value
        // written by publication 6 sees at least 5 here.
        if (generation_.load(std::memory_order_relaxed) != generation) continue; // read again
        if (index >= count) return std::nullopt;
        return id;
    }
}

} // namespace platform
