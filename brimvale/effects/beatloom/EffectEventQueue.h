#pragma once

#include <array>
#include <cstdint>

#include "brimvale/effects/beatloom/Beatloom.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** A change waiting for its sample time: kind 1-4 an effect group (value an entry), 5 the grid
    size (value a grid index 0-3). */
struct EffectEvent {
    static constexpr int32_t kGridSize = 5;

    uint64_t time = 0;
    int32_t kind = 0;
    int32_t value = 0;
};

/** A fixed pool of events kept in time order; equal times keep their arrival order. A new event
    is dropped when the pool is exhausted. Allocates nothing after construction. */
class EffectEventQueue final {
public:
    static constexpr int32_t kCapacity = 512;

    EffectEventQueue();

    /** Audio thread. False when the pool is exhausted. */
    bool push(const EffectEvent& event);
    /** The earliest event, or null. */
    const EffectEvent* earliest() const;
    /** Audio thread. Returns the earliest event to the pool. */
    void popEarliest();
    int32_t count() const { return count_; }

private:
    static constexpr int16_t kNone = -1;

    std::array<EffectEvent, kCapacity> events_;
    std::array<int16_t, kCapacity> next_;
    int16_t head_ = kNone;
    int16_t free_ = 0;
    int16_t lastInserted_ = kNone;
    int32_t count_ = 0;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
