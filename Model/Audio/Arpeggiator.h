#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Sync.h"

namespace tonaro {

class MidiEvent;
class MidiTrack;

/** Note repeat of one MIDI track: while enabled, the held keys are struck again on every
    grid step, each with its key-up after three quarters of the step. The steps follow the
    song's ticks while the transport plays and a main-run-loop timer of its own while it
    stands. Key events come from the main thread and the MIDI input queue, song ticks from
    the playback thread, timer callbacks run on the main thread. */
class Arpeggiator {
public:
    /** Source code of the notes it strikes. */
    static constexpr int32_t kRepeatSource = 5;
    /** Values of `tuplet`. */
    static constexpr uint8_t kStraight = 1;
    static constexpr uint8_t kDotted = 2;
    static constexpr uint8_t kTriplet = 3;

    explicit Arpeggiator(MidiTrack& track);
    /** Stops the own timing and forgets the held keys. */
    virtual ~Arpeggiator();
    Arpeggiator(const Arpeggiator&) = delete;
    Arpeggiator& operator=(const Arpeggiator&) = delete;

    /** The track it plays; the track owns the arpeggiator. */
    MidiTrack& midiTrack() const { return *midiTrack_; }

    // Settings

    bool enabled() const { return enabled_.load(); }
    /** A change is stored and posts "trackInstrParamChanged" (low-priority queue);
        turning off stops the own timing. */
    void setEnabled(bool enabled);
    /** Only mode 0 plays. */
    int32_t mode() const { return mode_.load(); }
    void setMode(int32_t mode) { mode_.store(mode); }
    /** Step length in ticks before the tuplet. A change realigns the own timing. */
    uint16_t grid() const { return grid_.load(); }
    void setGrid(uint16_t ticks);
    /** 1 straight, 2 dotted, 3 triplet; other values are stored as 1. */
    uint8_t tuplet() const { return tuplet_.load(); }
    void setTuplet(uint8_t tuplet);
    /** The song's ticks drive the steps. */
    bool playbackRunning() const { return playbackRunning_.load(); }
    void setPlaybackRunning(bool running) { playbackRunning_.store(running); }
    bool ownTimingRunning() const { return ownTimingRunning_.load(); }

    /** Step length in ticks: grid, ⌊grid × 1.5⌋ dotted, ⌊grid × 0.6666667⌋ triplet. */
    uint32_t getGridTicks() const;
    /** The song's seconds of ⌊getGridTicks × 0.75⌋ ticks. */
    double getNoteLengthSeconds() const;

    // Keys

    /** Sets the velocity of every held key. */
    void setVelocityForPlayingKeys(uint16_t velocity);
    /** A key event of the track: note-ons are held, note-offs release their key. */
    void triggerKey(const std::shared_ptr<MidiEvent>& event);
    /** Playback thread. A song tick: a step at every multiple of the grid. */
    virtual void triggerSongTick(int32_t tick);
    /** Holds every key the track has pressed (note repeat switched on while playing). */
    void triggerAllPressedKeys();
    /** Stops the own timing and forgets the held keys. */
    void releaseAllKeys();
    /** Number of held keys. */
    std::size_t heldKeyCount() const;

    // Own timing

    /** When not running: a step at once, then one per grid step. */
    void startOwnTiming();
    void stopOwnTiming();
    /** Realigns a running timing to a changed step length. */
    void updateOwnTiming();

private:
    struct Timers;
    using KeyList = std::vector<std::shared_ptr<MidiEvent>>;

    void startOwnTimer();
    void ownTimerFire();
    void ownTimerIrregularFire();
    /** One step with `keys`. */
    void triggerTimedKeys(const KeyList& keys);
    /** Main thread, or queued for it while this arpeggiator lives. */
    void onMain(std::function<void()> task);
    double secondsOfTicks(uint32_t ticks) const;
    void postParamChanged();

    MidiTrack* midiTrack_;
    std::atomic<bool> enabled_{false};
    std::atomic<int32_t> mode_{0};
    std::atomic<uint16_t> grid_{48};
    std::atomic<uint8_t> tuplet_{kStraight};
    std::atomic<bool> playbackRunning_{false};
    std::atomic<bool> ownTimingRunning_{false};
    std::atomic<uint64_t> ownTimingLastTime_{0};
    std::shared_ptr<Timers> timers_; // the timers; main thread only
    KeyList keys_;                   // guarded by keysLock_
    mutable platform::MonitorLock keysLock_;
    std::shared_ptr<int> alive_; // queued main-thread work runs only while this lives
};

} // namespace tonaro
