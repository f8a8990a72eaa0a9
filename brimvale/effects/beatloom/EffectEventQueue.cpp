/*
 * Keeps events in a fixed array threaded by next_ into two lists: pending events in time order
 * from head_, and unused slots from free_. push moves a slot from the free list to its place in
 * time, and popEarliest hands it back.
 */
#include "brimvale/effects/beatloom/EffectEventQueue.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

EffectEventQueue::EffectEventQueue() {
    for (int32_t i = 0; i < kCapacity; ++i) {
        next_[i] = static_cast<int16_t>(i + 1 < kCapacity ? i + 1 : kNone);
    }
}

bool EffectEventQueue::push(const EffectEvent& event) {
    if (free_ == kNone) {
        return false;
    }
    const int16_t slot = free_;
    free_ = next_[slot];
    events_[slot] = event;

    // The search may start at the previous insertion when the new event is not earlier.
    int16_t previous = kNone;
    int16_t at = head_;
    // Otherwise the search starts at the head: after 10 and 20, a 15 goes between them, while a 25
    // starts from the last insertion.
    if (lastInserted_ != kNone && events_[lastInserted_].time <= event.time) {
        previous = lastInserted_;
        at = next_[lastInserted_];
    }
    // Passing equal times puts the new event after them, which keeps arrival order.
    while (at != kNone && events_[at].time <= event.time) {
        previous = at;
        at = next_[at];
    }
    next_[slot] = at;
    if (previous == kNone) {
        head_ = slot;
    } else {
        next_[previous] = slot;
    }
    lastInserted_ = slot;
    ++count_;
    return true;
}

const EffectEvent* EffectEventQueue::earliest() const {
    return head_ == kNone ? nullptr : &events_[head_];
}

void EffectEventQueue::popEarliest() {
    if (head_ == kNone) {
        return;
    }
    const int16_t slot = head_;
    head_ = next_[slot];
    next_[slot] = free_;
    free_ = slot;
    // The slot is now on the free list, so a later search must not start from it.
    if (lastInserted_ == slot) {
        lastInserted_ = kNone;
    }
    --count_;
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
