#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/Sync.h"

namespace platform {
class DispatchQueue;
}

namespace tonaro {

class SNBus;
class SNRenderGate;
class SNSoundCache;
class SNSource;

/** The engine's voice manager: up to 256 playing voices, rendered once per cycle oldest
    first; new voices and removals arrive from other threads through two queues and take
    effect in the next cycle. It holds the polyphony limit, finds and stops voices by track,
    instrument, note and key, and keeps the caches of streamed voices filled on the queue
    "soundCacheQueue", where it also prepares the next passes of sustain loops.
    Voices and caches that leave on the audio thread are freed on that queue. The voices'
    blocks run inside one pass of the player's render gate, so that a voice's bus changes
    hands without a lock per block.
    Locks: sourcesToAddLock before sourcesLock before cachesLock; sourcesToRemoveLock before
    sourcesLock; no thread waits for either queue lock while holding sourcesLock. */
class SNPlayer {
public:
    static constexpr uint16_t kMaxSources = 256;
    /** Stop urgencies, also the values of polyphonyEnforcement. */
    static constexpr int kUrgencyRelease = 0;     // the voice's own release time
    static constexpr int kUrgencyFastRelease = 1; // a release of 0.01 s
    static constexpr int kUrgencyRemove = 2;      // gone at once, no release

    /** `idle` is the engine's idle flag, read directly; without one the engine counts as idle. */
    explicit SNPlayer(const std::atomic<bool>* idle = nullptr);
    virtual ~SNPlayer();
    SNPlayer(const SNPlayer&) = delete;
    SNPlayer& operator=(const SNPlayer&) = delete;

    // Settings

    /** Hz; default 44100. */
    float sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    /** A change goes to the synth of every playing synth voice. */
    virtual void setSampleRate(float rate);
    /** Ignored below 0 or above 1000 bpm; else passed to every playing synth. */
    virtual void setTempo(float tempo);
    /** Ignored below 0; else passed to every playing synth. */
    virtual void setBeat(double beat);
    /** Copied into every added voice; default true. */
    bool syncCheckEnabled() const { return syncCheckEnabled_.load(std::memory_order_relaxed); }
    void setSyncCheckEnabled(bool v) { syncCheckEnabled_.store(v, std::memory_order_relaxed); }
    /** Drop sound voices whose release overran; default true. */
    bool hangingSourceCheckEnabled() const {
        return hangingSourceCheckEnabled_.load(std::memory_order_relaxed);
    }
    void setHangingSourceCheckEnabled(bool v) {
        hangingSourceCheckEnabled_.store(v, std::memory_order_relaxed);
    }
    /** Voice limit 2..256; default 128. */
    uint16_t polyphony() const { return polyphony_.load(std::memory_order_relaxed); }
    /** Limited to 256; values below 3 become 2. */
    void setPolyphony(unsigned polyphony);
    /** How excess voices are stopped: an urgency; default kUrgencyFastRelease. */
    int32_t polyphonyEnforcement() const { return polyphonyEnforcement_.load(std::memory_order_relaxed); }
    void setPolyphonyEnforcement(int32_t urgency) {
        polyphonyEnforcement_.store(urgency, std::memory_order_relaxed);
    }
    /** Over the limit the oldest voices are stopped first (else the newest); default true. */
    bool prioritizeNewSources() const { return prioritizeNewSources_.load(std::memory_order_relaxed); }
    void setPrioritizeNewSources(bool v) { prioritizeNewSources_.store(v, std::memory_order_relaxed); }
    /** Caches fill on "soundCacheQueue" (default) or, when off, on the rendering thread. */
    bool backgroundCaching() const { return backgroundCaching_.load(std::memory_order_relaxed); }
    void setBackgroundCaching(bool v) { backgroundCaching_.store(v, std::memory_order_relaxed); }
    /** Tests: returns once every task the audio thread queued has run. */
    void waitForQueuedTasksForTesting() const { waitForQueuedTasks(); }
    /** Tests: no voice plays or waits to start or stop, and every voice and cache the audio
        thread let go of has been freed (the freeing pass after it included). */
    bool allVoicesFreedForTesting() const;

    // Adding and removing voices (any thread but the audio thread)

