#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace platform {

/** Render calls pass while the gate is open; closing waits until none is inside. Wait-free for
    the render calls. */
class RenderGate {
public:
    /** A render call's passage: true while it may go on; leaves when it ends. */
    class Pass {
    public:
        explicit Pass(RenderGate& gate) : gate_(gate), entered_(gate.enter()) {}
        ~Pass() {
            if (entered_) gate_.leave();
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        explicit operator bool() const { return entered_; }

    private:
        RenderGate& gate_;
        bool entered_;
    };

    bool enter() {
        inFlight_.fetch_add(1);
        if (open_.load()) return true;
        inFlight_.fetch_sub(1);
        return false;
    }
    void leave() { inFlight_.fetch_sub(1); }
    void open() { open_.store(true); }
    /** Returns when no render call is inside and none can enter; answers whether it was open. */
    bool closeAndWait() {
        const bool wasOpen = open_.exchange(false);
        while (inFlight_.load() != 0)
            std::this_thread::yield();
        return wasOpen;
    }
    bool isOpen() const { return open_.load(); }

private:
    std::atomic<bool> open_{false};
    std::atomic<int32_t> inFlight_{0};
};

} // namespace platform
