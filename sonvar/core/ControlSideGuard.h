#pragma once
// Checks in debug builds that the control side of a lock-free holder runs one call at a time.

#include <atomic>
#include <cassert>

namespace LockFree {

/** The control side of the version holders and rings is one serial thread (or serial queue):
    a second control call overlapping the first is a fault, caught here in debug builds. */
class ControlSideGuard final {
public:
    class Scope final {
    public:
        explicit Scope(ControlSideGuard& guard) : guard_(guard) {
            [[maybe_unused]] const bool wasBusy = guard_.busy_.exchange(true, std::memory_order_acquire);
            assert(!wasBusy && "two control-side calls overlap on one lock-free holder");
        }
        ~Scope() { guard_.busy_.store(false, std::memory_order_release); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ControlSideGuard& guard_;
    };

private:
    std::atomic<bool> busy_{false};
};

} // namespace LockFree
