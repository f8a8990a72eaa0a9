#pragma once

#include <string>

namespace tonaro {

class Song;
class TrackTemplate;

/** What a save writes of one track, through the project file's own writers: its "TINF" chunk,
    the "EFFX" chunks of its inserts, its "TREG" chunk and the "AUTO" chunks of its lanes. The
    track's number is blanked (its place in the song is no part of it), and so is its armed
    flag, which follows the selection. Any thread that may save. */
class TrackBytes final {
public:
    static std::string of(Song& song, TrackTemplate& track);
};

} // namespace tonaro
