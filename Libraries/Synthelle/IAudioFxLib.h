#pragma once

#include <memory>
#include <type_traits>

#include "platform/Dispatch.h"
#include "platform/Sync.h"

namespace tonaro {

/** Starts and stops the synth library once per run and owns the two serial queues that
    carry every call into a synth instance: "IAudioFxUIQueue" (creation, parameters,
    presets, block sizes, the library's init, idle and exit) and "IAudioFxAudioQueue" (notes
    and processing), and the idle timer that runs the library's housekeeping every 40 ms. */
class IAudioFxLib final {
public:
    static constexpr double kIdleIntervalSeconds = 0.04;
    static constexpr double kIdleLeewaySeconds = 0.1;

    static IAudioFxLib& sharedInstance();
    IAudioFxLib();
    IAudioFxLib(const IAudioFxLib&) = delete;
    IAudioFxLib& operator=(const IAudioFxLib&) = delete;

    /** Once per run: starts the library on the UI queue and the idle timer. */
    void globalInit();
    /** Cancels and drops the idle timer; nothing without one. */
    void stopIdleTimer();
    /** Once per run: stops the idle timer, then the library on the UI queue. */
    void globalExit();
    /** One tick of the idle timer: whether the library's idle runs, which it skips when the
        engine was idle now and at the previous tick. */
    bool idleTick(bool engineIdle);

    platform::DispatchQueue& getUIQueue() { return uiQueue_; }
    platform::DispatchQueue& getAudioQueue() { return audioQueue_; }

    /** Audio thread. Runs `task` on `queue` and waits for it, allocating nothing (at once when
        called on the queue); false (the task did not run) when the hand-over is full. */
    template <typename Fn> static bool runAndWait(platform::DispatchQueue& queue, const Fn& task) {
        if (queue.isCurrent()) {
            task();
            return true;
        }
        platform::Semaphore done(0);
        struct Hop {
            const Fn* task;
            platform::Semaphore* done;
            void operator()() const {
                (*task)();
                done->signal();
            }
        };
        static_assert(std::is_trivially_copyable_v<Hop>);
        if (!platform::asyncFromRealtime(queue, Hop{&task, &done})) return false;
        done.wait();
        return true;
    }

private:
    platform::DispatchQueue uiQueue_;
    platform::DispatchQueue audioQueue_;
    std::shared_ptr<platform::DispatchTimer> idleTimer_; // touched on the caller's thread at init and quit
    bool engineWasIdle_ = false;                         // UI queue only
};

} // namespace tonaro
