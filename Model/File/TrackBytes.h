#pragma once

#include <functional>
#include <string>

#include "Model/File/ProjectTrackChunk.h"

namespace tonaro {

class ChunkFile;
class Song;
class TrackTemplate;

/** What a save writes of one track, through the project file's own writers: its "TINF" chunk,
    the "EFFX" chunks of its inserts, its "TREG" chunk and the "AUTO" chunks of its lanes. Its
    place in the song is no part of it: each writer is given a blank track number (lanes their
    target within the track) and an unarmed track, as arming follows the selection. Any thread
    that may save. */
class TrackBytes final {
public:
    /** Writes the "TINF" chunk of the track with the place given. */
    using TrackChunkWriter = std::function<void(ChunkFile& file, Song& song, TrackTemplate& track,
                                                const ProjectTrackChunk::Place& place)>;

    static std::string of(Song& song, TrackTemplate& track);
    /** The same with another writer of the "TINF" chunk (one of a later layout). */
    static std::string of(Song& song, TrackTemplate& track, const TrackChunkWriter& writeTrackChunk);
};

} // namespace tonaro
