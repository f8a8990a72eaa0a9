#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

#include "Model/Project/MidiEvent.h"

namespace tonaro {

/** MIDI output held back by MidiIO's delay: a bounded lock-free ring that the sending
    threads fill without allocating, emptied by a thread of its own, which hands each
    event on once its host time is due (within about a millisecond). */
class MidiOutDelayLine final {
public:
    using Send = std::function<void(const MidiEvent& event, uint8_t port)>;
    static constexpr std::size_t kCapacity = 1024;

    /** Starts the thread; `send` runs on it. */
    explicit MidiOutDelayLine(Send send);
    /** Stops the thread; events not yet due are dropped. */
    ~MidiOutDelayLine();
    MidiOutDelayLine(const MidiOutDelayLine&) = delete;
    MidiOutDelayLine& operator=(const MidiOutDelayLine&) = delete;

    /** Audio thread. Queues an event for host time `due`; false when the ring is full. */
    bool push(uint64_t due, const MidiEvent& event, uint8_t port);

private:
    struct Item {
        uint64_t due = 0;
        MidiEvent event;
        uint8_t port = 0;
    };
    struct Cell {
        std::atomic<std::size_t> sequence{0};
        Item item;
    };

    void run();
    /** Sends the items that are due, oldest first. */
    void sendDue();

    Send send_;
    std::array<Cell, kCapacity> cells_;
    std::atomic<std::size_t> enqueuePos_{0};
    std::size_t dequeuePos_ = 0; // the thread only
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace tonaro
