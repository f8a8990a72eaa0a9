/*
 * Keeps a small record beside a freeze file, holding a stamp and digest of its audio and the bytes
 * of its track, and later tells from it whether either was changed. The check goes from cheap to
 * costly: track bytes, file size, stamp, and the MD5 last. Digests are made on a queue and cached
 * by file and stamp; when one is missing, check answers AudioToHash, and the caller has it made
 * and checks again with hashed set. Doubt of any kind, such as a missing or damaged record, counts
 * as changed.
 */
#include "Model/Project/FreezePrint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Model/File/TrackBytes.h"
#include "platform/Dispatch.h"
#include "platform/FileSystem.h"
#include "platform/Md5.h"

namespace tonaro {
namespace {

using Path = std::filesystem::path;

constexpr std::string_view kFirstLine = "tonaro freeze print 2\n";
constexpr std::string_view kTrackField = "track";
constexpr size_t kReadBlock = 1 << 20;
/** The digest field of a print kept without a digest of the audio (its file changed after it was hashed). */
constexpr std::string_view kDigestToCome = "-";
/** Digests kept in memory, of the stamps hashed last. */
constexpr size_t kDigestsKept = 256;

using AudioKey = FreezePrint::AudioKey;

/** The stamp of a regular file (its digest left empty); nothing for anything else. */
std::optional<AudioKey> stampOf(const Path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    // Seconds and nanoseconds become one number, so 1700000000 s and 5 ns give
    // 1700000000000000005. With device and inode in the stamp as well, a file put in place of
    // another differs even at equal size and time.
    const int64_t modified = int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return AudioKey{std::to_string(status.st_size),
                    std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino),
                    std::to_string(modified),
                    {}};
}

/** The MD5 of a regular file's bytes, opened without blocking; nothing for anything else. */
std::optional<std::string> md5Of(const Path& file) {
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a named pipe. The kind is
    // then tested on the open descriptor, so the test applies to what is really read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    std::optional<std::string> digest;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        platform::Md5 md5;
        std::vector<uint8_t> block(kReadBlock);
        ssize_t n = 0;
        // An interrupted read is repeated. Any other error leaves n negative, so no digest is
        // given for a file read in part.
        while ((n = ::read(fd, block.data(), block.size())) != 0) {
            if (n > 0)
                md5.add({block.data(), size_t(n)});
            else if (errno != EINTR)
                break;
        }
        if (n == 0) digest = platform::Md5::hexOf(md5.finish());
    }
    ::close(fd);
    return digest;
}

/** The digests of the audio of freeze files, each kept by the file and the stamp it was made of,
    made on a queue of their own. */
class AudioDigests final {
public:
    static AudioDigests& shared() {
        static AudioDigests* digests = new AudioDigests; // its queue outlives every caller
        return *digests;
    }

    std::optional<std::string> known(const Path& file, const AudioKey& stamp) const {
        // The stamp is part of the key, so a file that has changed since finds no digest and has
        // to be hashed again.
        const std::string key = keyOf(file, stamp);
        std::lock_guard guard(lock_);
        for (const auto& [kept, digest] : digests_)
            if (kept == key) return digest;
        return std::nullopt;
    }
    void makeInBackground(const Path& file, std::function<void()> then) {
        // The path is copied because the caller may be gone when the block runs. The callback runs
        // on this queue, and also when no digest could be made, so it has to check again and not
        // assume success.
        queue_.async([this, file, then = std::move(then)] {
            make(file);
            if (then) then();
        });
    }
    void makeAndWait(const Path& file) {
        // Capturing the path by reference is fine here, as the call waits for the block to end.
        queue_.sync([this, &file] { make(file); });
    }

private:
    /** On the queue: the digest of the file's audio now, when its stamp held still while it was read. */
    static std::string keyOf(const Path& file, const AudioKey& stamp) {
        return file.string() + "\n" + stamp.stampText();
    }

    void make(const Path& file) {
        // Requests for the same unchanged file can pile up on the queue; those after the first
        // successful one find its digest and return without reading the audio.
        if (const std::optional<AudioKey> stamp = stampOf(file); !stamp || known(file, *stamp)) return;
        const std::optional<AudioKey> key = FreezePrint::audioKeyOf(file);
        if (!key) return;
        // The lock is taken after the hashing, so known() is not held up while a large file is
        // read. It must also come after the call to known() above, which takes the same
        // non-recursive mutex.
        std::lock_guard guard(lock_);
        digests_.emplace_back(keyOf(file, *key), key->md5);
        // The 257th digest pushes out the oldest; a file whose digest is gone is simply hashed
        // again.
        if (digests_.size() > kDigestsKept) digests_.pop_front();
    }

