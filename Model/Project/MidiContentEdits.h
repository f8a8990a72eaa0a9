#pragma once

#include <atomic>
#include <cstdint>

namespace tonaro {

/** A count of the changes made to any MIDI region's notes and controller events: their fields
    (selection aside) and the lists that hold them. A save keeps the bytes of regions for as
    long as the count stays where it was when it wrote them. Any thread. */
class MidiContentEdits final {
public:
    /** A note, an event or a region's lists changed. */
    static void changed() { count_.fetch_add(1, std::memory_order_acq_rel); }
    /** Changes told so far. Read it before reading the notes, so that a change made meanwhile
        moves it past what was read. */
    static uint64_t count() { return count_.load(std::memory_order_acquire); }

private:
    static inline std::atomic<uint64_t> count_{0};
};

} // namespace tonaro
