/*
 * Passes delayed events from several sending threads to one sending thread through a ring of
 * numbered cells. A cell whose sequence equals a position is free for it, and position plus one
 * marks it filled. The thread looks at the head cell only, so an event due earlier still waits
 * behind one queued before it.
 */
#include "Model/IO/MidiOutDelayLine.h"

#include <chrono>

#include "platform/HostTime.h"
#include "platform/Thread.h"

namespace tonaro {

namespace {

constexpr std::size_t kMask = MidiOutDelayLine::kCapacity - 1;
static_assert((MidiOutDelayLine::kCapacity & kMask) == 0, "capacity must be a power of two");
constexpr auto kPollInterval = std::chrono::milliseconds(1);

} // namespace

MidiOutDelayLine::MidiOutDelayLine(Send send) : send_(std::move(send)) {
    for (std::size_t i = 0; i < kCapacity; ++i)
        cells_[i].sequence.store(i, std::memory_order_relaxed);
    thread_ = platform::Thread::start("MIDI out delay", [this] { run(); });
}

MidiOutDelayLine::~MidiOutDelayLine() {
    stopping_.store(true);
    if (thread_.joinable()) thread_.join();
}

bool MidiOutDelayLine::push(uint64_t due, const MidiEvent& event, uint8_t port) {
    std::size_t pos = enqueuePos_.load(std::memory_order_relaxed);
    Cell* cell;
    for (;;) {
        cell = &cells_[pos & kMask];
        const std::size_t sequence = cell->sequence.load(std::memory_order_acquire);
        // Zero means the cell is free; negative means it still holds the item from one lap
        // earlier; positive means another producer has taken this position.
        const auto diff = std::intptr_t(sequence) - std::intptr_t(pos);
        if (diff == 0) {
            if (enqueuePos_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) break;
        } else if (diff < 0) {
            return false; // full
        } else {
            pos = enqueuePos_.load(std::memory_order_relaxed);
        }
    }
    cell->item = {due, event, port};
    cell->sequence.store(pos + 1, std::memory_order_release);
    return true;
}

void MidiOutDelayLine::run() {
    while (!stopping_.load()) {
        sendDue();
        std::this_thread::sleep_for(kPollInterval);
    }
}

void MidiOutDelayLine::sendDue() {
    for (;;) {
        Cell& cell = cells_[dequeuePos_ & kMask];
        if (cell.sequence.load(std::memory_order_acquire) != dequeuePos_ + 1) return;
        if (cell.item.due > platform::hostTime()) return;
        const Item item = cell.item;
        // Reopens the cell for the next lap, so position 5 becomes free for 1029. The item is
        // copied first because a producer may overwrite it from here on.
        cell.sequence.store(dequeuePos_ + kCapacity, std::memory_order_release);
        ++dequeuePos_;
        send_(item.event, item.port);
    }
}

} // namespace tonaro
