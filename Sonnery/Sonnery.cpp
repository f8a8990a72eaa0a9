#include "Sonnery/Sonnery.h"

#include <shared_mutex>

#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNRecorder.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/SNEngine.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Thread.h"

namespace tonaro {

using platform::postLater;
using platform::DispatchQueue;
using platform::QueuePriority;

namespace {

constexpr float kMinSampleRate = 44100.0f;
constexpr float kMaxSampleRate = 96000.0f;
constexpr uint8_t kIdleCheckSpacing = 100;          // cycles between two silence checks
constexpr double kResumeReleaseDelaySeconds = 1.25; // delayed release of a resume
constexpr int kAnyInput = -1;

std::atomic<Sonnery*> gCurrentRoot{nullptr};

} // namespace

/** Delayed and queued tasks reach the root through this; the destructor clears `root`
    once no task runs. */
struct Sonnery::Lifeline {
    std::shared_mutex mutex;
    Sonnery* root;

    /** Held shared by a task that reaches the root: tasks never wait for each other here, only
        for the destructor's moment, which holds no other lock. Tried first: the deadlock detector
        orders a shared hold as an exclusive one, and a tried one after no lock. */
    std::shared_lock<std::shared_mutex> holdShared() {
        std::shared_lock<std::shared_mutex> hold(mutex, std::try_to_lock);
        if (!hold.owns_lock()) hold.lock();
        return hold;
    }
};

namespace {

/** The current root's Lifeline, for tasks that outlive roots; never destroyed, since queued
    tasks may still ask for it while the process exits. */
struct CurrentLifeline {
    std::mutex lock;
    std::weak_ptr<void> life; // a Sonnery::Lifeline; guarded by lock
    /** The live roots in the order they were made, each with its Lifeline: when the current one
        goes, the one made before it that still lives is current again. Guarded by lock. */
    std::vector<std::pair<Sonnery*, std::weak_ptr<void>>> live;
};

CurrentLifeline& currentLifeline() {
    static auto* current = new CurrentLifeline();
    return *current;
}

} // namespace

/** The rest of going idle, queued from the render cycle without allocating. */
struct Sonnery::IdleNotice {
    Sonnery* root;
    uint32_t hostGeneration;
    void operator()() const {
        root->finishGoingIdle(hostGeneration);
        root->noticesInFlight_.fetch_sub(1, std::memory_order_release); // root may go now
    }
};

/** A wake-up asked for by the input callback, queued without allocating. */
struct Sonnery::WakeNotice {
    Sonnery* root;
    void operator()() const {
        root->wakeQueued_.store(false, std::memory_order_release);
        root->resume();
        root->noticesInFlight_.fetch_sub(1, std::memory_order_release); // root may go now
    }
};

Sonnery::Sonnery() : Sonnery(Components{}) {}

Sonnery::Sonnery(Components c)
    : defaultQueue_(DispatchQueue::global(QueuePriority::Default)), lifeline_(std::make_shared<Lifeline>()) {
    lifeline_->root = this;
    engine_ = c.engine ? std::move(c.engine) : std::make_shared<SNEngine>();
    router_ = c.router ? std::move(c.router) : std::make_shared<SNRouter>();
    player_ = c.player ? std::move(c.player) : std::make_shared<SNPlayer>(&idle_);
    recorder_ = c.recorder ? std::move(c.recorder) : std::make_shared<SNRecorder>();
    inputMonitor_ = c.inputMonitor ? std::move(c.inputMonitor) : std::make_shared<SNInputMonitor>();
    scheduleLater_ =
        c.scheduleLater ? std::move(c.scheduleLater) : [](double seconds, std::function<void()> task) {
            DispatchQueue::global(QueuePriority::Low).after(platform::Seconds(seconds), std::move(task));
        };
    if (!isiOSAppOnMac()) {
        audiobus_ = c.audiobus ? std::move(c.audiobus) : std::make_shared<SNAudioBus>();
        interAppAudio_ = c.interAppAudio ? std::move(c.interAppAudio) : std::make_shared<SNInterAppAudio>();
        audioUnitExt_ = c.audioUnitExt ? std::move(c.audioUnitExt) : std::make_shared<SNAudioUnitExt>();
    }
    engine_->attachToRoot(this);
    CurrentLifeline& current = currentLifeline();
    std::lock_guard<std::mutex> lock(current.lock);
    current.live.emplace_back(this, lifeline_);
    current.life = lifeline_;
    gCurrentRoot.store(this, std::memory_order_release);
}

Sonnery::~Sonnery() {
    stopAudioEngine();
    engine_->attachToRoot(nullptr); // no callback runs into this root any more
    {
        CurrentLifeline& current = currentLifeline();
        std::lock_guard<std::mutex> lock(current.lock);
        std::erase_if(current.live, [this](const auto& root) { return root.first == this; });
        if (current.live.empty()) {
            current.life.reset();
            gCurrentRoot.store(nullptr, std::memory_order_release);
        } else {
            current.life = current.live.back().second;
            gCurrentRoot.store(current.live.back().first, std::memory_order_release);
        }
    }
    {
        std::unique_lock<std::shared_mutex> lock(lifeline_->mutex);
        lifeline_->root = nullptr;
    }
    while (noticesInFlight_.load(std::memory_order_acquire) != 0)
        platform::Thread::sleepFor(0.0005);
}

Sonnery& Sonnery::sharedInstance() {
    static Sonnery* instance = new Sonnery(); // lives for the process
    return *instance;
}

Sonnery* Sonnery::instanceIfCreated() {
    return gCurrentRoot.load(std::memory_order_acquire);
}

void Sonnery::withCurrentRoot(const std::function<void(Sonnery&)>& task) {
    std::shared_ptr<Lifeline> life;
    {
        CurrentLifeline& current = currentLifeline();
        std::lock_guard<std::mutex> lock(current.lock);
        life = std::static_pointer_cast<Lifeline>(current.life.lock());
    }
    if (!life) return;
    const auto hold = life->holdShared();
    if (life->root) task(*life->root);
}

float Sonnery::currentEngineSampleRate() {
    const Sonnery* root = instanceIfCreated();
    return root ? root->engine().sampleRate() : kMinSampleRate;
}

std::function<void()> Sonnery::guarded(std::function<void(Sonnery&)> task) const {
    return [life = lifeline_, task = std::move(task)] {
        const auto hold = life->holdShared();
        if (life->root) task(*life->root);
    };
}

bool Sonnery::isInterAppAudioAvailable() const {
    return interAppAudio_ && interAppAudio_->availability();
}

bool Sonnery::isAudioUnitExtAvailable() const {
    return audioUnitExt_ && audioUnitExt_->availability();
}

// Render cycle

void Sonnery::render(uint32_t frames, const platform::AudioTimeStamp* timeStamp) {
    if (frames == 0 || idle()) return;
    if (renderInProgress_.exchange(true, std::memory_order_acquire)) return; // another thread renders
    renderLock_.wait();
    if (!idle()) { // forceIdle may have taken the lock first
        router_->clearBusBuffers();
        if (interAppAudio_ && interAppAudio_->availability() && interAppAudio_->connected())
            interAppAudio_->render(frames, timeStamp);
        if (audioUnitExt_ && audioUnitExt_->availability() && audioUnitExt_->isConnected())
            audioUnitExt_->render(frames, timeStamp);
        inputMonitor_->render(frames);
        player_->render(frames);
        router_->render(frames);
        runSilenceCheck();
    }
    renderLock_.signal();
    renderInProgress_.store(false, std::memory_order_release);
}

void Sonnery::runSilenceCheck() {
    // Read before every condition below: a wake-up or a forbid from here on voids the decision.
    const uint32_t wakes = wakeCount_.load();
    if (!idleAllowed() || resuming()) return;
    // The input that woke the engine was dropped while it slept, so the first cycles awake may
    // show silence: a check then would put it back to sleep with the input still sounding.
    if (wokenByInput_.exchange(false, std::memory_order_acq_rel)) {
        idleCheckCounter_ = 1; // the next check comes after a whole spacing
        return;
    }
    if (interAppAudio_ && !interAppAudio_->allowSilence() && interAppAudio_->connected()) return;
    idleCheckCounter_ = uint8_t((idleCheckCounter_ + 1) % kIdleCheckSpacing);
    if (idleCheckCounter_ != 1 && !idleCheckForced()) return;
    const bool silent = inputMonitor_->isSilentType(kAnyInput, kAnyInput) && player_->isSilent() &&
                        router_->isSilent() && !(audiobus_ && audiobus_->isConnected());
    setIdleCheckForced(false);
    if (!silent) return;
    idleCheckCounter_ = 0; // the first cycle after the idle period checks again
    goIdleUnlessWokenSince(wakes);
}

void Sonnery::goIdleUnlessWokenSince(uint32_t wakes) {
    reachedForTesting(IdleRaceStep::Decided);
    // The bit is clear in `wakes`: only this cycle sets it, and clears it before it ends.
    uint32_t expected = wakes;
    if (!wakeCount_.compare_exchange_strong(expected, wakes | kGoingIdle)) return; // woken meanwhile
    reachedForTesting(IdleRaceStep::Claimed);
    goIdle(true);
    wakeCount_.fetch_and(~kGoingIdle);
}

void Sonnery::reachedForTesting(IdleRaceStep step) const {
    if (void (*hook)(IdleRaceStep) = idleRaceHookForTesting_.load()) hook(step);
}

void Sonnery::receiveInputType(int type, uint32_t inputId, bool stereo, float** buffers, uint32_t length,
                               uint64_t timeStamp) {
    recorder_->receiveInputType(type, inputId, stereo, buffers, length, timeStamp);
    inputMonitor_->receiveInputType(type, inputId, stereo, buffers, length);
}

// Idle and resume

void Sonnery::setIdle(bool idle) {
    if (idle)
        goIdle(false);
    else
        resume();
}

void Sonnery::forceIdle() {
    renderLock_.wait();
    goIdle(false);
    // As after the cycle's own idle: the silence checks after the next wake-up come at the
    // same cycles whatever ran before (a mixdown's tail ends where the engine falls silent).
    idleCheckCounter_ = 0;
    renderLock_.signal();
}

void Sonnery::goIdle(bool fromRenderCycle) {
    bool wasIdle = false;
    if (!idle_.compare_exchange_strong(wasIdle, true, std::memory_order_acq_rel)) return;
    const uint32_t generation = hostGeneration_.load(std::memory_order_acquire);
    if (!fromRenderCycle) {
        finishGoingIdle(generation);
        return;
    }
    noticesInFlight_.fetch_add(1, std::memory_order_relaxed);
    if (!platform::asyncFromRealtime(defaultQueue_, IdleNotice{this, generation}))
        noticesInFlight_.fetch_sub(1, std::memory_order_relaxed);
}

void Sonnery::wakeFromRealtime() {
    if (!idle()) return;
    wokenByInput_.store(true, std::memory_order_release);
    if (wakeQueued_.exchange(true, std::memory_order_acq_rel)) return;
    noticesInFlight_.fetch_add(1, std::memory_order_relaxed);
    if (platform::asyncFromRealtime(defaultQueue_, WakeNotice{this})) return;
    noticesInFlight_.fetch_sub(1, std::memory_order_relaxed);
    wakeQueued_.store(false, std::memory_order_release);
}

void Sonnery::finishGoingIdle(uint32_t hostGeneration) {
    // Queued from the render cycle, this may run after a wake-up: then none of it applies.
    if (!idle() || hostGeneration_.load(std::memory_order_acquire) != hostGeneration) return;
    if (interAppAudio_ || audioUnitExt_) {
        defaultQueue_.async(
            guarded([hostGeneration](Sonnery& root) { root.stopHostsIfStillIdle(hostGeneration); }));
    }
    if (teardownAllowed() && engine_->enabled() && teardownIntervalAfterIdle() != 0) startTeardownTimer();
    postLater("SNEngineIdle", platform::QueuePriority::Default);
    clearAutomationHistoryInBackground();
}

void Sonnery::stopHostsIfStillIdle(uint32_t hostGeneration) {
    // A wake-up since going idle has started the hosts again: a late stop must not follow.
    std::lock_guard<std::mutex> lock(hostsLock_);
    if (!idle() || hostGeneration_.load(std::memory_order_acquire) != hostGeneration) return;
    if (interAppAudio_) interAppAudio_->stop();
    if (audioUnitExt_) audioUnitExt_->stop();
}

void Sonnery::resume() {
    // Counted before idle() is read: a silence check deciding now can no longer claim the idle,
    // and one that has claimed it shows the bit until idle_ is set.
    const uint32_t before = wakeCount_.fetch_add(kWakeStep);
    if ((before & kGoingIdle) == 0 && !idle()) return;
    if (resumePrevented()) {
        clearAutomationHistoryInBackground();
        return;
    }
    // A wake-up in progress looks again once done, for this one too. Sequentially consistent
    // with the count: the look after the flag's release sees the count of every caller that
    // found the flag raised.
    if (resumeInProgress_.exchange(true)) return;
    for (;;) {
        const uint32_t served = wakeCount_.load() & ~kGoingIdle;
        reachedForTesting(IdleRaceStep::Waking);
        wakeUnderRenderLock();
        reachedForTesting(IdleRaceStep::Woken);
        resumeInProgress_.store(false);
        // A wake-up that found this one in progress returned at once: if the engine has gone
        // idle, or is going, since this one looked, it is woken again here.
        const uint32_t now = wakeCount_.load();
        const bool owed = (now & ~kGoingIdle) != served && ((now & kGoingIdle) != 0 || idle());
        if (!owed || resumeInProgress_.exchange(true)) break;
    }
    clearAutomationHistoryInBackground();
}

void Sonnery::wakeUnderRenderLock() {
    renderLock_.wait();
    if (idle()) {
        {
            std::lock_guard<std::mutex> lock(hostsLock_);
            hostGeneration_.fetch_add(1, std::memory_order_acq_rel);
            if (interAppAudio_) interAppAudio_->start();
            if (audioUnitExt_) audioUnitExt_->start();
        }
        router_->applyBusGainChanges();
        router_->clearEffectBuffers();
        if (!renderingOffline()) {
            const int32_t generation = resumeGeneration_.fetch_add(1, std::memory_order_acq_rel) + 1;
            scheduleLater_(kResumeReleaseDelaySeconds, guarded([generation](Sonnery& root) {
                               if (root.resumeGeneration_.load() == generation)
                                   root.resumeInProgress_.store(false);
                           }));
        }
        idle_.store(false, std::memory_order_release);
    }
    renderLock_.signal();
}

void Sonnery::setIdleAllowed(bool allowed) {
    idleAllowed_.store(allowed, std::memory_order_release);
    if (!allowed) wakeCount_.fetch_add(kWakeStep); // a check deciding now does not idle
}

void Sonnery::clearAutomationHistoryInBackground() {
    if (!audioUnitExt_) return;
    DispatchQueue::global(QueuePriority::Background).async(guarded([](Sonnery& root) {
        root.audioUnitExt_->clearAutomationHistory(true);
    }));
}

// Teardown

void Sonnery::startTeardownTimer() {
    const uint32_t interval = teardownIntervalAfterIdle();
    if (interval == 0) return;
    const uint32_t timerId = teardownTimerId_.fetch_add(1, std::memory_order_acq_rel) + 1;
    scheduleLater_(double(interval), guarded([timerId](Sonnery& root) { root.teardownTimerFired(timerId); }));
}

void Sonnery::teardownTimerFired(uint32_t timerId) {
    if (teardownTimerId_.load(std::memory_order_acquire) != timerId || teardownIntervalAfterIdle() == 0)
        return;
    if (!idle()) return; // woken since it was armed; the next idle period arms a new timer
    if (recorder_->recording()) {
        startTeardownTimer();
    } else if (teardownAllowed() && engine_->enabled()) {
        stopAudioEngine();
    } else {
        startTeardownTimer();
    }
}

// Settings

bool Sonnery::setSampleRate(float rate) {
    if (!(rate >= kMinSampleRate && rate <= kMaxSampleRate)) return false;
    const bool changing = engine_->sampleRate() != rate && !engine_->restarting();
    const bool wasPrevented = resumePrevented();
    const bool wasActive = !idle();
    if (changing) {
        setResumePrevented(true);
        setIdle(true);
        engine_->setSampleRate(rate);
    }
    const float actual = engine_->sampleRate(); // the hardware may have refused the rate
    router_->setSampleRate(actual);
    player_->setSampleRate(actual);
    if (audiobus_) audiobus_->setSampleRate(actual);
    if (interAppAudio_) interAppAudio_->setSampleRate(actual);
    if (audioUnitExt_) audioUnitExt_->setSampleRate(actual);
    if (changing) {
        setResumePrevented(wasPrevented); // another caller's prevention stays in force
        if (wasActive) setIdle(false);
    }
    return true;
}

void Sonnery::setTempo(float tempo) {
    router_->setTempo(tempo);
    player_->setTempo(tempo);
}

void Sonnery::setBeat(double beat) {
    router_->setBeat(beat);
    player_->setBeat(beat);
}

void Sonnery::setPlayStateBlock(SNPlayStateBlock block) {
    playStateBlocksSet_.push_back(std::make_unique<const SNPlayStateBlock>(std::move(block)));
    playStateBlock_.store(playStateBlocksSet_.back().get(), std::memory_order_release);
}

void Sonnery::setRenderingOffline(bool offline) {
    if (renderingOffline_.exchange(offline, std::memory_order_relaxed) == offline) return;
    if (interAppAudio_) interAppAudio_->setRenderingOffline(offline);
    if (audioUnitExt_) audioUnitExt_->setRenderingOffline(offline);
}

void Sonnery::removeBus(SNBus* bus) {
    if (!bus) return;
    inputMonitor_->removeBus(bus);
    player_->removeBus(bus);
    router_->removeBus(bus);
    bus->removeAllEffects();
}

// Start and stop

void Sonnery::startAudioEngine() {
    engine_->start();
    inputMonitor_->resetClipping();
    setTeardownIntervalAfterIdle(0);
    setIdle(false);
    postLater("SNEngineStarted", platform::QueuePriority::Default);
}

void Sonnery::stopAudioEngine() {
    if (recorder_->recording()) {
        recorder_->setRecording(false);
        postLater("SNAudioRecInterrupted", platform::QueuePriority::Default);
    }
    forceIdle();
    player_->removeAllSources(true);
    player_->silenceAllSynths();
    engine_->stop();
    postLater("SNEngineStopped", platform::QueuePriority::Default);
}

void Sonnery::cpuPanic() {
    player_->cpuPanic();
}

} // namespace tonaro
