#pragma once
// The values given to a table's assignments since they last drove their targets.

#include <cstdint>
#include <utility>
#include <vector>

namespace Sonvar {

class ParameterAssignmentProc;

/** One slot per assignment of a table, numbered by the table. The audio thread keeps the latest
    value (and its position) given to each slot and later takes them all at once, the slot given
    a value last coming last, so that of two assignments driving one parameter the later one
    still wins. Sized on the control side; the audio thread only uses the sized storage. */
class PendingAssignmentValues final {
public:
    /** A slot's latest value. */
    struct Value {
        int64_t position = 0;
        double value = 0.0;
    };

    /** Control side. `assignments` gives each slot's assignment (not retained); nothing pending. */
    void resize(std::vector<ParameterAssignmentProc*> assignments) {
        assignments_ = std::move(assignments);
        slots_.assign(assignments_.size(), Slot{});
        first_ = kNone;
        last_ = kNone;
    }

    int32_t slotCount() const { return int32_t(assignments_.size()); }
    bool isEmpty() const { return first_ == kNone; }

    /** Audio thread. Keeps the value as the slot's latest and moves the slot to the end; false,
        nothing kept, for a slot outside the table. */
    bool give(int32_t slot, int64_t position, double value) {
        if (slot < 0 || slot >= slotCount()) return false;
        Slot& entry = slots_[size_t(slot)];
        if (entry.pending) {
            if (slot == last_) {
                entry.latest = {position, value};
                return true;
            }
            unlink(slot);
        }
        entry = {{position, value}, last_, kNone, true};
        if (last_ != kNone) {
            slots_[size_t(last_)].next = slot;
        } else {
            first_ = slot;
        }
        last_ = slot;
        return true;
    }

    /** Audio thread. Calls `take(assignment, value)` for each pending slot in order and leaves
        none pending. */
    template <class Take> void takeAll(Take&& take) {
        for (int32_t slot = first_; slot != kNone;) {
            Slot& entry = slots_[size_t(slot)];
            entry.pending = false;
            if (entry.next != kNone) prefetch(assignments_[size_t(entry.next)]);
            take(*assignments_[size_t(slot)], entry.latest);
            slot = entry.next;
        }
        first_ = kNone;
        last_ = kNone;
    }

private:
    static constexpr int32_t kNone = -1;

    struct Slot {
        Value latest;
        int32_t previous = kNone;
        int32_t next = kNone;
        bool pending = false;
    };

    /** Asks for the next assignment's fields while the current one is driven. */
    static void prefetch(const ParameterAssignmentProc* assignment) {
        const auto* bytes = reinterpret_cast<const char*>(assignment);
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + 64);
    }

    void unlink(int32_t slot) {
        const Slot& entry = slots_[size_t(slot)];
        if (entry.previous != kNone) {
            slots_[size_t(entry.previous)].next = entry.next;
        } else {
            first_ = entry.next;
        }
        if (entry.next != kNone) {
            slots_[size_t(entry.next)].previous = entry.previous;
        } else {
            last_ = entry.previous;
        }
    }

    std::vector<ParameterAssignmentProc*> assignments_;
    std::vector<Slot> slots_;
    int32_t first_ = kNone;
    int32_t last_ = kNone;
};

} // namespace Sonvar
