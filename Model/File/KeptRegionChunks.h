#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Model/File/ProjectBytes.h"

namespace tonaro {

class RegionTemplate;
class TrackTemplate;

/** The "TREG" chunks of the tracks whose regions are all MIDI regions, kept from one save to
    the next: a chunk is written again only when the track's number, its list of regions, a
    region's header fields or its notes and events (RegionEditCount) changed since. The chunks
    of other tracks are written each time (their regions refer to sounds that change apart).
    One thread at a time (the project file's writer, under its lock). */
class KeptRegionChunks final {
public:
    /** The track's "TREG" chunk as the track is now; nothing for a track without regions. */
    ProjectBytes::Piece chunkOf(const std::shared_ptr<TrackTemplate>& track);
    /** Forgets the tracks that no chunkOf() asked for since the last call: the end of a save. */
    void forgetOthers();
    /** Forgets every track: the song is replaced. */
    void clear() { kept_.clear(); }
    size_t keptCount() const { return kept_.size(); }

private:
    /** What the chunk writes of a region besides its notes and events. */
    struct RegionState {
        std::weak_ptr<RegionTemplate> region; // the chunk must not keep a deleted region alive
        const RegionTemplate* address = nullptr;
        uint32_t pos = 0, length = 0, attack = 0, release = 0;
        float gain = 0;
        bool mute = false;
        std::optional<std::string> name;
        uint64_t edits = 0; // RegionEditCount
        bool sameAs(const RegionState& other) const;
    };
    struct Kept {
        std::weak_ptr<TrackTemplate> track;
        uint16_t trackNumber = 0;
        std::vector<RegionState> regions;
        ProjectBytes::Piece chunk;
        bool asked = false;
    };
    /** The states of the track's regions; nothing when one is not a MIDI region. */
    static std::optional<std::vector<RegionState>> statesOf(TrackTemplate& track);
    static bool same(const std::vector<RegionState>& a, const std::vector<RegionState>& b);
    static ProjectBytes::Piece write(TrackTemplate& track);

    std::unordered_map<const TrackTemplate*, Kept> kept_;
};

} // namespace tonaro
