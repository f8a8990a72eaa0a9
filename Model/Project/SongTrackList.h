#pragma once

#include <cstdint>
#include <memory>

#include "Pixwell/Nodes/PWColor.h"

namespace tonaro {

class Instrument;
class MidiTrack;
class SNBus;
class Song;
class SoundLane;
class TrackTemplate;

/** Maintenance of the song's track list: appending new and duplicated tracks with their
    bus, sends and colour, moving a track with its automation targets, deleting one, the
    10,000-track limit. Track i of the list has number i + 1. New tracks are always
    appended; callers move them into place. Main thread or background queues. */
class SongTrackList {
public:
    /** Tracks a song holds at most. */
    static constexpr uint16_t kMaxTracks = 10000;
    /** Level of a new track's sends; they start disabled. */
    static constexpr float kNewSendLevel = 0.5f;

    explicit SongTrackList(Song& song) : song_(song) {}

    /** The colour of the index mod 16 from the track colour table. */
    static PWColor getTrackColor(uint16_t index);

    // Adding

    /** Appends a MIDI track playing the instrument (or none), named after it or "MIDI Track
        n", with its bus (and the default inserts when asked), sends and main output;
        nullptr at the track limit. Posts "instrChanged", then "trackListChanged". */
    std::shared_ptr<MidiTrack> addMidiTrackWithInstr(std::shared_ptr<Instrument> instr, bool effects);
    /** The same, posting nothing: for a caller that adds many tracks at once and then calls
        postMidiTracksAdded() once. */
    std::shared_ptr<MidiTrack> addMidiTrackWithoutNotices(std::shared_ptr<Instrument> instr, bool effects);
    /** Posts what adding MIDI tracks posts: "instrChanged", then "trackListChanged". */
    static void postMidiTracksAdded();
    /** Appends an audio track named "Audio Track n" in the same way; nullptr at the track
        limit. Posts "trackListChanged". */
    std::shared_ptr<SoundLane> addSoundLaneWithEffects(bool effects);
    /** Appends a copy of the track with its settings, regions, effects, sends and automation;
        nullptr for none or at the track limit. Sets *iaaNotCopied (when given) when an
        inter-app input, instrument or effect could not be copied. Posts nothing. */
    std::shared_ptr<TrackTemplate> duplicateTrack(const std::shared_ptr<TrackTemplate>& source, bool* iaaNotCopied);

    // Buses

    /** Gives the track a new metered bus in the engine's router; answers it (nullptr for no track). */
    std::shared_ptr<SNBus> addInsertBusForTrack(TrackTemplate* track);
    /** Feeds the track's bus to every send bus at level 0.5, disabled. */
    void addSendBusesForTrack(TrackTemplate* track);
    /** Feeds every track's bus to the send bus with the level and state. */
    void addSendBusForAllTracks(const std::shared_ptr<SNBus>& sendBus, float level, bool enabled);

    // Order and removal

    /** Moves track m by d places (negative: up), stopping at the ends; automation targets
        move with it. Posts "trackListChanged" unless nothing could move. */
    void moveTrackNumber(uint16_t m, int16_t d);
    /** Stops the track's voices, removes its bus from the engine, moves the selection to a
        neighbour, removes its MIDI effects and renumbers the tracks after it. Posts nothing. */
    void deleteTrack(const std::shared_ptr<TrackTemplate>& track);

private:
    /** Bus, default inserts when asked, sends and main output of a new track. */
    void connectNewTrack(TrackTemplate& track, bool effects);
    void appendToList(const std::shared_ptr<TrackTemplate>& track);
    /** A new track of the source's kind with its kind's settings; copyIcon says whether
        the source's icon suits it. */
    std::shared_ptr<TrackTemplate> copyKindOf(const TrackTemplate& source, bool& iaaNotCopied, bool& copyIcon);
    std::shared_ptr<TrackTemplate> copySoundLane(const SoundLane& source, bool& iaaNotCopied, bool& copyIcon);
    std::shared_ptr<TrackTemplate> copyMidiTrack(const MidiTrack& source, bool& iaaNotCopied, bool& copyIcon);
    static void copyInsertEffects(const SNBus& from, SNBus& to, bool& iaaNotCopied);
    void copySends(SNBus* from, SNBus& to);
    /** The automation of the source's own and insert targets, copied to the copy's targets. */
    void copyAutomation(uint16_t sourceNumber, uint16_t copyNumber, uint16_t effectCount);

    Song& song_;
};

} // namespace tonaro
