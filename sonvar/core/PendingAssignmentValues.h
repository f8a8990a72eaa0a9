#pragma once
// The values given to a table's assignments since they last drove their targets.

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Sonvar {

class ParameterAssignmentProc;

/** One slot per assignment of a table, numbered by the table. The audio thread keeps the latest
    value (and its position) given to each slot and later takes them all at once, the slot given
    a value last coming last, so that of two assignments driving one parameter the later one
    still wins. Each give appends the slot to a log and stamps the slot with the entry's number;
    a take walks the log and takes a slot at the entry of its stamp, its last. A full log drops
    its stale entries. Sized on the control side; the audio thread only uses the sized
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

    /** Control side. `assignments` gives each slot's assignment (not retained); nothing pending. */
    void resize(std::vector<ParameterAssignmentProc*> assignments) {
        assignments_ = std::move(assignments);
        slotCount_ = int32_t(assignments_.size());
        slots_.assign(assignments_.size(), Slot{});
        taken_.assign(assignments_.size(), Taken{});
        log_.assign(assignments_.empty() ? 0 : std::max(kMinimumLogEntries, kLogEntriesPerSlot * assignments_.size()), 0);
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
        size_t count = 0;
        for (uint32_t position = 0; position < logged_; ++position) {
            const int32_t slot = log_[position];
            Slot& entry = slots_[size_t(slot)];
            if (entry.stamp != position + 1) continue; // given again later
            entry.stamp = 0;
            taken_[count++] = {slot, entry.latest};
        }
        logged_ = 0;
        return {taken_.data(), count};
    }
    /** Audio thread. Calls `use(assignment, value)` for each pending slot in order and leaves
        none pending. */
    template <class Use> void takeAll(Use&& use) {
        for (const Taken& taken : take()) use(*assignments_[size_t(taken.slot)], taken.latest);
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

    std::vector<ParameterAssignmentProc*> assignments_;
    std::vector<Slot> slots_;
    int32_t slotCount_ = 0;
    std::vector<int32_t> log_; // the slots given values, in order; stale entries among them
    uint32_t logged_ = 0;
    std::vector<Taken> taken_; // the last take, one entry per slot at most
};

} // namespace Sonvar
