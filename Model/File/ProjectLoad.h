#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/File/ChunkFile.h"
#include "platform/NamedException.h"

namespace tonaro {

class ProjectFileIO;
class SNBus;
class SNSound;
class Song;

/** The payload size a chunk declares and the bytes its reader accounts for; the loop
    skips the difference. */
struct ChunkExtent {
    uint32_t size = 0;
    uint32_t accounted = 0;
};

/** The state of one project load shared by the chunk readers: the open file, the song,
    the version and tick scale of "HEAD", the running track index, the tables filled while
    reading, and the failures raised as "ProjectLoadException". */
class ProjectLoad final {
public:
    static constexpr const char* kExceptionName = "ProjectLoadException";

    ProjectLoad(ChunkFile& file, ProjectFileIO& io, std::string projectName)
        : file(file), io(io), projectName(std::move(projectName)) {}

    ChunkFile& file;
    ProjectFileIO& io;
    /** The name of the project folder (and file), extension included. */
    const std::string projectName;

    /** From "HEAD": the file's version, 48 / its ticks per beat, its track count and
        selected track number. */
    uint16_t version = 0;
    double scale = 1.0;
    uint16_t trackCount = 0;
    uint16_t selectedTrackNumber = 0;
    /** "TINF" chunks whose name has been read. */
    uint32_t tracksRead = 0;

    /** Frozen track number → number of the track that freezes it. */
    std::map<uint16_t, uint16_t> freezeTable;
    /** Validated audio-file path → the sound loaded for it. */
    std::map<std::string, std::shared_ptr<SNSound>> sounds;
    /** Names of the audio files that regions refer to and that could not be loaded. */
    std::vector<std::string> missingAudioFiles;
    /** Track number → spare bus collecting the track's "EFFX" effects until its "TINF". */
    std::map<uint16_t, std::shared_ptr<SNBus>> parkedEffects;
    /** Track number → id of the hosted unit its plug-in chunk restores. */
    std::map<uint16_t, uint32_t> pendingAudioUnitIds;

    [[noreturn]] void fail(const char* text) const { throw platform::NamedException(kExceptionName, text); }
    template <typename... Args> [[noreturn]] void fail(const char* fmt, Args... args) const {
        char text[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
        std::snprintf(text, sizeof text, fmt, args...);
#pragma GCC diagnostic pop
        fail(static_cast<const char*>(text));
    }

    /** The next field, or the failure with the text. */
    template <typename T, typename... Args> T need(const char* fmt, Args... args) {
        T value{};
        if (!file.read(value)) fail(fmt, args...);
        return value;
    }
    /** need() with the text's track index and track count appended. */
    template <typename T, typename... Args> T needForTrack(const char* fmt, Args... args) {
        return need<T>(fmt, args..., unsigned(tracksRead), unsigned(trackCount));
    }
    /** The next field; fails with the text, formatted with the value read (0 when none)
        and `args`, when it is missing or below `minimum`. */
    template <typename T, typename... Args> T needAtLeast(T minimum, const char* fmt, Args... args) {
        T value{};
        if (!file.read(value) || value < minimum) fail(fmt, +value, args...);
        return value;
    }
    /** A chunk's size: needAtLeast(), and the same failure when the size claims more bytes
        than the file holds after it, so that nothing is allocated for a length the file cannot hold. */
    template <typename... Args> uint32_t needChunkSize(uint32_t minimum, const char* fmt, Args... args) {
        const uint32_t size = needAtLeast(minimum, fmt, args...);
        requireInFile(size, fmt, args...);
        return size;
    }
    /** Fails with the text, formatted with `size` and `args`, when `size` bytes are more than the file holds. */
    template <typename... Args> void requireInFile(uint32_t size, const char* fmt, Args... args) {
        if (size > file.bytesLeft()) fail(fmt, unsigned(size), args...);
    }
    /** needAtLeast() with the text's track index and track count appended. */
    template <typename T, typename... Args> T needAtLeastForTrack(T minimum, const char* fmt, Args... args) {
        return needAtLeast<T>(minimum, fmt, args..., unsigned(tracksRead), unsigned(trackCount));
    }
    /** needChunkSize() with the text's track index and track count appended. */
    template <typename... Args> uint32_t needChunkSizeForTrack(uint32_t minimum, const char* fmt, Args... args) {
        return needChunkSize(minimum, fmt, args..., unsigned(tracksRead), unsigned(trackCount));
    }
    /** The next field, or nothing. */
    template <typename T> std::optional<T> tryRead() {
        T value{};
        if (!file.read(value)) return std::nullopt;
        return value;
    }
    /** Bytes of a chunk string of n code units. */
    static uint32_t stringBytes(size_t units) { return uint32_t(2 + 2 * units); }
    /** Code units of a string as read (nothing counts 0). */
    static size_t unitsOf(const std::optional<std::string>& text) { return ChunkFile::stringUnits(text); }
};

} // namespace tonaro
