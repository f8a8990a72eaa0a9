#pragma once

#include <cstddef>
#include <filesystem>

namespace tonaro {

class Song;
class TrackTemplate;

/** The state a freeze made of its freeze track, kept beside the freeze file as "<file>.frozen",
    so that the unfreeze can tell whether anything of the track changed since: what a save
    writes of the track (TrackBytes) and a key of the freeze file's audio, which the audio
    editor rewrites in place. Its fields are named, one a line, the track's bytes last:
        tonaro freeze print 2
        audio.size <bytes>
        audio.file <device>:<inode>
        audio.modified <nanoseconds>
        audio.md5 <32 hexadecimal digits>
        track <byte count>
        <the track's bytes>
    A print that older builds wrote (the track's bytes alone) holds no key of the audio: the
    track then counts as changed. Any thread that may save. */
class FreezePrint final {
public:
    /** The largest print read; a longer one counts as changed, unread. */
    static constexpr size_t kMaxBytes = 16 * 1024 * 1024;

    static std::filesystem::path pathBeside(const std::filesystem::path& freezeFile);
    /** A print lies beside the file: it is (or was) the file of a freeze track. */
    static bool liesBeside(const std::filesystem::path& freezeFile);
    /** Keeps the freeze track as it is now, with the audio of its file; false (logged) when it
        could not. */
    static bool keep(Song& song, TrackTemplate& freezeTrack, const std::filesystem::path& freezeFile);
    /** The track and the audio of its file are as the print beside the file kept them. A print
        that is missing, of an older build, or no regular file of at most kMaxBytes (refused at
        once, never opened for reading, and logged) counts as changed. */
    static bool matches(Song& song, TrackTemplate& freezeTrack, const std::filesystem::path& freezeFile);
};

} // namespace tonaro
