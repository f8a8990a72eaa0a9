/*
 * Repeats the held notes of one track on a grid of ticks. triggerKey keeps keys_ current and
 * starts or stops the own timing; the steps come either from triggerSongTick or from a timer, and
 * both end in triggerTimedKeys. While enabled, a song tick takes the beat over from the timer by
 * setting playbackRunning_ and stopping the own timing. keysLock_ guards the key list, atomics
 * carry the settings between threads, and timers are made and dropped on the main thread.
 */
#include "Model/Audio/Arpeggiator.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Rendering/PWThread.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

namespace tonaro {

namespace {

constexpr float kDottedFactor = 1.5f;
// Slightly above two thirds, so that cutting to whole ticks doesn't lose one: 48 gives 32, not 31.
constexpr float kTripletFactor = 0.6666667f;
constexpr float kNoteLengthFactor = 0.75f;
/** A note-on this soon after a step joins it. */
constexpr double kJoinSeconds = 0.01;

} // namespace

/** The own-timing timers; touched only on the main thread. */
struct Arpeggiator::Timers {
    // Repeats once per grid step.
    std::shared_ptr<platform::RunLoopTimer> own;
    // Fires once, after a change of step length, to reach the next step; then `own` takes over
    // again.
    std::shared_ptr<platform::RunLoopTimer> irregular;

