/*
 * Plays voices block by block and hands what ends to a queue for freeing. addSource puts a voice
 * into sourcesToAdd_; render() first empties the remove queue, then moves waiting voices into
 * sources_, enforces the polyphony and renders. Voices and caches that leave during rendering go
 * through retire() to soundCachingQueue_, which frees them, fills sound caches and prepares
 * sustain passes. Where locks nest, sourcesToAddLock_ and sourcesToRemoveLock_ come before
 * sourcesLock_, and cachesLock_ and handoverLock_ after it; another order can deadlock.
 */
#include "Sonnery/Player/SNPlayer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>

#include "Sonnery/Player/SNRenderGate.h"
#include "Sonnery/Player/SNSource.h"
#include "Sonnery/Player/SNSynthTemplate.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSoundCache.h"
#include "platform/Dispatch.h"
#include "platform/HostTime.h"
#include "platform/Thread.h"

namespace tonaro {
namespace {

using platform::SemaphoreGuard;

constexpr int32_t kAny = -1;
constexpr int32_t kAnyNonZero = INT32_MAX;
constexpr uint16_t kMinPolyphony = 2;
constexpr uint16_t kSmallestKeptPolyphony = 3; // values below become kMinPolyphony
constexpr int64_t kRemoveQueueWaitNs = 300;
constexpr float kFastReleaseSeconds = SNSource::kFastReleaseSeconds;
constexpr double kGainChangeSeconds = 0.001;  // attack that moves a voice to a new gain
constexpr float kShortAttackSeconds = 0.001f; // a stopped waiting voice skips an attack this short
constexpr uint8_t kOverdueCheckEvery = 3; // enforcePolyphony calls
constexpr double kStopPollSeconds = 0.005;
constexpr double kMaxFillerPeriod = 0.02;
constexpr double kMinFillerPeriod = 0.001;
constexpr size_t kMaxListedCaches = 2 * SNPlayer::kMaxSources;
constexpr size_t kRetiredCapacity = 4 * SNPlayer::kMaxSources;
// Retired objects are freed by a pass on the queue every this many seconds while they come;
// the audio thread wakes the queue at once only when the list is half full.
constexpr double kFreeingPeriod = 0.01;

// Ticks are scaled in floating point: 24000000 ticks with a timebase of 125/3 give 1e9 ns, thus 1
// s. A time in the future yields 0 instead of the huge value an unsigned difference would wrap to.
double secondsSince(uint64_t hostTime) {
    const uint64_t now = platform::hostTime();
    if (now <= hostTime) return 0.0;
    const platform::Timebase tb = platform::hostTimebase();
    return double(now - hostTime) * tb.numer / tb.denom * 1e-9;
}

// Values are compared in 64 bits, so that a negative filter value such as -2 does not match the
// unsigned id 4294967294. INT32_MAX stands for any non-zero value only with nonZeroWildcard;
// otherwise it is an ordinary id.
bool matches(uint32_t value, int32_t wanted, bool nonZeroWildcard) {
    if (wanted == kAny) return true;
    if (nonZeroWildcard && wanted == kAnyNonZero) return value != 0;
    return int64_t(value) == int64_t(wanted);
}

/** Selects voices by track, instrument, note and key: -1 matches any value, INT32_MAX any
    non-zero note id and, where allowed, any non-zero track, instrument or key. */
struct VoiceFilter {
    int32_t trackId = kAny;
    int32_t instrId = kAny;
    int32_t noteId = kAny;
    int32_t key = kAny;
    bool nonZeroWildcardForAll = false;

