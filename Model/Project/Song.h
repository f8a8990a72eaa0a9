#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Model/Project/QuantParams.h"
#include "platform/CoalescedTask.h"
#include "platform/Sync.h"

namespace tonaro {

class Automator;
class MidiTrack;
class RegionTemplate;
class SNEffectTemplate;
class Sonnery;
class TrackTemplate;

/** The arrangement the user edits: the ordered tracks, the time base (tempo, beats per bar,
    48 ticks per beat), the length, the cursor, the locators and the loop flag, the
    recording bit depth, the selected tracks and the remembered mute and monitoring states.
    All positions are ticks below 2^24. One song lives for the whole run; loading clears and
    refills it.
    Locks: the track-list lock (recursive) before any track's locks. Tracks at list index i
    have number i + 1. */
class Song {
public:
    using TrackList = std::vector<std::shared_ptr<TrackTemplate>>;
    using RegionList = std::vector<std::shared_ptr<RegionTemplate>>;

    /** Length limit of the song and of regions. */
    static constexpr uint32_t kMaxTicks = 1u << 24;
    static constexpr uint32_t kMaxTracks = 10000;
    static constexpr float kMinTempo = 20.0f;
    static constexpr float kMaxTempo = 240.0f;

    /** `automator` is the automation store that the cursor and the song length consult. */
    explicit Song(Automator& automator);
    Song();
    ~Song();
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;

    // Time base

    uint16_t ticksPerBeat() const { return ticksPerBeat_; }
    /** signature × ticksPerBeat. */
    uint16_t ticksPerBar() const { return ticksPerBar_.load(std::memory_order_relaxed); }
    /** Beats per minute, 20..240. */
    float tempo() const { return tempo_.load(std::memory_order_relaxed); }
    /** Clamps to 20..240 and adapts audio regions; refused silently when an auto-stretched
        region would be stretched by more than 10 or less than 0.1. Posts "tempoChanged". */
    void setTempo(float tempo);
    /** Beats per bar. */
    uint8_t signature() const { return signature_.load(std::memory_order_relaxed); }
    /** 0 is ignored. Posts "tempoChanged"; locators and length stay. */
    void setSignature(uint8_t beatsPerBar);
    /** Passes a device rate change to the engine; posts "settingChanged". */
    void setSampleRate(float rate);
    /** Bit depth of recordings and mixdowns. */
    uint8_t bitRate() const { return bitRate_.load(std::memory_order_relaxed); }
    /** Posts "settingChanged" (also when unchanged). */
    void setBitRate(uint8_t bits);
    float convertTicksToSeconds(int32_t ticks) const;
    /** Unrounded ticks. */
    float convertSecondsToTicks(float seconds) const;
    /** Snap record for a grid length in ticks (0 = off), tuplet code and snap mode. */
    QuantParams getSnapQuantParamsForTicks(uint16_t gridTicks, uint8_t tuplet) const;
    QuantParams getSnapQuantParamsForTicks(uint16_t gridTicks, uint8_t tuplet, int32_t snapMode) const;

    // Length

    uint32_t length() const { return length_.load(std::memory_order_relaxed); }
    /** Capped at 2^24, at least markerRight(); repairs locators that are not in order. */
    void setLength(uint32_t ticks);
    /** The end of the content (regions, automation, else the right locator) in whole bars. */
    uint32_t getRealLength();
    /** Sets the length to the real length when larger, or smaller and allowed; answers
        whether it did. */
    bool updateLengthAllowDecrease(bool allowDecrease);

    // Tracks (the list queries take the track-list lock)

