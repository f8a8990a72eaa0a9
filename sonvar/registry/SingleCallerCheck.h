#pragma once
// A debug check that calls meant for one thread at a time never overlap.

#include <atomic>
#include <cassert>
#include <cstdint>

namespace Sonvar {

/** Counts calls that begin while another is inside; a debug build stops at the first. */
class SingleCallerCheck {
public:
    /** False when another call is inside (the overlap is counted). */
    bool enter() {
        if (inside_.fetch_add(1, std::memory_order_acq_rel) == 0) return true;
        overlaps_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    void leave() { inside_.fetch_sub(1, std::memory_order_acq_rel); }
    int64_t overlaps() const { return overlaps_.load(std::memory_order_relaxed); }

    /** One call's stay; asserts that it is alone. */
    class Scope {
    public:
        explicit Scope(SingleCallerCheck& check) : check_(check) {
            [[maybe_unused]] const bool alone = check_.enter();
            assert(alone && "calls meant for one thread at a time overlap");
        }
        ~Scope() { check_.leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SingleCallerCheck& check_;
    };

private:
    std::atomic<int32_t> inside_{0};
    std::atomic<int64_t> overlaps_{0};
};

} // namespace Sonvar
