#pragma once
// A bounded multi-producer queue of run-time details: real-time threads put a detail in without a
// lock or a system call; the reporter's worker takes them out and sends them.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140::Redis {

struct RedisRuntimeDetail {
    ZCFixedString<63> key;
    ZCFixedString<63> value;
};

/** Vyukov's bounded queue: each cell carries a sequence number that says whose turn it is. */
class RedisReporterRing {
public:
    static constexpr std::size_t kCapacity = 256;

    RedisReporterRing() {
        for (std::size_t i = 0; i < kCapacity; ++i) cells_[i].sequence.store(i, std::memory_order_relaxed);
    }

    /** False when the ring is full (the detail is dropped). */
    template <typename Fill> bool push(Fill&& fill) {
        std::size_t position = tail_.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells_[position % kCapacity];
            const std::size_t sequence = cell.sequence.load(std::memory_order_acquire);
            const auto difference = static_cast<std::intptr_t>(sequence) - static_cast<std::intptr_t>(position);
            if (difference == 0) {
                if (tail_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    fill(cell.detail);
                    cell.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            } else if (difference < 0) {
                return false;
            } else {
                position = tail_.load(std::memory_order_relaxed);
            }
        }
    }

    /** Only the worker pops. */
    bool pop(RedisRuntimeDetail& out) {
        Cell& cell = cells_[head_ % kCapacity];
        if (cell.sequence.load(std::memory_order_acquire) != head_ + 1) return false;
        out = cell.detail;
        cell.sequence.store(head_ + kCapacity, std::memory_order_release);
        ++head_;
        return true;
    }

private:
    struct Cell {
        std::atomic<std::size_t> sequence;
        RedisRuntimeDetail detail;
    };
    std::array<Cell, kCapacity> cells_;
    alignas(64) std::atomic<std::size_t> tail_{0};
    alignas(64) std::size_t head_ = 0;
};

} // namespace qrQuarviV12_6_0_140::Redis
