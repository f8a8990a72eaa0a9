#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "Libraries/Synthelle/SynthAudioQueue.h"
#include "platform/Dispatch.h"
#include "platform/Sync.h"

namespace Brimvale::Kmx::inline SynthSide {
class IAudioFx;
}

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
    /** Starts the idle timer; nothing while one runs or once globalExit has begun. */
    void startIdleTimer();
    /** Cancels and drops the idle timer; nothing without one. */
    void stopIdleTimer();
    /** Once per run: stops the idle timer, then the library on the UI queue. */
    void globalExit();
    /** Whether globalExit has begun. Read on the UI queue, a task queued after it sees true and
        leaves the stopped library alone. */
    static bool exited();
    /** One tick of the idle timer, given the library's count of retired versions read now:
        whether the library's idle runs, which it skips when the engine was idle now and at the
        previous tick and the audio side has retired nothing since the last idle the timer ran.
        A block the engine renders between two ticks may give up a replaced processor tree,
        which only an idle frees. */
    bool idleTick(bool engineIdle, uint64_t retiredVersions);

    /** Makes a synth instance; the caller deletes it with deleteEffect. */
    using EffectFactory = std::function<Brimvale::Kmx::SynthSide::IAudioFx*()>;
    /** UI queue. A new instance of the library's synth class ("Synthelle"), or of the factory
        set; null when the factory makes none. */
    Brimvale::Kmx::SynthSide::IAudioFx* createEffect();
    /** UI queue. Deletes an instance made by createEffect; null is tolerated. */
    void deleteEffect(Brimvale::Kmx::SynthSide::IAudioFx* fx);
    /** For tests: the instances come from `factory` instead of the library (an empty one
        restores the library). Set it while no synth is being created. */
    void setEffectFactory(EffectFactory factory);

    platform::DispatchQueue& getUIQueue() { return uiQueue_; }
    SynthAudioQueue& getAudioQueue() { return audioQueue_; }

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

    /** Audio thread. Runs `task` on the synth's audio queue and waits for it, allocating
        nothing and taking no lock (at once when called on the queue); false (the task did
        not run) when the queue is full. */
    template <typename Fn> static bool runAndWait(SynthAudioQueue& queue, const Fn& task) {
        if (queue.isCurrent()) {
            task();
            return true;
        }
        struct Hop {
            const Fn* task;
            platform::Semaphore done{0};
            static void run(void* context) {
                auto* hop = static_cast<Hop*>(context);
                (*hop->task)();
                hop->done.signal();
            }
        } hop{&task};
        if (!queue.post(&Hop::run, &hop)) return false;
        hop.done.wait();
        return true;
    }

private:
    platform::DispatchQueue uiQueue_;
    SynthAudioQueue audioQueue_;
    std::shared_ptr<platform::DispatchTimer> idleTimer_; // touched on the caller's thread at init and quit
    bool engineWasIdle_ = false;                         // UI queue only
    uint64_t retiredAtLastIdle_ = 0;                     // UI queue only
    EffectFactory effectFactory_;                        // read on the UI queue
};

} // namespace tonaro
