#pragma once
// A fixed-capacity ring of records that any number of threads push to and pop from.

#include <atomic>
#include <utility>
#include <cstdint>
#include <memory>

namespace LockFree {

/** Four growing indices, masked by the power-of-two capacity: W (next slot to write), P (first
    slot not yet published), R (next slot to read), F (first slot not yet freed); F <= R <= P <=
    W. A slot is claimed by fetch-and-add on W and published in index order once written; reads
    claim by compare-and-swap on R and free in order. Each slot carries the index it was last
    written and read for, so a producer or consumer delayed across a whole lap of the ring never
    moves an index past a slot of another lap. Eight slots stay in reserve for producers that
    passed the fullness test together. Made and resized only on the control side. */
template <class Payload> class Ring {
public:
    static constexpr uint32_t kReservedSlots = 8;

    /** `capacity` is rounded up to a power of two of at least 16; every slot holds `empty`. */
    Ring(uint32_t capacity, const Payload& empty) : capacity_(roundedCapacity(capacity)), empty_(empty) {
        slots_ = std::make_unique<Slot[]>(capacity_);
        for (uint32_t i = 0; i < capacity_; ++i)
            slots_[i].payload = empty_;
    }
    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;

    uint32_t capacity() const { return capacity_; }
    /** Records pushed and not yet popped (a snapshot). */
    uint32_t size() const { return writeIndex_.load(std::memory_order_acquire) - readIndex_.load(std::memory_order_acquire); }
    /** Whether nothing is published for reading (a snapshot). */
    bool isEmpty() const {
        return readIndex_.load(std::memory_order_acquire) == publishIndex_.load(std::memory_order_acquire);
    }

    /** Any thread. False, nothing stored, when fewer than the reserved slots are left. */
    bool push(const Payload& payload) {
        const uint32_t written = writeIndex_.load(std::memory_order_acquire);
        if (written - freeIndex_.load(std::memory_order_acquire) >= capacity_ - kReservedSlots) return false;
        const uint32_t index = writeIndex_.fetch_add(1, std::memory_order_acq_rel);
        Slot& slot = slotAt(index);
        slot.payload = payload;
        slot.writtenFor.store(index + 1, std::memory_order_release);
        publishWritten();
        return true;
    }

    /** Any thread. The oldest published record into `out`; false when there is none. */
    bool pop(Payload& out) {
        uint32_t index = readIndex_.load(std::memory_order_acquire);
        do {
            if (index == publishIndex_.load(std::memory_order_acquire)) return false;
        } while (!readIndex_.compare_exchange_weak(index, index + 1, std::memory_order_acq_rel));
        Slot& slot = slotAt(index);
        out = std::move(slot.payload);
        slot.payload = empty_;
        slot.readFor.store(index + 1, std::memory_order_release);
        freeRead();
        return true;
    }
    /** The ring's only writer at the time (no push may overlap it). Claims, writes and publishes
        one slot without the reserve the concurrent push keeps; false when one slot is left. */
    bool pushExclusive(const Payload& payload) { return pushExclusive(Payload(payload)); }
    /** As above, moving the record in. */
    bool pushExclusive(Payload&& payload) { return emplaceExclusive(std::move(payload)); }
    /** As above, making the record from `args` in its slot. */
    template <class... Args> bool emplaceExclusive(Args&&... args) {
        const uint32_t index = writeIndex_.load(std::memory_order_relaxed);
        if (index - freeIndex_.load(std::memory_order_acquire) >= capacity_ - 1) return false;
        Slot& slot = slotAt(index);
        // A freed slot holds the empty record, which no reader or visitor touches any more.
        std::destroy_at(&slot.payload);
        std::construct_at(&slot.payload, std::forward<Args>(args)...);
        slot.writtenFor.store(index + 1, std::memory_order_release);
        writeIndex_.store(index + 1, std::memory_order_release);
        publishIndex_.store(index + 1, std::memory_order_release);
        return true;
    }

    /** The ring's only writer: asks for the slot `ahead` places past the next one to write, to
        have it at hand by then. */
    void prefetchForWrite(uint32_t ahead) {
        __builtin_prefetch(&slotAt(writeIndex_.load(std::memory_order_relaxed) + ahead), 1);
    }

    /** Any thread. Calls `visit` with each published record not yet claimed for reading; a
        record a reader claims meanwhile may still be visited, so `visit` must change it only
        atomically. */
    template <class Visit> void forEachUnread(Visit&& visit) {
        const uint32_t published = publishIndex_.load(std::memory_order_acquire);
        for (uint32_t index = readIndex_.load(std::memory_order_acquire); index != published; ++index) {
            Slot& slot = slotAt(index);
            if (slot.writtenFor.load(std::memory_order_acquire) == index + 1) visit(slot.payload);
        }
    }

    /** Any thread. The oldest published record, or the empty record when there is none. */
    Payload pop() {
        Payload out = empty_;
        pop(out);
        return out;
    }

private:
    struct Slot {
        Payload payload;
        std::atomic<uint32_t> writtenFor{0}; // index + 1 of the write that filled it
        std::atomic<uint32_t> readFor{0};    // index + 1 of the read that emptied it
    };

    static uint32_t roundedCapacity(uint32_t wanted) {
        uint32_t capacity = 16;
        while (capacity < wanted && capacity < (1u << 30))
            capacity <<= 1;
        return capacity;
    }
    Slot& slotAt(uint32_t index) { return slots_[index & (capacity_ - 1)]; }

    /** Moves P over every slot written in order; a slot still being written stops it, and its
        producer carries on from there. */
    void publishWritten() {
        uint32_t published = publishIndex_.load(std::memory_order_acquire);
        while (published != writeIndex_.load(std::memory_order_acquire) &&
               slotAt(published).writtenFor.load(std::memory_order_acquire) == published + 1) {
            publishIndex_.compare_exchange_weak(published, published + 1, std::memory_order_acq_rel);
            published = publishIndex_.load(std::memory_order_acquire);
        }
    }
    /** Moves F over every slot read in order. */
    void freeRead() {
        uint32_t freed = freeIndex_.load(std::memory_order_acquire);
        while (freed != readIndex_.load(std::memory_order_acquire) &&
               slotAt(freed).readFor.load(std::memory_order_acquire) == freed + 1) {
            freeIndex_.compare_exchange_weak(freed, freed + 1, std::memory_order_acq_rel);
            freed = freeIndex_.load(std::memory_order_acquire);
        }
    }

    const uint32_t capacity_;
    const Payload empty_;
    std::unique_ptr<Slot[]> slots_;
    std::atomic<uint32_t> writeIndex_{0};
    std::atomic<uint32_t> publishIndex_{0};
    std::atomic<uint32_t> readIndex_{0};
    std::atomic<uint32_t> freeIndex_{0};
};

} // namespace LockFree