    mutable std::mutex lock_;
    std::deque<std::pair<std::string, std::string>> digests_; // file and stamp, digest; under lock_
    platform::DispatchQueue queue_{"freeze audio digests"};
};

/** A print's named fields and the track's bytes after them. */
struct Print {
    AudioKey audio;
    std::string track;

    std::string text() const {
        std::string text(kFirstLine);
        const auto field = [&text](std::string_view name, const std::string& value) {
            text.append(name).append(" ").append(value).append("\n");
        };
        field("audio.size", audio.size);
        field("audio.file", audio.file);
        field("audio.modified", audio.modified);
        // An absent digest is written as a mark, because parse takes an empty value for damage.
        field("audio.md5", audio.md5.empty() ? std::string(kDigestToCome) : audio.md5);
        // The track comes last with its length, since its raw bytes may contain line breaks: a
        // track of "abc" ends the text with "track 3", a line break and "abc".
        field(kTrackField, std::to_string(track.size()));
        return text + track;
    }

    /** The print in `text`; nothing for one of an older build or a damaged one. */
    static std::optional<Print> parse(std::string_view text) {
        if (!text.starts_with(kFirstLine)) return std::nullopt;
        text.remove_prefix(kFirstLine.size());
        std::map<std::string, std::string, std::less<>> fields;
        for (;;) {
            const size_t end = text.find('\n');
            // The space is sought within the current line. For "audio.size 4096" it is at 10 and
            // the line break at 15, so the value is the 4 characters from 11 on.
            const size_t space = text.substr(0, end).find(' ');
            if (end == std::string_view::npos || space == std::string_view::npos) return std::nullopt;
            const std::string_view name = text.substr(0, space),
                                   value = text.substr(space + 1, end - space - 1);
            text.remove_prefix(end + 1);
            if (name != kTrackField) {
                // Names that are not known are read and ignored, and of a repeated name the first
                // value counts.
                fields.emplace(name, value);
                continue;
            }
            size_t count = 0;
            const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), count);
            // The length must be a plain number to its last character and match the remaining
            // bytes exactly, so a print cut short or with bytes added is rejected.
            if (error != std::errc() || at != value.data() + value.size() || count != text.size())
                return std::nullopt;
            break;
        }
        Print print{
            {fields["audio.size"], fields["audio.file"], fields["audio.modified"], fields["audio.md5"]},
            std::string(text)};
        // A missing field reads as an empty string. Size and digest are required; a missing file
        // or time merely keeps the stamp from matching, which leaves the decision to the digest.
        if (print.audio.size.empty() || print.audio.md5.empty()) return std::nullopt;
        if (print.audio.md5 == kDigestToCome) print.audio.md5.clear();
        return print;
    }
};

} // namespace

Path FreezePrint::pathBeside(const Path& freezeFile) {
    // Added to the whole name, extension included: "a.wav" gives "a.wav.frozen".
    return freezeFile.string() + ".frozen";
}

bool FreezePrint::liesBeside(const Path& freezeFile) {
    struct stat status {};
    // lstat does not follow links, so a link whose target is gone still counts as a print.
    return ::lstat(pathBeside(freezeFile).c_str(), &status) == 0;
}

namespace {

/** The print beside the file, read and taken apart; nothing (logged) for one that counts as changed. */
std::optional<Print> printBeside(const Path& freezeFile) {
    const Path path = FreezePrint::pathBeside(freezeFile);
    const platform::fs::SmallFile read = platform::fs::readSmallFile(path, FreezePrint::kMaxBytes);
    if (read.state == platform::fs::SmallFile::State::Refused)
        std::fprintf(stderr, "freeze: the print %s was refused (%s); the unfreeze asks\n", path.c_str(),
                     read.refusal.c_str());
    // A state that is neither Refused nor Read ends here without a log line.
    if (read.state != platform::fs::SmallFile::State::Read) return std::nullopt;
    std::optional<Print> kept = Print::parse(read.bytes);
    if (!kept)
        std::fprintf(stderr,
                     "freeze: the print %s holds no key of the audio (an older build's, or damaged); the "
                     "unfreeze asks\n",
                     path.c_str());
    return kept;
}

} // namespace

