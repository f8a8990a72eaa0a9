#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/AudioTypes.h"
#include "platform/Sync.h"

namespace platform {
class DispatchQueue;
}

namespace tonaro {

class SNAudioBus;
class SNAudioUnitExt;
class SNBus;
class SNEngine;
class SNInputMonitor;
class SNInterAppAudio;
class SNPlayer;
class SNRecorder;
class SNRouter;

/** Transport state installed by the sequencer and called by the hosts; every out-pointer
    may be null: playing, recording, position in samples, position in beats, bar start in
    samples, looping, left and right locator in samples, tempo (bpm), signature numerator
    and denominator. */
using SNPlayStateBlock = std::function<void(bool*, bool*, double*, double*, double*, bool*, double*, double*,
                                            double*, int*, int*)>;

/** Root of the audio engine: owns every engine object, runs one render cycle of the whole
    engine per audio block, idles the engine while everything is silent, wakes it again and
    tears the I/O unit down after a long idle period in the background. */
class Sonnery final {
public:
    /** The engine objects; missing ones are created (tests pass doubles). */
    struct Components {
        std::shared_ptr<SNEngine> engine;
        std::shared_ptr<SNRouter> router;
        std::shared_ptr<SNPlayer> player;
        std::shared_ptr<SNRecorder> recorder;
        std::shared_ptr<SNInputMonitor> inputMonitor;
        std::shared_ptr<SNAudioBus> audiobus;
        std::shared_ptr<SNInterAppAudio> interAppAudio;
        std::shared_ptr<SNAudioUnitExt> audioUnitExt;
        /** Runs a task after a delay in seconds (teardown timer, release of a wake-up);
            the low-priority global queue when empty. */
        std::function<void(double, std::function<void()>)> scheduleLater;
    };

    /** Creates the engine objects in order: engine, router, player, recorder, input
        monitor, then the routing connection, the inter-app host and the Audio Unit host. */
    Sonnery();
    explicit Sonnery(Components components);
    ~Sonnery();
    Sonnery(const Sonnery&) = delete;
    Sonnery& operator=(const Sonnery&) = delete;

    /** The process's engine, created on first use. */
    static Sonnery& sharedInstance();
    /** The most recently created live root, or nullptr; never creates one. */
    static Sonnery* instanceIfCreated();
    /** Runs `task` on that root, if there is one, while the root cannot be destroyed; for
        tasks on other queues, which may outlive a root. */
    static void withCurrentRoot(const std::function<void(Sonnery&)>& task);
    /** The engine rate of that root, 44100 without one (initial rate of buses and effects). */
    static float currentEngineSampleRate();

    // Engine objects

    SNEngine& engine() const { return *engine_; }
    SNRouter& router() const { return *router_; }
    SNPlayer& player() const { return *player_; }
    SNRecorder& recorder() const { return *recorder_; }
    SNInputMonitor& inputMonitor() const { return *inputMonitor_; }
    /** nullptr when running as an iOS app on a Mac (never here). */
    SNAudioBus* audiobus() const { return audiobus_.get(); }
    SNInterAppAudio* interAppAudio() const { return interAppAudio_.get(); }
    SNAudioUnitExt* audioUnitExt() const { return audioUnitExt_.get(); }
    bool isInterAppAudioAvailable() const;
    bool isAudioUnitExtAvailable() const;
    bool isiOSAppOnMac() const { return false; }

    // Idle state

