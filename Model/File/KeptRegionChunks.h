#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/File/KeptTrackPieces.h"
#include "Model/File/ProjectBytes.h"
#include "Sonnery/Sound/SNStretchParams.h"

namespace tonaro {

class RegionTemplate;
class SNSound;
class TrackTemplate;

/** The "TREG" chunks of the tracks whose regions are all MIDI or audio regions, kept from one
    save to the next: a chunk is written again only when the track's number, its list of regions,
    a region's header fields, a MIDI region's notes and events (RegionEditCount), an audio
    region's sound, settings or missing file name, or its sound's path or tempo changed since.
    The chunks of other tracks are written each time. One thread at a time (the project file's
    writer, under its lock). */
class KeptRegionChunks final {
public:
    /** The track's "TREG" chunk as the track is now; nothing for a track without regions. */
    ProjectBytes::Piece chunkOf(const std::shared_ptr<TrackTemplate>& track);
    /** Forgets the tracks that no chunkOf() asked for since the last call: the end of a save. */
    void forgetOthers() { kept_.forgetOthers(); }
    /** Forgets every track: the song is replaced. */
    void clear() { kept_.clear(); }
    size_t keptCount() const { return kept_.size(); }

private:
    /** What an audio region's block writes: the region's settings and its sound's file and tempo. */
    struct AudioState {
        std::weak_ptr<SNSound> sound;
        const SNSound* address = nullptr;
        uint64_t pathVersion = 0; // SNSound::pathVersion()
        float tempo = 0;
        std::optional<std::string> missingFileName;
        uint32_t inPoint = 0;
        SNStretchParams params;
        bool autoStretch = false;
        /** The same as `other`, read later from a live region. */
        bool sameAs(const AudioState& other) const;
    };
    /** What the chunk writes of a region. */
    struct RegionState {
        std::weak_ptr<RegionTemplate> region; // the chunk must not keep a deleted region alive
        const RegionTemplate* address = nullptr;
        uint32_t pos = 0, length = 0, attack = 0, release = 0;
        float gain = 0;
        bool mute = false;
        std::optional<std::string> name;
        uint64_t edits = 0; // a MIDI region's RegionEditCount
        std::optional<AudioState> audio;
        /** The same as `other`, read later from a live region. */
        bool sameAs(const RegionState& other) const;
    };
    struct TrackState {
        uint16_t trackNumber = 0;
        std::vector<RegionState> regions;
        bool sameAs(const TrackState& other) const;
        /** The track's number and regions are still those of this state. */
        bool matches(TrackTemplate& track) const;
    };
    /** Reads what the chunk writes of `region` but its link; false for a region neither MIDI nor audio. */
    static bool read(const RegionTemplate& region, RegionState& state);
    /** The track's state; nothing when a region is neither a MIDI nor an audio region. */
    static std::optional<TrackState> stateOf(TrackTemplate& track);
    static ProjectBytes::Piece write(TrackTemplate& track);

    KeptTrackPieces<TrackState> kept_;
};

} // namespace tonaro
