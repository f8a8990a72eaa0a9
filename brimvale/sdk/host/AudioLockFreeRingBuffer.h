#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** Single-producer single-consumer ring of `Capacity` slots, of which at most Capacity - 1 are
    used. Indices are published with release and read with acquire ordering. */
template <class T, uint64_t Capacity> class AudioLockFreeRingBuffer final {
public:
    static constexpr uint64_t kCapacity = Capacity;

    AudioLockFreeRingBuffer() : slots_(std::make_unique<T[]>(Capacity)) {}

    /** Producer. False when the ring is full; nothing is stored then. */
    bool push(const T& item) {
        const uint64_t w = write_.load(std::memory_order_relaxed);
        const uint64_t next = (w + 1) % Capacity;
        if (next == read_.load(std::memory_order_acquire)) return false;
        slots_[w] = item;
        write_.store(next, std::memory_order_release);
        return true;
    }

    /** Consumer. False when the ring is empty. */
    bool pop(T& item) {
        const uint64_t r = read_.load(std::memory_order_relaxed);
        if (r == write_.load(std::memory_order_acquire)) return false;
        item = slots_[r];
        read_.store((r + 1) % Capacity, std::memory_order_release);
        return true;
    }

private:
    std::atomic<uint64_t> write_{0};
    std::atomic<uint64_t> read_{0};
    std::unique_ptr<T[]> slots_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