    /** Render cycles do nothing while idle. */
    bool idle() const { return idle_.load(std::memory_order_acquire); }
    /** true: idles at once (between two cycles when called outside the cycle). false:
        wakes the engine unless resumePrevented(); concurrent wake-ups run once. */
    void setIdle(bool idle);
    /** The silence check may idle the engine. Forbidding it voids a check that is deciding:
        that check goes idle only if it had decided before; a caller that keeps the engine
        awake wakes it after forbidding. */
    bool idleAllowed() const { return idleAllowed_.load(std::memory_order_acquire); }
    void setIdleAllowed(bool v);
    /** Never raised; read by the silence check and the bus effect loop. */
    bool resuming() const { return resuming_.load(std::memory_order_relaxed); }
    /** Run the silence check on the next cycle instead of waiting for the 100-cycle spacing. */
    bool idleCheckForced() const { return idleCheckForced_.load(std::memory_order_relaxed); }
    void setIdleCheckForced(bool v) { idleCheckForced_.store(v, std::memory_order_relaxed); }
    bool resumePrevented() const { return resumePrevented_.load(std::memory_order_relaxed); }
    void setResumePrevented(bool v) { resumePrevented_.store(v, std::memory_order_relaxed); }
    /** Waits for the cycle in progress, then idles. */
    void forceIdle();
    /** Where a silence check going idle and a wake-up may meet: a check has decided to idle, or
        has claimed the idle and not yet set it; a wake-up is about to wake the engine, or has
        woken it and not yet let another take its turn. */
    enum class IdleRaceStep { Decided, Claimed, Waking, Woken };
    /** Called at each step, on the thread that takes it; null for none. Lets a test put another
        thread's wake-up or forbid in between. */
    void setIdleRaceHookForTesting(void (*hook)(IdleRaceStep)) { idleRaceHookForTesting_.store(hook); }

    // Teardown after a long idle period

    bool teardownAllowed() const { return teardownAllowed_.load(std::memory_order_relaxed); }
    void setTeardownAllowed(bool v) { teardownAllowed_.store(v, std::memory_order_relaxed); }
    /** Seconds; 0 disables teardown. */
    uint32_t teardownIntervalAfterIdle() const {
        return teardownIntervalAfterIdle_.load(std::memory_order_relaxed);
    }
    void setTeardownIntervalAfterIdle(uint32_t seconds) {
        teardownIntervalAfterIdle_.store(seconds, std::memory_order_relaxed);
    }
    /** Arms a timer that stops the engine after the interval (unless a newer timer was
        armed or the interval became 0; re-armed while recording or not allowed). */
    void startTeardownTimer();

    // Settings passed down

    /** 44100..96000 Hz inclusive, else false and nothing changes. A new rate idles the
        engine while the I/O unit is rebuilt; the engine's resulting rate goes to the
        router, the player and the hosts. */
    bool setSampleRate(float rate);
    void setTempo(float tempo);
    void setBeat(double beat);
    /** Rendering runs faster than real time (offline mixdown). */
    bool renderingOffline() const { return renderingOffline_.load(std::memory_order_relaxed); }
    void setRenderingOffline(bool offline);
    /** Any thread, the audio thread too: the block set last, empty before any. The root only
        stores it. */
    const SNPlayStateBlock& playStateBlock() const {
        return *playStateBlock_.load(std::memory_order_acquire);
    }
    /** Main thread; the sequencer sets it while the hosts may already run. Every block set is kept
        while the root lives, so a host that still calls the one before calls a whole block. */
    void setPlayStateBlock(SNPlayStateBlock block);
    /** Detaches the bus from the input monitor, the player and the router, then empties
        its effect chain. */
    void removeBus(SNBus* bus);

    // Start and stop

    /** Starts the I/O unit and wakes the engine; posts "SNEngineStarted". */
    void startAudioEngine();
    /** Ends a recording ("SNAudioRecInterrupted"), idles, drops the voices, stops the I/O
        unit; posts "SNEngineStopped". */
    void stopAudioEngine();
    /** Audio thread. An overloaded block: the player sheds voices. */
    void cpuPanic();
    void memoryPanic() {}

    // Audio thread

    /** Audio thread. One render cycle; the result is in the router's output buses. Returns
        at once for 0 frames, while idle or while another thread renders. */
    void render(uint32_t frames, const platform::AudioTimeStamp* timeStamp);
    /** Audio thread. Queues a wake-up (setIdle(false)) without blocking; one at a time. The
        silence check after it waits a whole spacing: the input that woke it was not heard. */
    void wakeFromRealtime();
    /** Audio thread. One block of one input, to the recorder and then the input monitor. */
    void receiveInputType(int type, uint32_t inputId, bool stereo, float** buffers, uint32_t length,
                          uint64_t timeStamp);

private:
    struct Lifeline;
    struct IdleNotice;
    struct WakeNotice;