    /** The live list; hold tracksLock() while using it. */
    TrackList& tracks() { return tracks_; }
    platform::MonitorLock& tracksLock() const { return tracksLock_; }
    /** The automation store whose target ids follow the track numbers. */
    Automator& automator() const { return automator_; }
    uint16_t getTrackCount() const;
    uint16_t getMidiTrackCount() const;
    uint16_t getSoundLaneCount() const;
    /** Regions on audio tracks. */
    uint32_t getAudioRegionCount() const;
    /** Regions on audio tracks whose sound has exactly this rate. */
    uint32_t getAudioRegionCountWithSamplerate(float rate) const;
    /** Seconds; 0 without MIDI tracks. */
    float getLongestReleaseDuration() const;
    /** No track holds a region. */
    bool isEmpty() const;
    /** The track at place `number` when it carries that number (the list's order), else the
        first that does; takes the list's lock, no search in a list numbered in order. Any thread. */
    std::shared_ptr<TrackTemplate> getTrackNumber(uint16_t number) const;
    std::shared_ptr<TrackTemplate> getTrackWithId(uint32_t trackId) const;
    /** The track whose list holds this very region object. */
    std::shared_ptr<TrackTemplate> getTrackOfRegion(const RegionTemplate* region) const;
    /** The first track whose bus holds the effect. */
    std::shared_ptr<TrackTemplate> getTrackWithInsertEffect(const SNEffectTemplate* effect) const;
    /** An audio track takes its input from the inter-app node, or a MIDI track plays it as
        its instrument. */
    bool isInterAppNodeUsed(uint32_t nodeId) const;
    /** The hosted unit with this unique id is in use: an insert of the main or a send bus,
        or, on a track that is not frozen, its hosted instrument, a MIDI effect or an insert. */
    bool hasAUXPluginWithUniqueId(uint32_t uniqueId) const;
    /** MIDI tracks listening on the channel and port, in track order; 126 matches any
        channel or port, in the query and in a track's setting. */
    std::vector<std::shared_ptr<MidiTrack>> getMidiTracksWithInputChannel(uint8_t channel, uint32_t port) const;
    /** Regions of all tracks with end >= from and pos < to; muted ones left out when asked. */
    RegionList getRegionsFrom(uint32_t from, uint32_t to, bool onlyAudible) const;
    /** The same on the tracks numbered first..last; none when a number is 0 or beyond the
        track count, empty when first > last. */
    std::optional<RegionList> getRegionsFrom(uint32_t from, uint32_t to, uint16_t firstTrack,
                                             uint16_t lastTrack) const;

    // Events and memory

    /** Every track rebuilds its events; with notify posts "trackContentChanged". */
    void calculateEventsAndNotify(bool notify);
    void freeUnusedMem();
    /** Empties the song for a new project: no tracks, no selection, cursor and left locator
        0, one bar long, looping off. Tempo, signature and bit depth stay. Posts "trackSelected". */
    void clear();

    // Selection

    std::shared_ptr<TrackTemplate> selectedTrack() const;
    /** A selected audio track keeps the last selected MIDI track for live input, or picks
        the first MIDI track when none is selected yet. */
    void setSelectedTrack(std::shared_ptr<TrackTemplate> track);
    /** The MIDI track that receives keyboard and pad input. */
    std::shared_ptr<MidiTrack> selectedMidiTrack() const;
    /** Always stores and posts "trackSelected"; sets the track's input kind from its instrument. */
    void setSelectedMidiTrack(std::shared_ptr<MidiTrack> track);

    // Cursor, locators and loop

    /** Playback position; also written by the playback thread. */
    int32_t cursor() const { return cursor_.load(std::memory_order_acquire); }
    /** A change posts "playheadChanged" from a low-priority queue (once per display frame
        however many changes it saw) and applies the automation at the new position on the
        calling thread. Takes no song lock. */
    void setCursor(int32_t ticks);
    /** Position remembered by the transport. */
    int32_t lastCursor() const { return lastCursor_.load(std::memory_order_relaxed); }
    void setLastCursor(int32_t ticks) { lastCursor_.store(ticks, std::memory_order_relaxed); }
    uint32_t markerLeft() const { return markerLeft_.load(std::memory_order_relaxed); }
    /** Posts "markerChanged" on a change. */
    void setMarkerLeft(uint32_t ticks);
    uint32_t markerRight() const { return markerRight_.load(std::memory_order_relaxed); }
    /** Posts "markerChanged" on a change; raises the length to it. */
    void setMarkerRight(uint32_t ticks);
    bool looping() const { return looping_.load(std::memory_order_relaxed); }
    /** Posts "playbackChanged" on a change. */
    void setLooping(bool looping);
    void rewind();
    void jumpToLeftMarker();
    /** To the right locator, the left one or 0: the first lying more than 0.3 s before the cursor. */
    void jumpToPrevMarker();
    /** To the left locator, the right one or the song end: the first after the cursor. */
    void jumpToNextMarker();
    /** Every track's event cursor to the song cursor (0 when negative). */
    void updateTrackEventCursors();
    void invalidateTrackEventCursors();
    /** Background queue, near the right locator while looping: prepares the stretch cache of
        each audio track's region that plays at the left locator. */
    void precacheSoundsForNextLoop();
    /** Sounds drop their caches that are not persistent. */
    void freeUnusedSoundCaches();
    /** Sounds rewind their unused caches. */
    void precacheSoundCaches();

