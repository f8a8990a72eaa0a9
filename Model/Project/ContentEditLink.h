#pragma once

#include <atomic>

#include "Model/Project/RegionEditCount.h"

namespace tonaro {

/** What a MIDI note or event holds of the region it is in: the region's RegionEditCount, told
    of each change to a stored field. A copy belongs to no region until one takes it. Any thread. */
class ContentEditLink final {
public:
    ContentEditLink() = default;
    ContentEditLink(const ContentEditLink&) {}
    ContentEditLink& operator=(const ContentEditLink&) { return *this; }

    /** The region `count` belongs to now holds the note or event. */
    void linkTo(const RegionEditCount& count) { counter_.store(count.counter(), std::memory_order_release); }
    /** Tells the region, if any, that a stored field changed. */
    void changed() const {
        if (RegionEditCount::Counter* counter = counter_.load(std::memory_order_acquire))
            counter->fetch_add(1, std::memory_order_acq_rel);
    }

private:
    std::atomic<RegionEditCount::Counter*> counter_{nullptr};
};

} // namespace tonaro