    void runSilenceCheck();
    /** Render cycle: idles unless a wake-up or a forbid came since `wakes` was read. */
    void goIdleUnlessWokenSince(uint32_t wakes);
    void reachedForTesting(IdleRaceStep step) const;
    void goIdle(bool fromRenderCycle);
    void finishGoingIdle(uint32_t hostGeneration);
    void stopHostsIfStillIdle(uint32_t hostGeneration);
    void resume();
    /** Under the render lock: the wake-up proper, when the engine is idle. */
    void wakeUnderRenderLock();
    void clearAutomationHistoryInBackground();
    void teardownTimerFired(uint32_t timerId);
    /** A task that runs only while this root lives (it holds off the destructor). */
    std::function<void()> guarded(std::function<void(Sonnery&)> task) const;

    std::shared_ptr<SNEngine> engine_;
    std::shared_ptr<SNRouter> router_;
    std::shared_ptr<SNPlayer> player_;
    std::shared_ptr<SNRecorder> recorder_;
    std::shared_ptr<SNInputMonitor> inputMonitor_;
    std::shared_ptr<SNAudioBus> audiobus_;
    std::shared_ptr<SNInterAppAudio> interAppAudio_;
    std::shared_ptr<SNAudioUnitExt> audioUnitExt_;
    std::function<void(double, std::function<void()>)> scheduleLater_;

    std::atomic<bool> idle_{true};
    std::atomic<bool> idleAllowed_{true};
    std::atomic<bool> resuming_{false};
    std::atomic<bool> idleCheckForced_{false};
    std::atomic<bool> resumePrevented_{false};
    std::atomic<bool> teardownAllowed_{true};
    std::atomic<uint32_t> teardownIntervalAfterIdle_{0};
    std::atomic<uint32_t> teardownTimerId_{0};
    std::atomic<bool> renderingOffline_{false};
    const SNPlayStateBlock noPlayStateBlock_;
    std::vector<std::unique_ptr<const SNPlayStateBlock>> playStateBlocksSet_; // main thread
    std::atomic<const SNPlayStateBlock*> playStateBlock_{&noPlayStateBlock_};

    // Lock order: renderLock_, then hostsLock_ (a wake-up starts the hosts under both). The
    // silence check's decision takes no lock beyond renderLock_, which its cycle holds.
    platform::Semaphore renderLock_{1}; // held for a whole cycle and around idle changes
    std::atomic<bool> renderInProgress_{false};
    /** Wake-ups and forbids counted in steps of kWakeStep; bit kGoingIdle is set by the render
        cycle (holding renderLock_) from the moment its silence check claims the idle until idle_
        is set. The claim is a compare-exchange against the count the check began with, so idling
        is decided and entered in one step against every wake-up and forbid that came meanwhile. */
    std::atomic<uint32_t> wakeCount_{0};
    static constexpr uint32_t kGoingIdle = 1;
    static constexpr uint32_t kWakeStep = 2;
    std::atomic<void (*)(IdleRaceStep)> idleRaceHookForTesting_{nullptr};
    uint8_t idleCheckCounter_ = 0; // render cycle only
    /** A live input that sounded woke the engine; the next silence check is skipped. */
    std::atomic<bool> wokenByInput_{false};
    std::atomic<bool> resumeInProgress_{false};
    std::atomic<int32_t> resumeGeneration_{0};

    std::mutex hostsLock_;                    // orders the hosts' start and stop
    std::atomic<uint32_t> hostGeneration_{0}; // bumped by every wake-up, under hostsLock_
    std::atomic<int> noticesInFlight_{0}; // idle and wake notices queued from the render cycle
    std::atomic<bool> wakeQueued_{false};
    platform::DispatchQueue& defaultQueue_;
    std::shared_ptr<Lifeline> lifeline_;
};

} // namespace tonaro
