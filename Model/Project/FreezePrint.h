#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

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
        audio.md5 <32 hexadecimal digits, or "-": the file changed before it was hashed>
        track <byte count>
        <the track's bytes>
    A print that older builds wrote (the track's bytes alone) holds no key of the audio: the
    track then counts as changed.
    A whole file is hashed only off the main thread and outside a rebuild: the freeze hashes
    its file before the rebuild that keeps the print, and the digests of a file whose stamp
    changed since are made on a queue of their own (the audio editor has them made as it
    rewrites a freeze file). Any thread that may save. */
class FreezePrint final {
public:
    /** The largest print read; a longer one counts as changed, unread. */
    static constexpr size_t kMaxBytes = 16 * 1024 * 1024;

    /** What tells the audio of a file: its size and its place and time on the disk, which an
        edit in place changes, and the digest of its bytes, for a file that moved or was copied. */
    struct AudioKey {
        std::string size, file, modified, md5;

        bool sameStamp(const AudioKey& other) const;
        std::string stampText() const;
    };

    /** What a print tells of its freeze track without hashing. */
    enum class Answer {
        Untouched,
        Changed,
        /** The file's stamp changed and the digest of its audio is still to be made. */
        AudioToHash,
    };

    static std::filesystem::path pathBeside(const std::filesystem::path& freezeFile);
    /** A print lies beside the file: it is (or was) the file of a freeze track. */
    static bool liesBeside(const std::filesystem::path& freezeFile);
    /** The key of the file's audio as it is now; hashes the whole file on the caller's thread,
        so never on the main thread or in a rebuild. Nothing for a file that changed meanwhile. */
    static std::optional<AudioKey> audioKeyOf(const std::filesystem::path& freezeFile);
    /** Keeps the freeze track as it is now, with the key of its file's audio: `hashed` when the
        file is still as it was hashed, else its stamp alone (an edit of the audio then makes the
        unfreeze ask). Hashes nothing. False (logged) when it could not. */
    static bool keep(Song& song, TrackTemplate& freezeTrack, const std::filesystem::path& freezeFile,
                     const std::optional<AudioKey>& hashed);
    /** The track and the audio of its file against the print beside the file, with the digests
        made so far. A print that is missing, of an older build, or no regular file of at most
        kMaxBytes (refused at once, never opened for reading, and logged) counts as changed.
        `hashed`: the digests' queue has made what it could (a hashInBackground's `then` ran), so
        a digest still missing counts as changed. */
    static Answer check(Song& song, TrackTemplate& freezeTrack, const std::filesystem::path& freezeFile,
                        bool hashed = false);
    /** Has the digest of the file's audio as it is now made on the digests' queue (unless it is
        known), then runs `then` there: the unfreeze tap's question waits so. */
    static void hashInBackground(const std::filesystem::path& freezeFile, std::function<void()> then = {});
    /** The audio editor rewrote the file: when it is a freeze file, the digest of its audio is
        made now on the digests' queue, so that the unfreeze's question need not wait for it. */
    static void rewritten(const std::filesystem::path& file);
    /** check(), waiting for the digests' queue where it needs a digest: never on the main thread. */
    static bool matches(Song& song, TrackTemplate& freezeTrack, const std::filesystem::path& freezeFile);
};

} // namespace tonaro