    bool passes(const SNSource& s) const {
        return matches(s.trackId(), trackId, nonZeroWildcardForAll) &&
               matches(s.instrId(), instrId, nonZeroWildcardForAll) && matches(s.noteId(), noteId, true) &&
               matches(s.key(), key, nonZeroWildcardForAll);
    }
};

/** Stopping the voice with this urgency would change nothing: it fades out already. */
bool fadesAlready(const SNSource& s, int urgency) {
    if (s.synth() || !s.releasing()) return false;
    return urgency == SNPlayer::kUrgencyRelease || s.releaseDuration() <= kFastReleaseSeconds;
}

/** A voice no block has taken yet plays its held time and then releases, as a playing one would;
    a short attack (a fade-in against a click) is skipped, so that even a tap sounds. */
void releaseWaitingVoice(SNSource& s, int urgency) {
    // A fast request counts only if it shortens the release; it then also reaches a voice that is
    // releasing already.
    const bool fast = urgency == SNPlayer::kUrgencyFastRelease && s.releaseDuration() > kFastReleaseSeconds;
    if (!fast && s.releasing()) return; // it fades out from its first block already
    if (s.attackDuration() <= kShortAttackSeconds) {
        s.setCurrentGain(s.maxGain());
        s.setAttacking(false);
    }
    s.releaseAfterHeldTime(fast);
}

} // namespace

/** A task handed to "soundCacheQueue" without allocating; counted until it has run. */
struct SNPlayer::QueuedTask {
    SNPlayer* player;
    void (SNPlayer::*task)();
    // The count goes down even when the shutdown skips the task; otherwise waitForQueuedTasks
    // would never return. No access to the player may follow the subtraction.
    void operator()() const {
        if (!player->shuttingDown_.load(std::memory_order_acquire)) (player->*task)();
        player->tasksInFlight_.fetch_sub(1, std::memory_order_release); // the player may go now
    }
};

SNPlayer::SNPlayer(const std::atomic<bool>* idle)
    : idle_(idle), lastBlockFrames_(uint32_t(std::ceil(0.005f * 44100.0f))),
      renderGate_(std::make_shared<SNRenderGate>()),
      soundCachingQueue_(std::make_unique<platform::DispatchQueue>("soundCacheQueue")) {
    // caches_, retired_ and pendingPasses_ are filled on the audio thread and only up to their
    // capacity, so these reserves are what keeps a push from allocating there. retired_ and
    // retiredScratch_ need the same size because they are swapped.
    caches_.reserve(kMaxListedCaches);
    cachesCopy_.reserve(kMaxListedCaches);
    retired_.reserve(kRetiredCapacity);
    retiredScratch_.reserve(kRetiredCapacity);
    pendingPasses_.reserve(kMaxSources);
    sustainScratch_.reserve(3 * kMaxSources);
    playingScratch_.reserve(kMaxSources);
}

SNPlayer::~SNPlayer() {
    shuttingDown_.store(true, std::memory_order_release);
    waitForQueuedTasks();
    SNPlayer::removeAllSources(false);
    {
        SemaphoreGuard guard(handoverLock_);
        retired_.clear();
        pendingPasses_.clear();
    }
    {
        SemaphoreGuard guard(cachesLock_);
        caches_.clear();
    }
    // Emptying the lists above retires objects, which can post a task once more; its count has to
    // reach zero before the members go.
    waitForQueuedTasks();
    // A pass running now ends by queueing its next through soundCachingQueue_: it finishes
    // while the queue is still there. What is queued after it returns at once.
    soundCachingQueue_->sync([] {});
    soundCachingQueue_.reset();
}

void SNPlayer::waitForQueuedTasks() const {
    while (tasksInFlight_.load(std::memory_order_acquire) != 0)
        platform::Thread::sleepFor(0.0005);
}

bool SNPlayer::allVoicesFreedForTesting() const {
    // The remove queue empties after its voices are retired.
    if (sourcesToRemoveCount_.load(std::memory_order_acquire) != 0 ||
        sourcesToAddCount_.load(std::memory_order_acquire) != 0 ||
        sourcesCount_.load(std::memory_order_acquire) != 0)
        return false;
    renderGate_->waitForPassInProgress(); // a voice that pass let go of is retired by its end
    return tasksInFlight_.load(std::memory_order_acquire) == 0 &&
           !freeingChainRunning_.load(std::memory_order_acquire);
}

// Settings

void SNPlayer::setSampleRate(float rate) {
    if (rate == sampleRate()) return;
    sampleRate_.store(rate, std::memory_order_relaxed);
    SemaphoreGuard guard(sourcesLock_);
    for (uint16_t i = 0; i < sourcesCount_; ++i)
        if (const auto& synth = sources_[i]->synth()) synth->setSampleRate(rate);
}

void SNPlayer::setTempo(float tempo) {
    if (tempo < 0 || tempo > 1000) return;
    SemaphoreGuard guard(sourcesLock_);
    for (uint16_t i = 0; i < sourcesCount_; ++i)
        if (const auto& synth = sources_[i]->synth()) synth->setTempo(tempo);
}

void SNPlayer::setBeat(double beat) {
    if (beat < 0) return;
    SemaphoreGuard guard(sourcesLock_);
    for (uint16_t i = 0; i < sourcesCount_; ++i)
        if (const auto& synth = sources_[i]->synth()) synth->setBeat(beat);
}

void SNPlayer::setPolyphony(unsigned polyphony) {
    // Requests above kMaxSources are cut to it, 0 to 2 become 2, and 3 upward is kept.
    polyphony = std::min<unsigned>(polyphony, kMaxSources);
    if (polyphony < kSmallestKeptPolyphony) polyphony = kMinPolyphony;
    polyphony_.store(uint16_t(polyphony), std::memory_order_relaxed);
}

// Adding and removing

bool SNPlayer::containsLocked(const SNSource* source) const {
    for (uint16_t i = 0; i < sourcesCount_; ++i)
        if (sources_[i].get() == source) return true;
    return false;
}

void SNPlayer::addSource(std::shared_ptr<SNSource> source) {
    if (!source) return;
    {
        SemaphoreGuard guard(sourcesToAddLock_);
        const uint16_t waiting = sourcesToAddCount_.load(std::memory_order_relaxed);
        if (waiting >= kMaxSources) return;
        for (uint16_t i = 0; i < waiting; ++i)
            if (sourcesToAdd_[i] == source) return; // added already
        {
            // sourcesToAddLock_ stays held for this look: a cycle moves voices between the lists
            // under that same lock, so the voice cannot slip from one to the other between the two
            // checks.
            SemaphoreGuard sources(sourcesLock_);
            if (containsLocked(source.get())) return; // plays already
        }
        source->setQueuedTimestamp(platform::hostTime()); // a stop before its first block holds it from here
        source->setSyncCheckEnabled(syncCheckEnabled());
        source->setRemovalRequested(false);
        source->setRenderGate(renderGate_);
        // All set-up happens before the voice is listed, because the next cycle may render it as
        // soon as the lock is free. The last block's length serves as the estimate for the coming
        // one; before the first block it is ceil(0.005 * 44100) = 221 frames.
        source->prepareToRender(lastBlockFrames_.load(std::memory_order_relaxed));
        sourcesToAdd_[waiting] = std::move(source);
        sourcesToAddCount_.store(waiting + 1, std::memory_order_release);
    }
    wakeEngine();
}

void SNPlayer::removeSource(const std::shared_ptr<SNSource>& source) {
    if (!source) return;
    // The flag makes the render pass take the voice out even when the queue is full.
    source->setRemovalRequested(true);
    {
        SemaphoreGuard guard(sourcesToRemoveLock_);
        const uint16_t queued = sourcesToRemoveCount_.load(std::memory_order_relaxed);
        if (queued < kMaxSources) {
            sourcesToRemove_[queued] = source;
            sourcesToRemoveCount_.store(queued + 1, std::memory_order_release);
        }
    }
    if (engineIdle()) wakeEngine();
}

void SNPlayer::wakeEngine() {
    // Only the player that belongs to the root wakes the engine; one that stands alone leaves the
    // root untouched.
    Sonnery* root = Sonnery::instanceIfCreated();
    if (root && &root->player() == this) root->setIdle(false);
}

void SNPlayer::removeAllSources(bool keepSynthVoices) {
    // Declared first and so destroyed last: references collected here are dropped on the calling
    // thread, after the gate and all locks are released.
    std::vector<std::shared_ptr<SNSource>> dropped;
    // The render pass walks the playing list without its lock: no pass runs while it is emptied.
    renderGate_->hold();
    {
        SemaphoreGuard guard(sourcesToAddLock_);
        const uint16_t waiting = sourcesToAddCount_.load(std::memory_order_relaxed);
        uint16_t kept = 0; // a synth voice not yet taken in by a cycle stays as well
        for (uint16_t i = 0; i < waiting; ++i) {
            std::shared_ptr<SNSource> source = std::move(sourcesToAdd_[i]);
            if (keepSynthVoices && source->synth())
                sourcesToAdd_[kept++] = std::move(source);
            else
                dropped.push_back(std::move(source));
        }
        sourcesToAddCount_.store(kept, std::memory_order_release);
    }
    {
        SemaphoreGuard guard(sourcesLock_);
        uint16_t kept = 0;
        const uint16_t count = sourcesCount_.load(std::memory_order_relaxed);
        for (uint16_t i = 0; i < count; ++i) {
            std::shared_ptr<SNSource> source = std::move(sources_[i]);
            if (keepSynthVoices && source->synth()) {
                sources_[kept++] = std::move(source);
                continue;
            }
            removeCache(source->getCache());
            source->releaseCache();
            dropped.push_back(std::move(source));
        }
        sourcesCount_.store(kept, std::memory_order_release);
    }
    renderGate_->release();
    {
        SemaphoreGuard guard(handoverLock_);
        for (auto& source : pendingPasses_)
            dropped.push_back(std::move(source));
        pendingPasses_.clear();
    }
    {
        SemaphoreGuard guard(sourcesToRemoveLock_);
        processRemoveQueueLocked();
    }
}

// Visits waiting voices before playing ones, the direction in which a cycle moves them, so a voice
// moved in between is met twice rather than missed. A visitor that returns true ends the walk; one
// that wants all voices returns false. It runs under a lock and must not call anything that takes
// sourcesToAddLock_ or sourcesLock_.
template <typename Visit> bool SNPlayer::anyVoice(Visit&& visit) const {
    {
        SemaphoreGuard guard(sourcesToAddLock_);
        for (uint16_t i = 0; i < sourcesToAddCount_; ++i)
            if (visit(*sourcesToAdd_[i])) return true;
    }
    betweenVoiceLists();
    // No wait under the lock: the render pass takes it to take out ended voices.
    SemaphoreGuard guard(sourcesLock_);
    for (uint16_t i = 0; i < sourcesCount_; ++i)
        if (visit(*sources_[i])) return true;
    return false;
}

void SNPlayer::removeBus(SNBus* bus) {
    if (!bus) return;
    std::shared_ptr<SNBus> held; // the bus, until no pass renders into it
    anyVoice([&](SNSource& source) {
        if (source.isOnBus(bus))
            if (std::shared_ptr<SNBus> old = source.exchangeBus(nullptr)) held = std::move(old);
        return false;
    });
    // A pass under way may have fetched the bus before the exchange; after this wait `held` can
    // drop what may be the last reference on this thread.
    renderGate_->waitForPassInProgress();
}

// Queries

bool SNPlayer::isSilent() {
    if (sourcesToAddCount_.load(std::memory_order_acquire) != 0) return false;
    // Counted as a render pass, which keeps removeAllSources from emptying the list during the
    // walk. While the gate is held the player is reported as not silent.
    SNRenderGate::Pass pass(*renderGate_);
    if (!renderGate_->open()) return false;
    for (uint16_t i = 0; i < sourcesCount_; ++i)
        if (!sources_[i]->isSilent()) return false;
    return true;
}

uint16_t SNPlayer::getNumPlayingSources() const {
    return sourcesCount_.load(std::memory_order_acquire);
}

uint16_t SNPlayer::getCurrentPolyphony() const {
    SemaphoreGuard guard(sourcesLock_);
    // Each synth adds its own sounds in place of the 1 it counts as a voice: 3 voices, one of them
    // a synth with 5 sounds, make 3 + 5 - 1 = 7, and a synth without sounds adds nothing.
    int count = sourcesCount_;
    for (uint16_t i = 0; i < sourcesCount_; ++i)
        if (const auto& synth = sources_[i]->synth()) count += int(synth->getCurrentPolyphony()) - 1;
    return uint16_t(std::max(count, 0));
}

int32_t SNPlayer::getIndexOfSource(const SNSource* source) const {
    SemaphoreGuard guard(sourcesLock_);
    for (uint16_t i = 0; i < sourcesCount_; ++i)
        if (sources_[i].get() == source) return i;
    return -1;
}

bool SNPlayer::isSourcePlayingWithTrackId(int32_t trackId, int32_t instrId, int32_t noteId,
                                          int32_t key) const {
    if (engineIdle() && sourcesCount_.load(std::memory_order_acquire) == 0) return false;
    // Here INT32_MAX is a wildcard for the note id alone; stopSourcesWithTrackId switches it on
    // for track, instrument and key as well.
    const VoiceFilter filter{trackId, instrId, noteId, key};
    return anyVoice([&](const SNSource& source) { return filter.passes(source); });
}

std::set<uint32_t> SNPlayer::getSourceIdsForTrackId(int32_t trackId, int32_t noteId, int32_t key) const {
    std::set<uint32_t> ids;
    if (engineIdle() && sourcesCount_.load(std::memory_order_acquire) == 0) return ids;
    const VoiceFilter filter{trackId, kAny, noteId, key};
    anyVoice([&](const SNSource& source) {
        if (filter.passes(source)) ids.insert(source.sourceId());
        return false;
    });
    return ids;
}

// Changing playing voices

void SNPlayer::setPitchbend(double value, int32_t trackId, int32_t noteId) {
    const VoiceFilter filter{trackId, kAny, noteId, kAny};
    anyVoice([&](SNSource& source) {
        if (filter.passes(source)) source.setPitchbend(float(value));
        return false;
    });
}

void SNPlayer::changeTrack(int32_t trackId, int32_t noteId, float gain) {
    gain = std::max(gain, 0.0f);
    SemaphoreGuard guard(sourcesLock_);
    for (uint16_t i = 0; i < sourcesCount_; ++i) {
        SNSource& s = *sources_[i];
        if (!matches(s.trackId(), trackId, false)) continue;
        // A note of -1 changes the gain of the whole track, any other value that of the matching
        // notes. Both factors are kept, so a track gain of 0.5 and an event gain of 0.8 give a
        // maximum of 0.4. The voice moves to the new level through a 1 ms attack instead of a
        // jump.
        if (noteId == kAny)
            s.setTrackGain(gain);
        else if (matches(s.noteId(), noteId, false))
            s.setEventGain(gain);
        else
            continue;
        s.setMaxGain(s.trackGain() * s.eventGain());
        s.setAttackDuration(float(kGainChangeSeconds));
        s.setAttacking(true);
    }
}

// Stopping

void SNPlayer::stopSource(const std::shared_ptr<SNSource>& source, int urgency) {
    if (!source) return;
    SNSource& s = *source;
    // A synth stays in the list whatever the urgency; only its sounds are released.
    if (s.synth()) {
        s.synth()->releaseAllSounds();
        return;
    }
    // A voice whose release is no longer than the fast one gains nothing from it. Lowering the
    // urgency lets the check for an ongoing release return, so that its fade is not started again.
    if (urgency == kUrgencyFastRelease && s.releaseDuration() <= kFastReleaseSeconds)
        urgency = kUrgencyRelease;
    // removeSource takes sourcesToRemoveLock_, which processRemoveQueueLocked holds while it takes
    // sourcesLock_. A caller that holds sourcesLock_ must therefore not come here with
    // kUrgencyRemove for a voice that is no synth.
    if (urgency == kUrgencyRemove) {
        removeSource(source);
        return;
    }
    if (urgency != kUrgencyFastRelease) urgency = kUrgencyRelease;
    if (urgency == kUrgencyRelease && s.releasing()) return;
    s.releaseFromCurrentGain(urgency == kUrgencyFastRelease);
}

bool SNPlayer::stopSourcesWithTrackId(int32_t trackId, int32_t instrId, int32_t noteId, int32_t key,
                                      int urgency) {
    const VoiceFilter filter{trackId, instrId, noteId, key, true};
    bool matched = false;
    std::vector<std::shared_ptr<SNSource>> dropped;
    {
        SemaphoreGuard guard(sourcesToAddLock_);
        uint16_t kept = 0;
        const uint16_t waiting = sourcesToAddCount_.load(std::memory_order_relaxed);
        for (uint16_t i = 0; i < waiting; ++i) {
            std::shared_ptr<SNSource> s = std::move(sourcesToAdd_[i]);
            if (!s->synth() && filter.passes(*s)) {
                matched = true;
                if (urgency == kUrgencyRemove) {
                    dropped.push_back(std::move(s));
                    continue;
                }
                releaseWaitingVoice(*s, urgency);
            }
            sourcesToAdd_[kept++] = std::move(s);
        }
        sourcesToAddCount_.store(kept, std::memory_order_release);
    }
    // Playing voices to remove are collected and queued after sourcesLock_ is free, which keeps
    // the lock order.
    std::vector<std::shared_ptr<SNSource>> removals;
    {
        SemaphoreGuard guard(sourcesLock_);
        for (uint16_t i = 0; i < sourcesCount_; ++i) {
            const auto& s = sources_[i];
            if (!filter.passes(*s)) continue;
            matched = true;
            if (s->synth() || urgency != kUrgencyRemove)
                stopSource(s, urgency);
            else
                removals.push_back(s);
        }
    }
    for (const auto& s : removals)
        removeSource(s);
    return matched;
}

// Asks once for removal and then checks every 5 ms whether a matching voice is left; false means
// the time ran out first. Playing voices leave in a render cycle, so a call from the audio thread
// would block the very thing it waits for. With a wait of 0 there is a single check.
bool SNPlayer::stopSourcesWithInstrId(int32_t instrId, float waitSeconds) {
    stopSourcesWithTrackId(kAny, instrId, kAny, kAny, kUrgencyRemove);
    const double start = platform::monotonicSeconds();
    for (;;) {
        if (!isSourcePlayingWithTrackId(kAny, instrId, kAny, kAny)) return true;
        if (platform::monotonicSeconds() - start >= waitSeconds) return false;
        platform::Thread::sleepFor(kStopPollSeconds);
    }
}

bool SNPlayer::stopSourceWithId(uint32_t sourceId, int urgency) {
    // The waiting voices first, as anyVoice looks: a render pass may move the voice meanwhile.
    std::shared_ptr<SNSource> dropped; // let go of after the lock
    {
        SemaphoreGuard guard(sourcesToAddLock_);
        const uint16_t waiting = sourcesToAddCount_.load(std::memory_order_relaxed);
        for (uint16_t i = 0; i < waiting; ++i) {
            SNSource& s = *sourcesToAdd_[i];
            if (s.synth() || s.sourceId() != sourceId) continue;
            if (urgency != kUrgencyRemove) {
                releaseWaitingVoice(s, urgency);
            } else {
                dropped = std::move(sourcesToAdd_[i]);
                std::move(sourcesToAdd_.begin() + i + 1, sourcesToAdd_.begin() + waiting,
                          sourcesToAdd_.begin() + i);
                sourcesToAddCount_.store(waiting - 1, std::memory_order_release);
            }
            return true;
        }
    }
    betweenVoiceLists();
    // The copied pointer keeps the voice alive once the lock is free, even when a render pass
    // takes it out before it is stopped here.
    std::shared_ptr<SNSource> playing;
    {
        SemaphoreGuard guard(sourcesLock_);
        for (uint16_t i = 0; i < sourcesCount_ && !playing; ++i)
            if (sources_[i]->sourceId() == sourceId) playing = sources_[i];
    }
    if (!playing) return false;
    if (!playing->synth() && urgency == kUrgencyRemove)
        removeSource(playing);
    else
        stopSource(playing, urgency);
    return true;
}

void SNPlayer::silenceAllSynths() {
    SemaphoreGuard guard(sourcesLock_);
    for (uint16_t i = 0; i < sourcesCount_; ++i)
        if (const auto& synth = sources_[i]->synth()) synth->releaseAllSounds();
}

// Render pass

void SNPlayer::cpuPanic() {
    enforcePolyphony();
}

void SNPlayer::render(uint32_t frames) {
    if (frames == 0) return;
    prevBufferDuration_.store(float(frames) / sampleRate(), std::memory_order_relaxed);
    lastBlockFrames_.store(frames, std::memory_order_relaxed);
    // Removals come first to make room for the waiting voices, which are taken in before rendering
    // and so sound in this very block.
    if (sourcesToRemoveCount_.load(std::memory_order_acquire) != 0) removeSourcesInQueue();
    addSourcesToQueue();
    renderSources(frames);
    if (housekeepingWanted_.load(std::memory_order_acquire) &&
        !housekeepingScheduled_.load(std::memory_order_acquire))
        scheduleHousekeeping(); // an earlier hand-over found the ring full
}

void SNPlayer::removeSourcesInQueue() {
    // The audio thread gives up after kRemoveQueueWaitNs. Nothing is lost: the queue stays for the
    // next cycle, and renderSources takes flagged voices out of the playing list by itself.
    if (!sourcesToRemoveLock_.wait(kRemoveQueueWaitNs)) return; // next cycle
    processRemoveQueueLocked();
    sourcesToRemoveLock_.signal();
}

// The caller holds sourcesToRemoveLock_. A voice no longer in sources_ is only let go of; one
// still waiting to be added keeps its removal flag and is taken out by the pass that first meets
// it.
void SNPlayer::processRemoveQueueLocked() {
    const uint16_t queued = sourcesToRemoveCount_.load(std::memory_order_relaxed);
    for (uint16_t i = 0; i < queued; ++i) {
        std::shared_ptr<SNSource> source = std::move(sourcesToRemove_[i]);
        std::shared_ptr<SNSource> taken;
        {
            SemaphoreGuard guard(sourcesLock_);
            for (uint16_t j = 0; j < sourcesCount_; ++j)
                if (sources_[j] == source) {
                    taken = takeOutLocked(j);
                    break;
                }
        }
        if (taken) releaseSource(std::move(taken));
        // The queue's own reference may be the last one, so it is retired as well and not dropped
        // on the audio thread.
        retire(std::move(source));
    }
    sourcesToRemoveCount_.store(0, std::memory_order_release);
}

bool SNPlayer::addSourcesToQueue() {
    // Most blocks start nothing: the queue's lock is taken only when voices wait.
    if (sourcesToAddCount_.load(std::memory_order_acquire) == 0) return false;
    bool sustainPassWanted = false;
    {
        SemaphoreGuard guard(sourcesToAddLock_);
        const uint16_t waiting = sourcesToAddCount_.load(std::memory_order_relaxed);
        if (waiting == 0) return false;
        for (uint16_t i = 0; i < waiting; ++i) {
            std::shared_ptr<SNSource> source = std::move(sourcesToAdd_[i]);
            SNSource* added = nullptr;
            {
                SemaphoreGuard sources(sourcesLock_);
                const uint16_t count = sourcesCount_.load(std::memory_order_relaxed);
                if (count < kMaxSources) {
                    added = source.get();
                    sources_[count] = std::move(source);
                    sourcesCount_.store(count + 1, std::memory_order_release);
                }
            }
            if (!added) {
                retire(std::move(source)); // 256 voices play already
                continue;
            }
            if (added->requiresCacheFilling()) addCacheOf(*added);
            if (added->needsNextSustainPass()) sustainPassWanted = true;
        }
        sourcesToAddCount_.store(0, std::memory_order_release);
    }
    // Runs once for the whole batch, after the waiting voices have joined: ten started together
    // are weighed against each other and not one by one.
    enforcePolyphony();
    scheduleCacheThread();
    if (sustainPassWanted) scheduleHousekeeping(); // prepares the coming passes of sustain loops
    return true;
}

void SNPlayer::renderSources(uint32_t frames) {
    SNRenderGate::Pass pass(*renderGate_);
    if (!renderGate_->open()) return; // the list is being emptied: this block plays none of it
    // The pass reads the list without sourcesLock_ and takes the lock only to change the list. `i`
    // moves on only past a voice that stays, since takeOutLocked shifts the next one into its
    // place.
    for (uint16_t i = 0; i < sourcesCount_.load(std::memory_order_relaxed);) {
        SNSource& source = *sources_[i];
        bool alive = false;
        if (!source.removalRequested()) {
            // Rendering offline outruns the queue that prepares passes ahead: the pass is made here.
            if (!backgroundCaching() && source.needsNextSustainPass())
                if (auto now = source.offerNextSustainPass(newSustainPass(source, frames))) addSource(std::move(now));
            alive = source.renderInPass(frames);
            // Handled before a voice that just ended is taken out, because startNextSustainPass
            // finds it by its index.
            if (source.requireSustain()) {
                source.setRequireSustain(false);
                startNextSustainPass(i);
            }
        }
        if (!alive) {
            std::shared_ptr<SNSource> ended;
            {
                SemaphoreGuard guard(sourcesLock_);
                ended = takeOutLocked(i);
            }
            releaseSource(std::move(ended));
            continue;
        }
        // With background caching off no filler runs, so the cache is topped up right after each
        // block for the next one.
        if (!backgroundCaching())
            if (SNSoundCache* cache = source.getCache()) fillCacheSafely(*cache);
        ++i;
    }
}

void SNPlayer::startNextSustainPass(uint16_t index) {
    SNSource& source = *sources_[index];
    if (std::shared_ptr<SNSource> next = source.takeNextSustainPass()) {
        SemaphoreGuard guard(sourcesToAddLock_);
        const uint16_t waiting = sourcesToAddCount_.load(std::memory_order_relaxed);
        // Queued directly, since newSustainPass has prepared the voice. This cycle has taken in
        // its waiting voices already, so the new one starts with the next block; with a full queue
        // it is let go through retire.
        if (waiting < kMaxSources) {
            sourcesToAdd_[waiting] = std::move(next);
            sourcesToAddCount_.store(waiting + 1, std::memory_order_release);
        } else {
            retire(std::move(next));
        }
        return;
    }
    if (!source.needsNextSustainPass()) return;
    // Not prepared yet: the queue adds it as soon as it is.
    {
        SemaphoreGuard guard(handoverLock_);
        // The reference keeps an ending voice alive until the queue has made its successor. At
        // capacity it is left out, so that the vector does not grow on the audio thread.
        if (pendingPasses_.size() < pendingPasses_.capacity()) pendingPasses_.push_back(sources_[index]);
    }
    scheduleHousekeeping();
}

// The caller holds sourcesLock_. The gap is closed by shifting, not by a swap with the last voice:
// taking B out of A, B, C, D leaves A, C, D. findExcessSourceLocked relies on this order from
// oldest to newest.
std::shared_ptr<SNSource> SNPlayer::takeOutLocked(uint16_t index) {
    const uint16_t count = sourcesCount_.load(std::memory_order_relaxed);
    std::shared_ptr<SNSource> source = std::move(sources_[index]);
    std::move(sources_.begin() + index + 1, sources_.begin() + count, sources_.begin() + index);
    sourcesCount_.store(count - 1, std::memory_order_release);
    return source;
}

void SNPlayer::releaseSource(std::shared_ptr<SNSource>&& source) {
    if (!source) return;
    removeCache(source->getCache());
    source->releaseCache();
    retire(std::move(source));
}

void SNPlayer::addCacheOf(const SNSource& source) {
    SNSoundCache* cache = source.getCache();
    if (!cache) return;
    std::shared_ptr<SNSoundCache> held = cache->weak_from_this().lock();
    if (!held) return;
    {
        SemaphoreGuard guard(cachesLock_);
        const bool listed =
            std::any_of(caches_.begin(), caches_.end(), [cache](const auto& c) { return c.get() == cache; });
        if (!listed && caches_.size() < caches_.capacity()) caches_.push_back(std::move(held));
    }
    retire(std::move(held)); // nothing when listed here
}

void SNPlayer::removeCache(const SNSoundCache* cache) {
    if (!cache) return;
    std::shared_ptr<SNSoundCache> removed;
    {
        SemaphoreGuard guard(cachesLock_);
        const auto it =
            std::find_if(caches_.begin(), caches_.end(), [cache](const auto& c) { return c.get() == cache; });
        if (it == caches_.end()) return;
        removed = std::move(*it);
        caches_.erase(it);
    }
    retire(std::move(removed));
}

void SNPlayer::retire(std::shared_ptr<void>&& object) {
    if (!object) return;
    bool halfFull;
    {
        SemaphoreGuard guard(handoverLock_);
        if (retired_.size() < retired_.capacity()) retired_.push_back(std::move(object));
        halfFull = retired_.size() >= retired_.capacity() / 2;
    }
    object.reset(); // only when the list was full
    // Two ways lead to the queue. A half-full list asks for housekeeping at once. Below that a
    // single chain of freeRetired passes picks the objects up; later ones find it running and post
    // nothing, so a burst of ending voices costs one hand-over.
    if (halfFull) {
        scheduleHousekeeping();
        return;
    }
    // Raised before the chain is examined, while freeRetired gives up the chain first and reads
    // this flag afterwards, so that an object arriving as the chain ends is not left lying.
    retiredWaiting_.store(true, std::memory_order_release);
    if (freeingChainRunning_.exchange(true, std::memory_order_acq_rel) || post(&SNPlayer::freeRetired))
        return;
    freeingChainRunning_.store(false, std::memory_order_release);
    scheduleHousekeeping(); // the hand-over ring is full: the render pass asks again
}

// Polyphony

void SNPlayer::enforcePolyphony() {
    SemaphoreGuard guard(sourcesLock_);
    if (hangingSourceCheckEnabled()) {
        const bool due = overdueCheckStride_ + 1 >= kOverdueCheckEvery;
        overdueCheckStride_ = due ? 0 : overdueCheckStride_ + 1;
        if (due) removeOverdueSourcesLocked();
    }
    if (sourcesCount_ > polyphony()) stopExcessSourcesLocked();
}

void SNPlayer::removeOverdueSourcesLocked() {
    for (uint16_t i = 0; i < sourcesCount_;) {
        const SNSource& s = *sources_[i];
        // A voice that no block has rendered yet starts its release with its first.
        if (!s.synth() && s.releasing() && !s.awaitingFirstBlock() &&
            secondsSince(s.releaseTimestamp()) > s.releaseDuration()) {
            releaseSource(takeOutLocked(i)); // the next voice moves into place i
            continue;
        }
        ++i;
    }
}

void SNPlayer::stopExcessSourcesLocked() {
    const int urgency = polyphonyEnforcement();
    const int limit = polyphony();
    uint8_t highest = 0;
    for (uint16_t i = 0; i < sourcesCount_; ++i)
        highest = std::max(highest, sources_[i]->priority());
    // Voices fading out already, or stopped in this pass, are on their way: they neither
    // count against the limit nor are picked again.
    std::array<bool, kMaxSources> stopped{};
    auto excess = [&] {
        int count = sourcesCount_;
        if (urgency != kUrgencyRemove)
            for (uint16_t i = 0; i < sourcesCount_; ++i)
                if (stopped[i] || fadesAlready(*sources_[i], urgency)) --count;
        return count - limit;
    };
    // Works upward from the lowest priority and goes on only while there is an excess. With a
    // limit of 32, 35 voices and one of them fading, two must go: if priority 0 offers just one,
    // priority 1 gives the other. The counter is wider than a priority, so that 255 does not wrap
    // round to 0.
    for (unsigned priority = 0; priority <= highest && excess() > 0; ++priority) {
        for (int repeat = excess(); repeat > 0; --repeat) {
            const int32_t index = findExcessSourceLocked(uint8_t(priority), urgency, stopped);
            if (index < 0) break;
            // `stopped` marks places, not voices. That holds because the fading branch leaves the
            // list unshifted, and the removing branch, which shifts it, does not read the marks.
            if (urgency == kUrgencyRemove) {
                releaseSource(takeOutLocked(uint16_t(index)));
            } else {
                stopSource(sources_[index], urgency);
                stopped[index] = true;
            }
        }
    }
}

int32_t SNPlayer::findExcessSourceLocked(uint8_t priority, int urgency,
                                         const std::array<bool, kMaxSources>& stopped) const {
    const int count = sourcesCount_;
    auto eligible = [&](int i) {
        const SNSource& s = *sources_[i];
        if (s.priority() != priority) return false;
        return urgency == kUrgencyRemove || (!stopped[i] && !fadesAlready(s, urgency));
    };
    // The list runs from oldest to newest. When new voices are preferred the search takes the
    // oldest eligible one, otherwise the newest. The loop bounds spare the voice at the other end,
    // so a single voice is never picked.
    if (prioritizeNewSources()) {
        for (int i = 0; i < count - 1; ++i) // never the newest
            if (eligible(i)) return i;
    } else {
        for (int i = count - 1; i > 0; --i) // never the oldest
            if (eligible(i)) return i;
    }
    return -1;
}

// "soundCacheQueue"

bool SNPlayer::post(void (SNPlayer::*task)()) {
    // Counted before the hand-over, since the task may run and count itself off at once. A refused
    // task is taken back, and false tells the caller to clear its own flag.
    tasksInFlight_.fetch_add(1, std::memory_order_acq_rel);
    if (platform::asyncFromRealtime(*soundCachingQueue_, QueuedTask{this, task})) return true;
    tasksInFlight_.fetch_sub(1, std::memory_order_acq_rel);
    return false;
}

void SNPlayer::scheduleCacheThread() {
    if (!cacheThreadMayRun()) return; // the pass would end at once
    if (cacheThreadRunning_.exchange(true, std::memory_order_acq_rel)) return;
    if (!post(&SNPlayer::cacheThread)) cacheThreadRunning_.store(false, std::memory_order_release);
}

bool SNPlayer::cacheThreadMayRun() {
    if (!backgroundCaching() || engineIdle() || shuttingDown_.load(std::memory_order_acquire)) return false;
    SemaphoreGuard guard(cachesLock_);
    return !caches_.empty();
}

void SNPlayer::cacheThread() {
    if (!cacheThreadMayRun()) {
        cacheThreadRunning_.store(false, std::memory_order_release);
        // A cache listed meanwhile restarts the chain unless another pass took it up.
        if (!cacheThreadMayRun() || cacheThreadRunning_.exchange(true, std::memory_order_acq_rel)) return;
    }
    cacheThreadRunning_.store(true, std::memory_order_release);
    const uint64_t start = platform::hostTime();
    size_t noted;
    {
        SemaphoreGuard guard(cachesLock_);
        // The copies keep the caches alive and let them be filled without cachesLock_, which the
        // audio thread takes to list and drop caches; holding it through a slow fill would stall
        // rendering.
        cachesCopy_.assign(caches_.begin(), caches_.end());
        noted = caches_.size();
    }
    bool someAlmostEmpty = false;
    bool allFull = true;
    for (const auto& cache : cachesCopy_) {
        if (cache->inUse() && cache->getChannelCount() != 0 && cache->allowFilling()) {
            if (fillCacheSafely(*cache) && !someAlmostEmpty) someAlmostEmpty = cache->isAlmostEmpty();
            allFull = allFull && cache->isFull();
        } else {
            removeCache(cache.get());
            // Tracks what this pass expects to remain: of 4 copied caches, 1 dropped here leaves
            // 3. A list of 4 afterwards means that one was added meanwhile, which shortens the
            // wait.
            --noted;
        }
    }
    cachesCopy_.clear();
    size_t listed;
    {
        SemaphoreGuard guard(cachesLock_);
        listed = caches_.size();
    }
    const double delay = nextCachePassDelay(someAlmostEmpty, allFull, listed != noted, secondsSince(start));
    soundCachingQueue_->after(platform::Seconds(delay), [this] {
        if (!shuttingDown_.load(std::memory_order_acquire)) cacheThread();
    });
}

// A failure turns filling off for this cache; the next cacheThread pass then finds allowFilling()
// false and takes it off the list.
bool SNPlayer::fillCacheSafely(SNSoundCache& cache) {
    try {
        return cache.fillNextPage();
    } catch (const std::exception&) {
        // A missing or damaged file must not end the filler chain of every other voice.
        cache.setAllowFilling(false);
        return false;
    }
}

double SNPlayer::nextCachePassDelay(bool someAlmostEmpty, bool allFull, bool cachesAdded,
                                    double elapsed) const {
    // A cache running low or a changed list gets the shortest delay, 0.001 s. With all caches
    // full, a pass of 0.004 s is followed by a wait of 0.016 s. Otherwise the pace follows the
    // block: 512 frames at 44100 Hz last 0.0116 s, leaving 0.0076 s, and for 4096 frames the
    // remaining 0.0889 s is cut to 0.02 s.
    if (someAlmostEmpty || cachesAdded) return kMinFillerPeriod;
    if (allFull) return std::max(kMaxFillerPeriod - elapsed, kMinFillerPeriod);
    const double block = prevBufferDuration_.load(std::memory_order_relaxed);
    return std::min(std::max(block - elapsed, kMinFillerPeriod), kMaxFillerPeriod);
}

void SNPlayer::scheduleHousekeeping() {
    // The wish outlives a refused post: render() sees it with no pass scheduled and asks again in
    // a later cycle.
    housekeepingWanted_.store(true, std::memory_order_release);
    if (shuttingDown_.load(std::memory_order_acquire)) return;
    if (housekeepingScheduled_.exchange(true, std::memory_order_acq_rel)) return;
    if (!post(&SNPlayer::housekeeping)) housekeepingScheduled_.store(false, std::memory_order_release);
}

void SNPlayer::housekeeping() {
    // Both flags fall before the work: a request that arrives during it posts another pass, where
    // clearing them afterwards would wipe it out.
    housekeepingScheduled_.store(false, std::memory_order_release);
    housekeepingWanted_.store(false, std::memory_order_release);
    freeRetiredObjects();
    prepareSustainPasses();
}

void SNPlayer::freeRetiredObjects() {
    {
        SemaphoreGuard guard(handoverLock_);
        // Only the swap happens under the lock, so that retire() on the audio thread does not wait
        // for destructors.
        retiredScratch_.swap(retired_); // both keep their fixed capacity
    }
    retiredScratch_.clear(); // voices and caches that left on the audio thread go here
}

void SNPlayer::freeRetired() {
    // Taken before the freeing, so that an object retired during it sets the flag again. A pass
    // that finds the flag down ends the chain, which thus lasts until one period has brought
    // nothing new.
    const bool retiredMeanwhile = retiredWaiting_.exchange(false, std::memory_order_acq_rel);
    freeRetiredObjects();
    if (!retiredMeanwhile) {
        freeingChainRunning_.store(false, std::memory_order_release);
        // An object retired meanwhile restarts the chain unless the audio thread did.
        if (!retiredWaiting_.load(std::memory_order_acquire) ||
            freeingChainRunning_.exchange(true, std::memory_order_acq_rel))
            return;
    }
    soundCachingQueue_->after(platform::Seconds(kFreeingPeriod), [this] {
        if (shuttingDown_.load(std::memory_order_acquire))
            freeingChainRunning_.store(false, std::memory_order_release);
        else
            freeRetired();
    });
}

// Allocates, and therefore runs on the queue; only rendering without background caching calls it
// inside the render pass.
std::shared_ptr<SNSource> SNPlayer::newSustainPass(SNSource& source, uint32_t frames) {
    auto next = std::make_shared<SNSource>();
    source.configureSustainSource(*next);
    next->prepareToRender(frames);
    return next;
}

void SNPlayer::prepareSustainPasses() {
    sustainScratch_.clear();
    playingScratch_.clear();
    {
        SemaphoreGuard guard(handoverLock_);
        for (auto& source : pendingPasses_)
            sustainScratch_.push_back(std::move(source));
        pendingPasses_.clear();
    }
    if (!backgroundCaching()) { // the render pass makes them itself
        sustainScratch_.clear();
        return;
    }
    {
        SemaphoreGuard guard(sourcesLock_);
        for (uint16_t i = 0; i < sourcesCount_; ++i) {
            // These plain pointers, like the predecessor in a PreparedPass, are only compared and
            // never followed, so they need not keep the voice alive.
            playingScratch_.push_back(sources_[i].get());
            if (sources_[i]->needsNextSustainPass()) sustainScratch_.push_back(sources_[i]);
        }
    }
    auto isPlaying = [this](const SNSource* s) {
        return std::find(playingScratch_.begin(), playingScratch_.end(), s) != playingScratch_.end();
    };
    // A pass waiting inside a playing voice gets its own next pass, so that every pass is
    // ready a whole pass before it is needed.
    std::erase_if(preparedPasses_, [&](const PreparedPass& prepared) {
        // An entry goes once its pass was freed or plays itself; from then on the playing list
        // covers it.
        std::shared_ptr<SNSource> pass = prepared.pass.lock();
        if (!pass || isPlaying(pass.get())) return true;
        if (isPlaying(prepared.predecessor)) sustainScratch_.push_back(std::move(pass));
        return false;
    });
    // Walked by index because the body appends. With A playing, B is made for A and appended, then
    // C is made for B; B does not play, so C is not appended and the walk ends there. Once B
    // plays, the entry for C leads to D.
    for (size_t i = 0; i < sustainScratch_.size(); ++i) {
        // A copy, not a reference: the push_back below may move the elements.
        const std::shared_ptr<SNSource> source = sustainScratch_[i];
        if (!source->needsNextSustainPass() || source->removalRequested()) continue;
        const std::shared_ptr<SNSource> next = newSustainPass(*source, lastBlockFrames_.load(std::memory_order_relaxed));
        if (std::shared_ptr<SNSource> now = source->offerNextSustainPass(next)) {
            addSource(std::move(now)); // the voice asked for it already
            continue;
        }
        preparedPasses_.push_back({next, source.get()});
        if (isPlaying(source.get())) sustainScratch_.push_back(std::move(next)); // one pass further
    }
    sustainScratch_.clear();
}

} // namespace tonaro