bool FreezePrint::AudioKey::sameStamp(const AudioKey& other) const {
    return size == other.size && file == other.file && modified == other.modified;
}

std::string FreezePrint::AudioKey::stampText() const {
    return size + " " + file + " " + modified;
}

std::optional<FreezePrint::AudioKey> FreezePrint::audioKeyOf(const Path& freezeFile) {
    std::optional<AudioKey> key = stampOf(freezeFile);
    if (!key) return std::nullopt;
    const std::optional<std::string> md5 = md5Of(freezeFile);
    const std::optional<AudioKey> after = stampOf(freezeFile);
    // The stamp is taken before and after reading. If they differ, the file changed meanwhile and
    // the digest may mix old and new bytes, so no key is given.
    if (!md5 || !after || !after->sameStamp(*key)) return std::nullopt;
    key->md5 = *md5;
    return key;
}

bool FreezePrint::keep(Song& song, TrackTemplate& freezeTrack, const Path& freezeFile,
                       const std::optional<AudioKey>& hashed) {
    std::optional<AudioKey> audio = stampOf(freezeFile);
    // A digest made earlier is taken over if its stamp still fits the file. Otherwise the print is
    // kept without one, which still proves the audio untouched for as long as the stamp stays the
    // same.
    if (audio && hashed && hashed->sameStamp(*audio))
        audio->md5 = hashed->md5;
    else if (audio)
        std::fprintf(stderr,
                     "freeze: %s: no digest of its audio as kept; an edit of it will make the unfreeze ask\n",
                     freezeFile.c_str());
    if (!audio || !platform::fs::writeFileAtomically(
                      pathBeside(freezeFile), Print{*audio, TrackBytes::of(song, freezeTrack)}.text())) {
        std::fprintf(stderr, "freeze: %s: the freeze track's state was not kept; its unfreeze will ask\n",
                     freezeFile.c_str());
        return false;
    }
    return true;
}

FreezePrint::Answer FreezePrint::check(Song& song, TrackTemplate& freezeTrack, const Path& freezeFile,
                                       bool hashed) {
    const std::optional<Print> kept = printBeside(freezeFile);
    // The track is compared before the audio, so an edited track is answered without looking at
    // the audio file.
    if (!kept || kept->track != TrackBytes::of(song, freezeTrack)) return Answer::Changed;
    const std::optional<AudioKey> now = stampOf(freezeFile);
    if (!now || now->size != kept->audio.size) return Answer::Changed;
    // An equal stamp settles it without reading the audio. A file merely given a new time has the
    // same size but another stamp, and goes on to the digest.
    if (now->sameStamp(kept->audio)) return Answer::Untouched;
    if (kept->audio.md5.empty()) return Answer::Changed; // no digest of the audio kept
    const std::optional<std::string> nowMd5 = AudioDigests::shared().known(freezeFile, *now);
    // With hashed set, the digest has already been tried, so its absence means the file could not
    // be hashed or changed again. Answering AudioToHash once more could keep a caller going round
    // without end.
    if (!nowMd5) return hashed ? Answer::Changed : Answer::AudioToHash;
    return *nowMd5 == kept->audio.md5 ? Answer::Untouched : Answer::Changed;
}

void FreezePrint::hashInBackground(const Path& freezeFile, std::function<void()> then) {
    AudioDigests::shared().makeInBackground(freezeFile, std::move(then));
}

void FreezePrint::rewritten(const Path& file) {
    // Files without a print are not hashed, as there is nothing to compare them with. For the
    // others the digest may be ready by the next check.
    if (liesBeside(file)) hashInBackground(file);
}

bool FreezePrint::matches(Song& song, TrackTemplate& freezeTrack, const Path& freezeFile) {
    Answer answer = check(song, freezeTrack, freezeFile);
    if (answer == Answer::AudioToHash) {
        // Blocks the caller until the whole file is read, but just when the stamp differs and no
        // digest is cached. The second check cannot answer AudioToHash again.
        AudioDigests::shared().makeAndWait(freezeFile);
        answer = check(song, freezeTrack, freezeFile, true);
    }
    return answer == Answer::Untouched;
}

} // namespace tonaro