    static void invalidate(std::shared_ptr<platform::RunLoopTimer>& timer) {
        if (timer) timer->invalidate();
        timer.reset();
    }
};

Arpeggiator::Arpeggiator(MidiTrack& track)
    : midiTrack_(&track), timers_(std::make_shared<Timers>()), alive_(std::make_shared<int>(0)) {}

Arpeggiator::~Arpeggiator() {
    ownTimingRunning_.store(false);
    // Tasks still queued by onMain find this expired and don't run. The timer callbacks hold a
    // bare `this`, so both timers are invalidated too, through a shared handle that doesn't need
    // the object.
    alive_.reset();
    platform::runOnMainWithoutDeadlocking([timers = timers_] {
        Timers::invalidate(timers->own);
        Timers::invalidate(timers->irregular);
    });
}

// Settings

void Arpeggiator::setEnabled(bool enabled) {
    // exchange stores the new value and returns the old one in a single step, so setting the same
    // value again posts nothing.
    if (enabled_.exchange(enabled) == enabled) return;
    if (!enabled) stopOwnTiming();
    postParamChanged();
}

void Arpeggiator::setGrid(uint16_t ticks) {
    if (grid_.exchange(ticks) == ticks) return;
    // Only the own timing needs realigning; triggerSongTick reads the grid afresh at each tick.
    if (ownTimingRunning_.load()) updateOwnTiming();
    postParamChanged();
}

void Arpeggiator::setTuplet(uint8_t tuplet) {
    if (tuplet < kStraight || tuplet > kTriplet) tuplet = kStraight;
    if (tuplet_.exchange(tuplet) == tuplet) return;
    if (ownTimingRunning_.load()) updateOwnTiming();
    postParamChanged();
}

void Arpeggiator::postParamChanged() {
    platform::NotificationCenter::defaultCenter().postAsync("trackInstrParamChanged", nullptr, {},
                                                          platform::QueuePriority::Low);
}

// With a grid of 48: 48 ticks straight, 72 dotted, 32 triplet.
uint32_t Arpeggiator::getGridTicks() const {
    const uint16_t grid = grid_.load();
    switch (tuplet_.load()) {
    case kDotted: return uint32_t(float(grid) * kDottedFactor);
    case kTriplet: return uint32_t(float(grid) * kTripletFactor);
    default: return grid;
    }
}

double Arpeggiator::secondsOfTicks(uint32_t ticks) const {
    return Project::sharedInstance().song().convertTicksToSeconds(int32_t(ticks));
}

double Arpeggiator::getNoteLengthSeconds() const {
    return secondsOfTicks(uint32_t(float(getGridTicks()) * kNoteLengthFactor));
}

// Keys

void Arpeggiator::setVelocityForPlayingKeys(uint16_t velocity) {
    std::lock_guard lock(keysLock_);
    for (const auto& key : keys_)
        key->setValue(velocity);
}

std::size_t Arpeggiator::heldKeyCount() const {
    std::lock_guard lock(keysLock_);
    return keys_.size();
}

void Arpeggiator::triggerKey(const std::shared_ptr<MidiEvent>& event) {
    if (!event) return;
    if (event->type() == MidiEvent::kNoteOn) {
        std::lock_guard lock(keysLock_);
        keys_.push_back(event);
        // The keys of a chord rarely arrive together: the first starts the timing and is struck at
        // once, and one that follows 5 ms later is struck here instead of waiting for the next
        // step.
        if (!playbackRunning_.load() && ownTimingRunning_.load() &&
            PWThread::sharedInstance().getElapsedSecondsSince(ownTimingLastTime_.load()) < kJoinSeconds)
            triggerTimedKeys({event});
    } else if (event->type() == MidiEvent::kNoteOff) {
        bool empty;
        {
            std::lock_guard lock(keysLock_);
            // Drops every held event with this key number, so a key held twice is gone after one
            // note-off.
            std::erase_if(keys_, [&](const auto& held) { return held->key() == event->key(); });
            empty = keys_.empty();
        }
        if (empty) stopOwnTiming();
        return;
    } else {
        return;
    }
    if (!playbackRunning_.load() && !ownTimingRunning_.load()) startOwnTiming();
}

void Arpeggiator::triggerSongTick(int32_t tick) {
    if (!enabled_.load()) return;
    // Set before the own timing stops; otherwise a note-on from another thread could start it
    // again in between.
    playbackRunning_.store(true);
    if (ownTimingRunning_.load()) stopOwnTiming();
    const uint32_t grid = getGridTicks();
    // Ticks before zero step on the same grid: -96 counts as 96. The 64-bit value keeps abs
    // defined for the lowest int32_t.
    const uint32_t distance = uint32_t(std::abs(int64_t(tick)));
    // A grid of 0 would divide by zero; it steps at tick 0 only.
    if (grid == 0 ? distance != 0 : distance % grid != 0) return;
    std::lock_guard lock(keysLock_);
    triggerTimedKeys(keys_);
}

void Arpeggiator::triggerAllPressedKeys() {
    std::lock_guard lock(midiTrack_->pressedKeysLock());
    for (const auto& key : midiTrack_->pressedKeys())
        triggerKey(key);
}

void Arpeggiator::releaseAllKeys() {
    stopOwnTiming();
    std::lock_guard lock(keysLock_);
    keys_.clear();
}

void Arpeggiator::triggerTimedKeys(const KeyList& keys) {
    if (mode_.load() != 0 || keys.empty()) return;
    const double length = getNoteLengthSeconds();
    for (const auto& key : keys) {
        // A copy is struck, so keys_ keeps its own event for the next step. The second call passes
        // the key number with the length after which it is released.
        TrackMediator::triggerMidiTrack(midiTrack_, key->copy(), kRepeatSource);
        TrackMediator::triggerMidiTrack(midiTrack_, key->key(), kRepeatSource, length);
    }
}

// Own timing

void Arpeggiator::onMain(std::function<void()> task) {
    if (platform::isMainThread()) {
        task();
        return;
    }
    // Whether the object still lives is checked when the task runs, not when it is queued.
    platform::DispatchQueue::main().async([alive = std::weak_ptr<int>(alive_), task = std::move(task)] {
        if (!alive.expired()) task();
    });
}

void Arpeggiator::startOwnTiming() {
    if (ownTimingRunning_.load()) return;
    stopOwnTiming();
    // Must be set before ownTimerFire, which does nothing while the flag is clear.
    ownTimingRunning_.store(true);
    ownTimerFire();
    startOwnTimer();
}

void Arpeggiator::startOwnTimer() {
    onMain([this] {
        const platform::Seconds interval(secondsOfTicks(getGridTicks()));
        // The old timer goes first, so that two don't drive the steps side by side.
        Timers::invalidate(timers_->own);
        timers_->own = platform::RunLoop::main().addTimer(interval, interval, [this] { ownTimerFire(); });
    });
}

void Arpeggiator::ownTimerFire() {
    if (!ownTimingRunning_.load()) return;
    // Both the join window in triggerKey and the realignment in updateOwnTiming measure from this
    // moment.
    ownTimingLastTime_.store(PWThread::sharedInstance().getMachTime());
    std::lock_guard lock(keysLock_);
    triggerTimedKeys(keys_);
}

void Arpeggiator::stopOwnTiming() {
    ownTimingRunning_.store(false);
    onMain([timers = timers_] { Timers::invalidate(timers->own); });
}

void Arpeggiator::updateOwnTiming() {
    stopOwnTiming();
    ownTimingRunning_.store(true);
    const double step = secondsOfTicks(getGridTicks());
    // With a step of 0.5 s and the last one 0.2 s ago, the next is due in 0.3 s. If the step
    // shrinks to 0.125 s it is overdue, and the delay becomes 0.
    double elapsed = PWThread::sharedInstance().getElapsedSecondsSince(ownTimingLastTime_.load());
    // The test for a positive step keeps a grid of 0 from looping forever.
    while (step > 0 && 2 * step < elapsed)
        elapsed -= step;
    const platform::Seconds delay(std::max(0.0, step - elapsed));
    onMain([this, delay] {
        Timers::invalidate(timers_->irregular);
        timers_->irregular = platform::RunLoop::main().addTimer(delay, platform::Seconds(0),
                                                                [this] { ownTimerIrregularFire(); });
    });
}

void Arpeggiator::ownTimerIrregularFire() {
    if (ownTimingRunning_.load()) {
        ownTimingLastTime_.store(PWThread::sharedInstance().getMachTime());
        startOwnTimer();
        std::lock_guard lock(keysLock_);
        triggerTimedKeys(keys_);
    }
    timers_->irregular.reset();
}

} // namespace tonaro
