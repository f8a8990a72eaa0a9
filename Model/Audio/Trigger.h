#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Sync.h"

namespace tonaro {

class AudioRegion;
class Metronome;
class MidiEvent;
class MidiNote;
class MidiRegion;
class MidiTrack;
class PWThread;
class SNBus;
class SNSound;
class SNSource;
class Settings;
class Song;
class Sonnery;
class SoundLane;
struct TriggerSoundParams;

/** Turns notes of MIDI tracks, audio regions, metronome clicks, single sounds and scrub
    previews into voices of the engine's player. Sequenced voices wait in the source cache
    until the sequencer starts a whole tick's voices together; notes of the synth go to the
    synth at once. */
class Trigger {
public:
    /** The services it plays through. */
    struct Services {
        Sonnery* sonnery = nullptr;
        Song* song = nullptr;
        Metronome* metronome = nullptr;
        Settings* settings = nullptr;
        PWThread* clock = nullptr;
    };

    static constexpr float kScrubGain = 0.3f;
    static constexpr float kScrubRelease = 0.3f;
    static constexpr float kScrubAttack = 0.01f;
    /** Fade-in of a voice that starts inside its sound. */
    static constexpr float kMinFadeIn = 0.001f;
    /** Seconds between two song scrubs. */
    static constexpr double kScrubInterval = 0.1;

    /** Plays through the shared services. */
    Trigger();
    /** Missing services are the shared ones. */
    explicit Trigger(Services services);
    virtual ~Trigger();
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;

    static Trigger& sharedInstance();

    // Voices

    /** Starts or caches one voice; answers its source id, 0 when nothing plays. */
    uint32_t playSound(TriggerSoundParams* params);
    /** A note on the track's instrument; `trigger` starts sampled voices at once. Answers
        the last voice's source id (0 for the synth). */
    uint32_t playMidiTrack(MidiTrack* track, const MidiEvent* event, uint32_t noteId, bool trigger);
    /** A note's end; a sequenced note's (noteId not 0) waits in the cache for the tick's due time. */
    void stopMidiTrack(MidiTrack* track, int32_t key, int32_t noteId, uint8_t channel);
    /** Which voices a stop reaches, as SNPlayer::stopSourcesWithTrackId selects them. */
    struct Stop {
        int32_t trackId, instrId, noteId, key;
        int urgency;
    };
    /** Stops the voices at once, or, unless `now`, when the cache's voices start, after those
        cached so far. */
    void stopSources(const Stop& stop, bool now);
    /** An audio region from an in-point (frames), entering fades of the given seconds. */
    uint32_t playSoundLane(SoundLane* track, AudioRegion* region, uint32_t noteId, uint64_t inPoint, float fadeIn,
                           float fadeOut, bool trigger);
    /** A click on every metronome bus: beat 1 the bar start, 2 another beat. */
    virtual void playMetronomeBeat(uint8_t beat, bool trigger);

    // Source cache

    void cacheSource(std::shared_ptr<SNSource> source);
    /** Adds every cached voice to the player and applies the cached stops, in order, and empties
        the cache. */
    void triggerSourceCache();
    void emptySourceCache();
    void stopCachedSourcesWithTrackId(uint32_t trackId);
    /** A copy of the cache. */
    std::vector<std::shared_ptr<SNSource>> cachedSources() const;

    // Previews while scrubbing; every preview starts in its release

    /** At most every 0.1 s; nothing with the playhead preview setting off. */
    void scrubSongFrom(uint32_t from, uint32_t to);
    void scrubMidiTrack(MidiTrack* track, MidiRegion* region, MidiNote* note);
    void scrubSoundLane(SoundLane* track, AudioRegion* region, float cursorSec);
    void scrubSound(std::shared_ptr<SNSound> sound, float cursorSec, std::shared_ptr<SNBus> bus);

private:
    uint32_t playSamples(MidiTrack& track, const MidiEvent& event, uint32_t noteId, bool trigger);
    void stopMuteGroupsOfKey(MidiTrack& track, uint32_t instrId, uint8_t key, bool now);
    float seconds(uint32_t ticks) const;

    Services services_;
    struct CachedStop {
        Stop stop;
        size_t beforeSource; // the count of cached voices when it came
    };
    std::vector<std::shared_ptr<SNSource>> sourceCache_; // guarded by sourceCacheLock_
    std::vector<CachedStop> stopCache_;                  // guarded by sourceCacheLock_
    mutable platform::MonitorLock sourceCacheLock_;
    uint64_t lastScrubbingTime_ = 0; // host time; scrubs arrive on the main thread
};

} // namespace tonaro
