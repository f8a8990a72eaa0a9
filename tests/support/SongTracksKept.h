#pragma once
// A scope that takes the tracks a case added to a song out again and gives back its selection.

#include <algorithm>
#include <memory>
#include <vector>

#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackTemplate.h"
#include "platform/Sync.h"

namespace tonaro::testing {

/** Test thread. Keeps the song's tracks as they were: a case that adds one to the shared song
    (a new instrument without a selected track gets a track of its own) leaves it to the next
    case of the process, which counts or mixes down the song's tracks. */
class SongTracksKept final {
public:
    explicit SongTracksKept(Song& song) : song_(song), tracks_(tracksOf(song)), selected_(song.selectedTrack()) {}
    ~SongTracksKept() {
        for (const auto& track : tracksOf(song_))
            if (std::find(tracks_.begin(), tracks_.end(), track) == tracks_.end())
                SongTrackList(song_).deleteTrack(track);
        song_.setSelectedTrack(selected_);
    }
    SongTracksKept(const SongTracksKept&) = delete;
    SongTracksKept& operator=(const SongTracksKept&) = delete;

private:
    static std::vector<std::shared_ptr<TrackTemplate>> tracksOf(Song& song) {
        platform::MonitorGuard lock(song.tracksLock());
        return {song.tracks().begin(), song.tracks().end()};
    }

    Song& song_;
    std::vector<std::shared_ptr<TrackTemplate>> tracks_;
    std::shared_ptr<TrackTemplate> selected_;
};

} // namespace tonaro::testing
