#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace tonaro {

class AudioRegion;
class RegionTemplate;
class SNSound;
class Song;
class TrackTemplate;

/** The song's queries on the selected regions and on the regions of an audio file, and its
    arrangement edits on the selected regions of all tracks: move (snapped to the grid,
    never before tick 0), trim start and end, time-stretch, gain and fades, move to other
    tracks, split, glue, mute and delete. Holds the song's track-list lock across each walk
    and each region-list lock inside it; the audio-file queries walk a copy of the list. Main
    thread or project queues. */
class SongRegionEditor {
public:
    using RegionList = std::vector<std::shared_ptr<RegionTemplate>>;

    /** The audio files the audio tracks use, gathered in one walk. */
    struct AudioFilesInUse {
        std::unordered_set<std::string> soundPaths;     // in lower case
        std::unordered_set<std::string> recordingPaths; // as set, of tracks that have regions
        /** getAudioRegionsLinkedToFile(path) would find a region. */
        bool contains(const std::string& path) const;
    };

    explicit SongRegionEditor(Song& song) : song_(song) {}

    // Selection queries

    bool areRegionsSelected() const;
    /** Some region of a MIDI track is selected. */
    bool areMidiRegionsSelected() const;
    /** Some region of an audio track is selected. */
    bool areAudioRegionsSelected() const;
    /** Some MIDI track has two or more selected regions, whatever lies between them. */
    bool areAdjacentMidiRegionsSelected() const;
    /** Every selected region is an audio region; true when nothing is selected. */
    bool areAllRegionsSelectedAudio() const;
    /** Something is selected and every selected region is muted. */
    bool areSelectedRegionsMute() const;
    /** In track order, then region order. */
    RegionList getSelectedRegions() const;
    /** The selected regions of MIDI tracks, in the same order. */
    RegionList getSelectedMidiRegions() const;
    /** The selected region with the smallest pos (first track on ties); nullptr when none. */
    std::shared_ptr<RegionTemplate> getFirstSelectedRegion() const;
    /** The selected region with the largest end (the first on ties); nullptr when none. */
    std::shared_ptr<RegionTemplate> getLastSelectedRegion() const;
    /** Of the selected audio regions, the one on the lowest-numbered audio track with the
        smallest pos there; nullptr when none. */
    std::shared_ptr<AudioRegion> getTopLeftSelectedAudioRegion() const;

    // Audio files

    /** The audio-track regions whose sound has the path (case-insensitive), and every region
        of an audio track that is recording into exactly that path. */
    RegionList getAudioRegionsLinkedToFile(const std::string& path) const;
    /** Every file some region plays or a track with regions records into, in one walk of a copy
        of the track list (its lock held only while it is copied). */
    AudioFilesInUse getAudioFilesInUse() const;
    /** After a destructive edit of the sound: the regions playing it are cut to its new
        length and their fades to theirs. Posts "trackContentChanged". */
    void updateAudioRegionsWithSound(const SNSound* sound);

    // Edits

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
    /** The audio tracks, copied under the track-list lock. */
    std::vector<std::shared_ptr<TrackTemplate>> copySoundLanes() const;
    /** Calls visit(track, region) for every selected region under the locks, in track and
        region order, until it answers false. */
    template <typename Visit> void visitSelectedRegions(Visit&& visit) const;
    /** pred(track, region) holds for some selected region. */
    template <typename Pred> bool isAnySelectedRegion(Pred&& pred) const;
    /** Applies `change` to every track under the track-list lock; answers the sum of its counts. */
    uint16_t countOverTracks(const std::function<uint16_t(TrackTemplate&)>& change);
    /** Cuts the region to a sound that became `frames` long, then its fades to its length. */
    static void fitRegionToSound(AudioRegion& region, double framesPerTick, uint64_t frames);
    /** The delta that puts reference tick r + d on the grid. */
    int32_t snapDelta(int64_t r, int32_t d, uint16_t gridTicks, uint8_t tuplet) const;

    Song& song_;
};

} // namespace tonaro