    /** The voice starts in the next cycle; ignored for nullptr, for a voice already in the
        player and when 256 voices wait. Wakes the engine. */
    void addSource(std::shared_ptr<SNSource> source);
    /** The voice stops in the next cycle; wakes an idle engine. */
    void removeSource(const std::shared_ptr<SNSource>& source);
    /** Drops every waiting and playing voice, or with keepSynthVoices only those without a
        synth. Callers stop or idle the engine first. */
    virtual void removeAllSources(bool keepSynthVoices);
    /** Every voice on the bus loses it: a sound voice ends, a synth voice renders nothing.
        Returns once no voice renders into the bus. */
    virtual void removeBus(SNBus* bus);

    // Queries

    /** Audio thread. No voice waits to start and every playing voice is silent (a sound
        voice never is). */
    virtual bool isSilent();
    uint16_t getNumPlayingSources() const;
    /** Playing voices, counting every sounding voice of a synth. */
    uint16_t getCurrentPolyphony() const;
    /** Position among the playing voices, or -1. */
    int32_t getIndexOfSource(const SNSource* source) const;
    /** A playing or waiting voice passes the filter (-1 matches any value; a note id of
        INT32_MAX any non-zero note id). */
    bool isSourcePlayingWithTrackId(int32_t trackId, int32_t instrId, int32_t noteId, int32_t key) const;
    /** sourceIds of the playing and waiting voices passing the filter; empty when none. */
    std::set<uint32_t> getSourceIdsForTrackId(int32_t trackId, int32_t noteId, int32_t key) const;

    // Changing playing voices

    void setPitchbend(double value, int32_t trackId, int32_t noteId);
    /** Moves the voices of a track (-1 any) to `gain` within about 1 ms: note id -1 sets
        their track gain, another note id the event gain of that note's voices. */
    void changeTrack(int32_t trackId, int32_t noteId, float gain);

    // Stopping voices

    /** Stops the voices passing the filter (-1 any; INT32_MAX any non-zero value);
        answers whether any matched. */
    bool stopSourcesWithTrackId(int32_t trackId, int32_t instrId, int32_t noteId, int32_t key, int urgency);
    /** Removes the instrument's voices (-1 all) and waits up to `waitSeconds`, checking every
        5 ms; answers whether none is left. */
    bool stopSourcesWithInstrId(int32_t instrId, float waitSeconds);
    /** Answers whether a playing or waiting voice has the id. */
    bool stopSourceWithId(uint32_t sourceId, int urgency);
    /** A synth voice releases all its sounds; a sound voice releases or is removed. */
    void stopSource(const std::shared_ptr<SNSource>& source, int urgency);
    /** Every playing synth releases all its sounds. */
    virtual void silenceAllSynths();

    // Audio thread

    /** Audio thread. Sheds voices after an overloaded block. */
    virtual void cpuPanic();
    /** Audio thread. Starts and removes queued voices and mixes every playing voice into
        its bus; allocates and frees nothing. */
    virtual void render(uint32_t frames);

protected:
    /** Called by the lookups between the waiting and the playing voices, no lock held: where a
        render pass may move a voice from the one list to the other. A seam for tests. */
    virtual void betweenVoiceLists() const {}

private:
    using SourceList = std::array<std::shared_ptr<SNSource>, kMaxSources>;
    struct QueuedTask;

    // Render pass (audio thread)
    void removeSourcesInQueue();
    bool addSourcesToQueue();
    void renderSources(uint32_t frames);
    void startNextSustainPass(uint16_t index);
    void enforcePolyphony();
    void removeOverdueSourcesLocked();
    void stopExcessSourcesLocked();
    int32_t findExcessSourceLocked(uint8_t priority, int urgency,
                                   const std::array<bool, kMaxSources>& stopped) const;
    std::shared_ptr<SNSource> takeOutLocked(uint16_t index);
    void releaseSource(std::shared_ptr<SNSource>&& source);
    void addCacheOf(const SNSource& source);
    void removeCache(const SNSoundCache* cache);
    void processRemoveQueueLocked();
    /** Hands an object over to "soundCacheQueue" to be freed there. */
    void retire(std::shared_ptr<void>&& object);

