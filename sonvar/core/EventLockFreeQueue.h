#pragma once
// The engine's queue of events that processors produce during a block.

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/Ring.h"

namespace Sonvar {

/** A ring of 4096 events; a full ring drops what is pushed. Emptiness is the ring's own (its
    indices), so an event with any bus index is delivered. Any thread. */
class EventLockFreeQueue : public Brimvale::FObject {
    BRIMVALE_CLASS(EventLockFreeQueue, FObject)
public:
    static constexpr uint32_t kCapacity = 4096;
    static constexpr int32_t kEmptyBusIndex = -1234;

    EventLockFreeQueue();

    /** Whether the last pop found nothing and nothing was pushed since (a hint). */
    virtual bool isEmpty() const { return empty_.load(std::memory_order_acquire); }
    /** The oldest event; false (and the empty hint set) when there is none. */
    virtual bool pop(Brimvale::Kmx::Event& out);
    /** Adds the event, or drops it when the ring is full; 1 either way. */
    virtual int32_t push(const Brimvale::Kmx::Event& event);

    /** Events dropped because the ring was full. */
    int64_t droppedEvents() const { return dropped_.load(std::memory_order_relaxed); }

private:
    static Brimvale::Kmx::Event emptyEvent();

    LockFree::Ring<Brimvale::Kmx::Event> ring_;
    std::atomic<bool> empty_{true};
    std::atomic<int64_t> dropped_{0};
};

} // namespace Sonvar
