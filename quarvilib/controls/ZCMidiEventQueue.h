#pragma once
// A bounded single-producer, single-consumer queue of MIDI events: the processing thread pushes
// without blocking or allocating, a non-real-time thread pops.
#include <array>
#include <atomic>
#include <cstddef>

#include "quarvilib/foundation/utils/QuarviMidiEvent.h"

namespace qrQuarviV12_6_0_140 {

class ZCMidiEventQueue {
public:
    static constexpr std::size_t kCapacity = 256;

    /** False, the event dropped, when the queue is full. */
    bool Push(const qrMIDI::QuarviMidiEvent& event) {
        const std::size_t tail = fTail.load(std::memory_order_relaxed);
        const std::size_t next = (tail + 1) % kSlots;
        if (next == fHead.load(std::memory_order_acquire)) {
            fDropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        fEvents[tail] = event;
        fTail.store(next, std::memory_order_release);
        return true;
    }
    /** False when empty. */
    bool Pop(qrMIDI::QuarviMidiEvent& event) {
        const std::size_t head = fHead.load(std::memory_order_relaxed);
        if (head == fTail.load(std::memory_order_acquire)) return false;
        event = fEvents[head];
        fHead.store((head + 1) % kSlots, std::memory_order_release);
        return true;
    }
    bool Empty() const { return fHead.load(std::memory_order_acquire) == fTail.load(std::memory_order_acquire); }
    /** Events refused because the queue was full. */
    std::size_t Dropped() const { return fDropped.load(std::memory_order_relaxed); }

private:
    static constexpr std::size_t kSlots = kCapacity + 1;
    std::array<qrMIDI::QuarviMidiEvent, kSlots> fEvents{};
    std::atomic<std::size_t> fHead{0};
    std::atomic<std::size_t> fTail{0};
    std::atomic<std::size_t> fDropped{0};
};

} // namespace qrQuarviV12_6_0_140