    // Mute, solo and monitoring

    /** Id of the track being frozen; 0 = none. */
    uint32_t freezingTrack() const { return freezingTrack_.load(std::memory_order_relaxed); }
    void setFreezingTrack(uint32_t trackId) { freezingTrack_.store(trackId, std::memory_order_relaxed); }
    /** While solo is in force muting a soloed track takes it out of the solo, and unmuting a
        track adds it. Posts "trackMuteSoloChanged" from a low-priority queue. */
    void setTrackMute(const std::shared_ptr<TrackTemplate>& track, bool mute);
    /** The first solo remembers the mute states and mutes the other tracks; the last one
        released restores them. Ignored while another track is being frozen. */
    void setTrackSolo(const std::shared_ptr<TrackTemplate>& track, bool solo);
    /** Clears every solo. Posts "trackMuteSoloChanged". */
    void muteAllTracks(bool mute);
    void soloAllTracks(bool solo);
    void rememberMutedTracks();
    /** Mutes the remembered muted tracks that still exist, then forgets the states. */
    void recallMutedTracks();
    bool isAnyTrackMute() const;
    bool isAnyTrackSolo() const;
    /** Unfrozen audio tracks; with updateUI posts "trackIOChanged". */
    void monitorAllSoundLanes(bool on, bool updateUI);
    void rememberMonitoredSoundLanes();
    /** Monitors the remembered monitoring tracks that still exist; posts "trackIOChanged"
        from a low-priority queue. */
    void recallMonitoredSoundLanes();
    /** No unfrozen audio track is without monitoring. */
    bool areAllTracksMonitoring() const;

private:
    template <typename Fn> void forEachTrack(Fn&& fn) const;
    bool tempoWouldOverstretch(float tempo) const;
    /** Adapts the audio regions; answers whether a region without auto-stretch was rescaled. */
    bool rescaleAudioRegions(float oldTempo, float newTempo);
    struct RegionOfTrack {
        std::shared_ptr<TrackTemplate> track;
        std::shared_ptr<RegionTemplate> region;
    };
    /** The regions of the unfrozen audio tracks that play at the left locator after a loop jump. */
    std::vector<RegionOfTrack> regionsToPrecache() const;
    template <typename Fn> void forEachDistinctSound(Fn&& fn) const;
    /** After a built-in synth was removed: runs the idle engine until its silence check
        idles it again (at most 0.5 s), so that released synth voices end. */
    void letReleasedSynthsDieAway(Sonnery& root);

    Automator& automator_;

    const uint16_t ticksPerBeat_ = 48;
    std::atomic<uint16_t> ticksPerBar_{192};
    std::atomic<uint8_t> bitRate_{16};
    std::atomic<float> tempo_{120.0f};
    std::atomic<uint8_t> signature_{4};
    std::atomic<uint32_t> length_{0};
    std::atomic<int32_t> cursor_{0};
    platform::CoalescedTask playheadNotice_; // posts "playheadChanged"
    std::atomic<int32_t> lastCursor_{0};
    std::atomic<uint32_t> markerLeft_{0};
    std::atomic<uint32_t> markerRight_{0};
    std::atomic<bool> looping_{false};
    std::atomic<uint32_t> freezingTrack_{0};

    TrackList tracks_; // guarded by tracksLock_
    mutable platform::MonitorLock tracksLock_{platform::LockKind::kTrackList};

    std::shared_ptr<TrackTemplate> selectedTrack_;  // guarded by selectionLock_
    std::shared_ptr<MidiTrack> selectedMidiTrack_; // guarded by selectionLock_
    mutable std::mutex selectionLock_;

    std::map<uint32_t, bool> mutedTracks_;         // track id → mute; guarded by tracksLock_
    std::map<uint32_t, bool> monitoredSoundLanes_; // track id → monitoring; guarded by tracksLock_
};

} // namespace tonaro
