#pragma once

#include <cstdint>
#include <memory>

#include "Pixwell/Nodes/PWColor.h"

namespace tonaro {

class Instrument;
class MidiTrack;
class Song;
class SoundLane;
class TrackTemplate;

/** Maintenance of the song's track list: appending tracks with their colour, moving a track
    with its automation targets, the 10,000-track limit. Track i of the list has number i + 1. */
class SongTrackList {
public:
    /** Tracks a song holds at most. */
    static constexpr uint16_t kMaxTracks = 10000;

    explicit SongTrackList(Song& song) : song_(song) {}

    /** The colour of the index mod 16 from the track colour table. */
    static PWColor getTrackColor(uint16_t index);
    /** Appends a new audio track named "Audio Track n"; nullptr at the track limit.
        Posts "trackListChanged". */
    std::shared_ptr<SoundLane> addSoundLane();
    /** Appends a new MIDI track with its own bus on the main output, playing the
        instrument (or none), named after it or "MIDI Track n"; nullptr at the track limit.
        Minimal form: the default inserts (`effects`) come with the effect models. Posts
        "trackListChanged". */
    std::shared_ptr<MidiTrack> addMidiTrackWithInstr(std::shared_ptr<Instrument> instr, bool effects);
    /** Moves track m by d places (negative: up), stopping at the ends; automation targets
        move with it. Posts "trackListChanged" unless nothing could move. */
    void moveTrackNumber(uint16_t m, int16_t d);
    /** Stops the track's voices, removes its bus from the engine, moves the selection to a
        neighbour and renumbers the tracks after it. Posts nothing. */
    void deleteTrack(const std::shared_ptr<TrackTemplate>& track);

private:
    Song& song_;
};

} // namespace tonaro