    // "soundCacheQueue"
    bool post(void (SNPlayer::*task)());
    void scheduleCacheThread();
    void cacheThread();
    /** Fills one page; a cache whose file fails stops filling and plays out silence. */
    static bool fillCacheSafely(SNSoundCache& cache);
    bool cacheThreadMayRun();
    double nextCachePassDelay(bool someAlmostEmpty, bool allFull, bool cachesAdded, double elapsed) const;
    void scheduleHousekeeping();
    void housekeeping();
    void freeRetiredObjects();
    /** A pass of the freeing chain: frees what was retired, then again after a period
        while objects keep coming. */
    void freeRetired();
    void prepareSustainPasses();
    /** A new next pass of the source's sustain loop, ready to render blocks of `frames`. */
    static std::shared_ptr<SNSource> newSustainPass(SNSource& source, uint32_t frames);

    void waitForQueuedTasks() const;
    void wakeEngine();
    bool engineIdle() const { return !idle_ || idle_->load(std::memory_order_acquire); }
    bool containsLocked(const SNSource* source) const;
    /** Visits the waiting voices, then the playing ones, each list under its lock, until `visit`
        answers true; whether it did. In that order no voice is missed on its way from the one
        list to the other (a render pass moves it meanwhile). */
    template <typename Visit> bool anyVoice(Visit&& visit) const;

    const std::atomic<bool>* idle_;
    std::atomic<float> sampleRate_{44100.0f};
    std::atomic<bool> syncCheckEnabled_{true};
    std::atomic<bool> hangingSourceCheckEnabled_{true};
    std::atomic<uint16_t> polyphony_{128};
    std::atomic<int32_t> polyphonyEnforcement_{kUrgencyFastRelease};
    std::atomic<bool> prioritizeNewSources_{true};
    std::atomic<bool> backgroundCaching_{true};
    std::atomic<float> prevBufferDuration_{0.005f}; // seconds of the last block
    std::atomic<uint32_t> lastBlockFrames_;         // frames of the last block

    SourceList
        sources_; // oldest first; changed on the audio thread (and by removeAllSources, holding the render gate) under sourcesLock_
    std::atomic<uint16_t> sourcesCount_{0};
    mutable platform::Semaphore sourcesLock_{1};
    uint8_t overdueCheckStride_ = 0; // enforcePolyphony calls since the overdue check, under sourcesLock_
    SourceList sourcesToAdd_; // guarded by sourcesToAddLock_
    std::atomic<uint16_t> sourcesToAddCount_{0};
    mutable platform::Semaphore sourcesToAddLock_{1};
    SourceList sourcesToRemove_; // guarded by sourcesToRemoveLock_
    std::atomic<uint16_t> sourcesToRemoveCount_{0};
    platform::Semaphore sourcesToRemoveLock_{1};

    std::vector<std::shared_ptr<SNSoundCache>> caches_;     // guarded by cachesLock_; fixed capacity
    std::vector<std::shared_ptr<SNSoundCache>> cachesCopy_; // the filler's working copy
    platform::Semaphore cachesLock_{1};
    std::atomic<bool> cacheThreadRunning_{false};

    std::vector<std::shared_ptr<void>> retired_;           // guarded by handoverLock_; fixed capacity
    std::vector<std::shared_ptr<SNSource>> pendingPasses_; // voices waiting for their next loop pass; same
    platform::Semaphore handoverLock_{1};
    std::vector<std::shared_ptr<void>> retiredScratch_; // queue side
    /** A loop pass made on the queue that has not started; `predecessor` holds it. */
    struct PreparedPass {
        std::weak_ptr<SNSource> pass;
        const SNSource* predecessor; // compared only
    };
    std::vector<PreparedPass> preparedPasses_;              // queue side
    std::vector<std::shared_ptr<SNSource>> sustainScratch_; // queue side
    std::vector<const SNSource*> playingScratch_;           // queue side
    std::atomic<bool> housekeepingScheduled_{false};
    std::atomic<bool> housekeepingWanted_{false};
    std::atomic<bool> retiredWaiting_{false};      // retired since the last freeing pass
    std::atomic<bool> freeingChainRunning_{false}; // a freeing pass is queued or timed

    std::shared_ptr<SNRenderGate> renderGate_; // open while renderSources runs; shared with the voices
    std::atomic<int> tasksInFlight_{0};        // handed to the queue and not finished
    std::atomic<bool> shuttingDown_{false};
    std::unique_ptr<platform::DispatchQueue> soundCachingQueue_;
};

} // namespace tonaro
