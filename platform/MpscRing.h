#pragma once
// A bounded ring of records from many threads to one reader, without locks or allocation.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform {

/** Many writers, one reader. Each slot has a sequence number: it is free for position p when
    the number is p and holds a record for p when it is p + 1. The number is stored less the
    slot's index, so that a zero-initialised ring is empty and a ring may be constinit.
    A writer fills its slot in place, the reader reads it in place: a record is never copied by
    the ring itself, so records may own buffers that are reused from one round to the next. */
template <typename Record, std::size_t kSlots> class MpscRing final {
    static_assert(kSlots >= 2 && (kSlots & (kSlots - 1)) == 0, "slot count must be a power of two");

public:
    static constexpr std::size_t kCapacity = kSlots;

    constexpr MpscRing() = default;
    MpscRing(const MpscRing&) = delete;
    MpscRing& operator=(const MpscRing&) = delete;

    /** Any thread. Takes the next free slot and calls `fill(Record&)` on it; false (and no
        call) when every slot holds a record. */
    template <typename Fill> bool push(Fill&& fill) {
        std::size_t pos = enqueuePos_.load(std::memory_order_relaxed);
        for (;;) {
            Slot& slot = slotAt(pos);
            const auto diff = std::intptr_t(sequence(slot, pos)) - std::intptr_t(pos);
            if (diff == 0) {
                if (enqueuePos_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    fill(slot.record);
                    publish(slot, pos, pos + 1);
                    return true;
                }
            } else if (diff < 0) {
                return false;
            } else {
                pos = enqueuePos_.load(std::memory_order_relaxed);
            }
        }
    }

    /** Reader. Calls `take(Record&)` on the oldest record, then frees its slot; false (and no
        call) when the oldest slot holds no finished record yet. */
    template <typename Take> bool pop(Take&& take) {
        Slot& slot = slotAt(dequeuePos_);
        if (sequence(slot, dequeuePos_) != dequeuePos_ + 1) return false;
        take(slot.record);
        publish(slot, dequeuePos_, dequeuePos_ + kSlots);
        ++dequeuePos_;
        return true;
    }

    /** While no other thread uses the ring: `fn(Record&)` on every slot's record. */
    template <typename Fn> void forEachRecord(Fn&& fn) {
        for (Slot& slot : slots_)
            fn(slot.record);
    }

private:
    struct Slot {
        std::atomic<std::size_t> sequenceLessIndex{0};
        Record record{};
    };

    static constexpr std::size_t indexOf(std::size_t pos) { return pos & (kSlots - 1); }
    Slot& slotAt(std::size_t pos) { return slots_[indexOf(pos)]; }
    static std::size_t sequence(const Slot& slot, std::size_t pos) {
        return slot.sequenceLessIndex.load(std::memory_order_acquire) + indexOf(pos);
    }
    static void publish(Slot& slot, std::size_t pos, std::size_t sequence) {
        slot.sequenceLessIndex.store(sequence - indexOf(pos), std::memory_order_release);
    }

    alignas(64) std::atomic<std::size_t> enqueuePos_{0};
    alignas(64) std::size_t dequeuePos_ = 0; // reader only
    alignas(64) Slot slots_[kSlots];
};

} // namespace platform
