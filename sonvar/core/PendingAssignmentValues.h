#pragma once
// The values given to a table's assignments since they last drove their targets.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace Sonvar {

/** One slot per assignment of a table, numbered by the table. The audio thread keeps the latest
    value (and its position) given to each slot and later takes them all at once, the slot given
    a value last coming last, so that of two assignments driving one parameter the later one
    still wins. Each give appends the slot to a log and stamps the slot with the entry's number;
    a take walks the log back from its end and takes a slot at the entry of its stamp, its last,
    stopping early once it has every slot. A full log drops its stale entries. Sized on the control side; the audio thread only uses the sized
    storage. */
class PendingAssignmentValues final {
public:
    /** A slot's latest value. */
    struct Value {
        int64_t position = 0;
        double value = 0.0;
    };

    /** Log entries per slot; a full log is at most half live after dropping the stale ones. */
    static constexpr size_t kLogEntriesPerSlot = 2;
    static constexpr size_t kMinimumLogEntries = 1024;

    /** Control side. `slotCount` slots; nothing pending. */
    void resize(int32_t slotCount) {
        const auto slots = size_t(std::max(slotCount, 0));
        slotCount_ = int32_t(slots);
        slots_.assign(slots, Slot{});
        taken_.assign(slots, Taken{});
        log_.assign(slots == 0 ? 0 : std::max(kMinimumLogEntries, kLogEntriesPerSlot * slots), 0);
        logged_ = 0;
    }

    int32_t slotCount() const { return slotCount_; }
    bool isEmpty() const { return logged_ == 0; }

    /** Audio thread. Keeps the value as the slot's latest and moves the slot to the end; false,
        nothing kept, for a slot outside the table. */
    bool give(int32_t slot, int64_t position, double value) { return give(slot, 1, position, value) == 1; }
    /** Audio thread. `give` to the `count` slots from `first` on; answers how many of them, from
        `first` on, lie in the table and were given the value. */
    int32_t give(int32_t first, int32_t count, int64_t position, double value) {
        if (uint32_t(first) >= uint32_t(slotCount_)) return 0;
        const int32_t inside = std::min(count, slotCount_ - first);
        Slot* const slots = slots_.data();
        uint32_t logged = logged_;
        for (int32_t slot = first; slot < first + inside; ++slot) {
            Slot& entry = slots[slot];
            entry.latest = {position, value};
            // Stamps are log positions + 1: the slot logged last only takes the value.
            if (entry.stamp == logged && logged != 0) continue;
            if (logged == log_.size()) logged = dropStaleEntries(logged);
            log_[logged] = slot;
            entry.stamp = ++logged;
        }
        logged_ = logged;
        return inside;
    }

    /** A slot taken with its latest value. */
    struct Taken {
        int32_t slot = 0;
        Value latest;
    };
    /** Audio thread. Takes every pending slot, in order, and leaves none pending; values given
        from now on wait for the next take. The span holds until then. */
    std::span<const Taken> take() {
        // Backwards, filling the taken from their end; once every slot is found, the entries
        // before are all stale.
        const auto count = uint32_t(slotCount_);
        uint32_t left = count;
        for (uint32_t position = logged_; left > 0 && position > 0;) {
            const int32_t slot = log_[--position];
            Slot& entry = slots_[size_t(slot)];
            if (entry.stamp != position + 1) continue; // given again later
            entry.stamp = 0;
            taken_[--left] = {slot, entry.latest};
        }
        logged_ = 0;
        return {taken_.data() + left, count - left};
    }

private:
    struct Slot {
        Value latest;
        uint32_t stamp = 0; // 1 + the log position of its last entry, 0 when not pending
    };

    /** Audio thread, bounded by the log's size: keeps the live entries of the `logged` ones only,
        in order; answers how many are left. */
    [[gnu::noinline, gnu::cold]] uint32_t dropStaleEntries(uint32_t logged) {
        uint32_t kept = 0;
        for (uint32_t position = 0; position < logged; ++position) {
            const int32_t slot = log_[position];
            Slot& entry = slots_[size_t(slot)];
            if (entry.stamp != position + 1) continue;
            log_[kept] = slot;
            entry.stamp = ++kept;
        }
        return kept;
    }

    std::vector<Slot> slots_;
    int32_t slotCount_ = 0;
    std::vector<int32_t> log_; // the slots given values, in order; stale entries among them
    uint32_t logged_ = 0;
    std::vector<Taken> taken_; // the last take, one entry per slot at most
};

} // namespace Sonvar
