/*
 * Passes events through a bounded ring and keeps a count of losses and an emptiness hint beside
 * it.
 */
#include "sonvar/core/EventLockFreeQueue.h"

namespace Sonvar {

Brimvale::Kmx::Event EventLockFreeQueue::emptyEvent() {
    Brimvale::Kmx::Event empty;
    empty.busIndex = kEmptyBusIndex;
    return empty;
}

EventLockFreeQueue::EventLockFreeQueue() : ring_(kCapacity, emptyEvent()) {}

bool EventLockFreeQueue::pop(Brimvale::Kmx::Event& out) {
    if (ring_.pop(out)) return true;
    empty_.store(true, std::memory_order_release);
    return false;
}

int32_t EventLockFreeQueue::push(const Brimvale::Kmx::Event& event) {
    if (!ring_.push(event)) dropped_.fetch_add(1, std::memory_order_relaxed);
    // The hint is cleared even after a drop, since a full ring still has events to pop.
    empty_.store(false, std::memory_order_release);
    return 1;
}

} // namespace Sonvar
