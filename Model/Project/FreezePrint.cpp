#include "Model/Project/FreezePrint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Model/File/TrackBytes.h"
#include "platform/FileSystem.h"
#include "platform/Md5.h"

namespace tonaro {
namespace {

using Path = std::filesystem::path;

constexpr std::string_view kFirstLine = "tonaro freeze print 2\n";
constexpr std::string_view kTrackField = "track";
constexpr size_t kReadBlock = 1 << 20;

/** What tells the audio of a file: its size and its place and time on the disk, which an
    edit in place changes, and the digest of its bytes, for a file that moved or was copied. */
struct AudioKey {
    std::string size, file, modified, md5;

    bool sameStamp(const AudioKey& other) const {
        return size == other.size && file == other.file && modified == other.modified;
    }
};

/** The stamp of a regular file (its digest left empty); nothing for anything else. */
std::optional<AudioKey> stampOf(const Path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const int64_t modified = int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return AudioKey{std::to_string(status.st_size),
                    std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino),
                    std::to_string(modified),
                    {}};
}

/** The MD5 of a regular file's bytes, opened without blocking; nothing for anything else. */
std::optional<std::string> md5Of(const Path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    std::optional<std::string> digest;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        platform::Md5 md5;
        std::vector<uint8_t> block(kReadBlock);
        ssize_t n = 0;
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

std::optional<AudioKey> audioKeyOf(const Path& file) {
    std::optional<AudioKey> key = stampOf(file);
    if (!key) return std::nullopt;
    const std::optional<std::string> md5 = md5Of(file);
    if (!md5) return std::nullopt;
    key->md5 = *md5;
    return key;
}

/** The audio of the file now is the one the key was made of; read only when the stamp changed. */
bool holdsAudioOf(const Path& file, const AudioKey& kept) {
    const std::optional<AudioKey> now = stampOf(file);
    if (!now || now->size != kept.size) return false;
    if (now->sameStamp(kept)) return true;
    return md5Of(file) == kept.md5;
}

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
        field("audio.md5", audio.md5);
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
            const size_t space = text.substr(0, end).find(' ');
            if (end == std::string_view::npos || space == std::string_view::npos) return std::nullopt;
            const std::string_view name = text.substr(0, space),
                                   value = text.substr(space + 1, end - space - 1);
            text.remove_prefix(end + 1);
            if (name != kTrackField) {
                fields.emplace(name, value);
                continue;
            }
            size_t count = 0;
            const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), count);
            if (error != std::errc() || at != value.data() + value.size() || count != text.size())
                return std::nullopt;
            break;
        }
        Print print{
            {fields["audio.size"], fields["audio.file"], fields["audio.modified"], fields["audio.md5"]},
            std::string(text)};
        if (print.audio.size.empty() || print.audio.md5.empty()) return std::nullopt;
        return print;
    }
};

} // namespace

Path FreezePrint::pathBeside(const Path& freezeFile) {
    return freezeFile.string() + ".frozen";
}

bool FreezePrint::liesBeside(const Path& freezeFile) {
    struct stat status {};
    return ::lstat(pathBeside(freezeFile).c_str(), &status) == 0;
}

bool FreezePrint::keep(Song& song, TrackTemplate& freezeTrack, const Path& freezeFile) {
    const std::optional<AudioKey> audio = audioKeyOf(freezeFile);
    if (!audio || !platform::fs::writeFileAtomically(
                      pathBeside(freezeFile), Print{*audio, TrackBytes::of(song, freezeTrack)}.text())) {
        std::fprintf(stderr, "freeze: %s: the freeze track's state was not kept; its unfreeze will ask\n",
                     freezeFile.c_str());
        return false;
    }
    return true;
}

bool FreezePrint::matches(Song& song, TrackTemplate& freezeTrack, const Path& freezeFile) {
    const Path path = pathBeside(freezeFile);
    const platform::fs::SmallFile read = platform::fs::readSmallFile(path, kMaxBytes);
    if (read.state == platform::fs::SmallFile::State::Refused)
        std::fprintf(stderr, "freeze: the print %s was refused (%s); the unfreeze asks\n", path.c_str(),
                     read.refusal.c_str());
    if (read.state != platform::fs::SmallFile::State::Read) return false;
    const std::optional<Print> kept = Print::parse(read.bytes);
    if (!kept) {
        std::fprintf(stderr,
                     "freeze: the print %s holds no key of the audio (an older build's, or damaged); the "
                     "unfreeze asks\n",
                     path.c_str());
        return false;
    }
    return kept->track == TrackBytes::of(song, freezeTrack) && holdsAudioOf(freezeFile, kept->audio);
}

} // namespace tonaro
