#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/File/ProjectLoad.h"

namespace tonaro {

class ChunkFile;
class MidiTrack;
class Song;
class SoundLane;
class TrackTemplate;

/** The project file's "TINF" chunk: one track's kind, mixer channel, routing, instrument,
    MIDI ports, sends, outputs, freeze link and notes. */
class ProjectTrackChunk final {
public:
    /** Reads one track and appends it to the song; past the song's track limit the
        values are read and dropped. */
    static ChunkExtent read(ProjectLoad& load);
    /** What the chunk holds of the track's place in the song rather than of the track: its
        number, and its armed flag, which follows the selection. */
    struct Place {
        uint16_t trackNumber = 0;
        bool armed = false;
    };
    /** The place a save writes: the track's number, armed unless selected (the selection arms). */
    static Place placeOf(Song& song, const TrackTemplate& track);
    static void write(ChunkFile& file, Song& song, TrackTemplate& track);
    /** The chunk with `place` written for the track's own place. */
    static void write(ChunkFile& file, Song& song, TrackTemplate& track, const Place& place);

private:
    struct Send {
        int16_t index = 0;
        bool enabled = false;
        float level = 0.0f;
    };
    /** The fields of a chunk after the track's number and kind. */
    struct Fields {
        std::optional<std::string> name;
        uint32_t instrId = 0;
        uint32_t color = 0;
        bool mute = false, solo = false, armed = false, monitoring = false;
        float volume = 1.0f, pan = 0.0f;
        float attack = 0.0f, release = 0.0f, attackOffset = 0.0f;
        uint8_t inputKind = 0, legacyInputId = 0;
        uint8_t midiInPort = 0, midiInChannel = 0, midiOutPort = 0, midiOutChannel = 0;
        std::vector<Send> sends;
        uint16_t frozenBy = 0;
        float modulation = 0.0f;
        std::optional<std::vector<uint8_t>> outputs; // from version 7
        uint32_t audioInputId = 0;
        uint8_t automationMode = 0;
        std::optional<float> pitchbendRange; // from version 10
        std::optional<std::string> midiInPortName, midiOutPortName, textNotes;
        bool midiThru = false;
    };

    static uint32_t minimumSize(uint16_t version);
    /** Appends a new track of the kind with the next number; nullptr at the track limit. */
    static std::shared_ptr<TrackTemplate> addTrack(Song& song, bool audio);
    static Fields readFields(ProjectLoad& load);
    static void readMixerFields(ProjectLoad& load, Fields& f);
    static void readRoutingFields(ProjectLoad& load, Fields& f);
    static void apply(ProjectLoad& load, const Fields& f, const std::shared_ptr<TrackTemplate>& track);
    /** The effects that "EFFX" chunks parked for the track move onto its bus. */
    static void takeParkedEffects(ProjectLoad& load, TrackTemplate& track);
    static void applySends(const std::vector<Send>& sends, TrackTemplate& track);
    static void applyAudioInput(ProjectLoad& load, const Fields& f, const std::shared_ptr<SoundLane>& lane,
                                bool frozen);
    static void applyMidi(ProjectLoad& load, const Fields& f, const std::shared_ptr<MidiTrack>& track, bool frozen);
    static void applyInstrument(ProjectLoad& load, const Fields& f, const std::shared_ptr<MidiTrack>& track,
                                bool frozen);
    static std::vector<Send> sendsOf(const TrackTemplate& track);
    static uint8_t inputKindOf(const TrackTemplate& track);
};

} // namespace tonaro
