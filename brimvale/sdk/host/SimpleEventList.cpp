/*
 * Queues events in a ring and shows them to the reader one block at a time. fixBlockEvents sets
 * the end of the block, eventCount and eventAt work up to it, and releaseBlockEvents then gives
 * the slots back. Events queued after the end was fixed wait for the next block.
 */
#include "brimvale/sdk/host/SimpleEventList.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

// Masking replaces a modulo, which needs a capacity that is a power of two.
constexpr int32_t kIndexMask = SimpleEventList::kCapacity - 1;

} // namespace

tresult SimpleEventList::findInterface(const FUID& iid, void** obj) {
    if (iid == IEventList::iid) return answerInterface(static_cast<IEventList*>(this), obj);
    return FObject::findInterface(iid, obj);
}

int32_t SimpleEventList::eventCount() {
    return end_ - read_.load(std::memory_order_relaxed);
}

tresult SimpleEventList::eventAt(int32_t index, Event& event) {
    if (index < 0 || index >= eventCount()) return kResultFalse;
    event = events_[size_t((read_.load(std::memory_order_relaxed) + index) & kIndexMask)];
    return kResultOk;
}

bool SimpleEventList::queueEvent(const Event& event) {
    const int32_t w = write_.load(std::memory_order_relaxed);
    // The indices are masked only on access, so their difference is the fill level and every slot
    // can be used.
    if (w - read_.load(std::memory_order_acquire) >= kCapacity) return false;
    events_[size_t(w & kIndexMask)] = event;
    write_.store(w + 1, std::memory_order_release);
    return true;
}

void SimpleEventList::fixBlockEvents() {
    end_ = write_.load(std::memory_order_acquire);
}

void SimpleEventList::releaseBlockEvents() {
    read_.store(end_, std::memory_order_release);
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
