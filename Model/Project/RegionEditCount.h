#pragma once

#include <atomic>
#include <cstdint>

namespace tonaro {

/** A MIDI region's count of changes to its content: its notes' and events' stored fields
    (selection aside) and the lists that hold them. A save keeps a region's bytes for as long as
    the count stays where it was when it wrote them. The counter lives in a pool for the whole
    process: a note that outlives its region (a copy on the clipboard, an editor's list) may still
    tell it a change, which then lands on a counter no region or a later one uses, never on freed
    memory. Any thread. */
class RegionEditCount final {
public:
    RegionEditCount();
    ~RegionEditCount();
    RegionEditCount(const RegionEditCount&) = delete;
    RegionEditCount& operator=(const RegionEditCount&) = delete;

    using Counter = std::atomic<uint64_t>;

    /** Changes told so far. Read it before reading the content, so that a change made
        meanwhile moves it on. */
    uint64_t count() const { return counter_->load(std::memory_order_acquire); }
    /** The content changed. */
    void changed() const { counter_->fetch_add(1, std::memory_order_acq_rel); }
    /** For the notes and events of the region (ContentEditLink). */
    Counter* counter() const { return counter_; }

private:
    Counter* counter_;
};

} // namespace tonaro
