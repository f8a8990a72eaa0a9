#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tonaro {

class RegionTemplate;
class Song;
class TrackTemplate;

/** The song's arrangement edits on the selected regions of all tracks: move (snapped to the
    grid, never before tick 0), trim start and end, time-stretch, gain and fades, move to
    other tracks, split, mute and delete. Holds the song's track-list lock across each walk;
    the tracks lock their region lists themselves. Main thread or project queues. */
class SongRegionEditor {
public:
    using RegionList = std::vector<std::shared_ptr<RegionTemplate>>;

    explicit SongRegionEditor(Song& song) : song_(song) {}

    /** The selected region with the smallest pos (first track on ties); nullptr when none. */
    std::shared_ptr<RegionTemplate> getFirstSelectedRegion() const;

    /** gridTicks 0 = no snapping; tuplet as for the song's snap record. Answer the counts. */
    uint16_t moveSelectedRegionsByTicks(int32_t d, uint16_t gridTicks, uint8_t tuplet);
    uint16_t changeSelectedRegionOffsetBy(int32_t d, uint16_t gridTicks, uint8_t tuplet);
    uint16_t changeSelectedRegionLengthBy(int32_t d, uint16_t gridTicks, uint8_t tuplet);
    uint16_t stretchSelectedRegionsBy(int32_t d, bool start, uint16_t gridTicks, uint8_t tuplet);
    uint16_t changeSelectedRegionGainBy(float d);
    uint16_t changeSelectedRegionAttackBy(int32_t d);
    uint16_t changeSelectedRegionReleaseBy(int32_t d);
    /** Moves every selected region d tracks down (negative: up); refused as a whole when a
        target is missing, of another kind or frozen. */
    bool moveSelectedRegionsByTracks(int16_t d);
    /** Splits the selected regions that strictly contain the tick; answers how many. */
    uint32_t splitSelectedRegionsAt(uint32_t tick);
    /** Joins the selected regions of each MIDI track into one spanning them; answers how
        many went in. */
    uint32_t glueSelectedMidiRegions();
    uint16_t setSelectedRegionsMute(bool mute);
    /** Refused when any of the regions is recording; posts "regionsDeleted". */
    void deleteRegions(const RegionList& regions);
    void deleteEmptyAudioRegions();
    void sortAllRegions();
    void deselectAllRegions();

private:
    /** Applies `change` to every track under the track-list lock; answers the sum of its counts. */
    uint16_t countOverTracks(const std::function<uint16_t(TrackTemplate&)>& change);
    /** The delta that puts reference tick r + d on the grid. */
    int32_t snapDelta(int64_t r, int32_t d, uint16_t gridTicks, uint8_t tuplet) const;

    Song& song_;
};

} // namespace tonaro
