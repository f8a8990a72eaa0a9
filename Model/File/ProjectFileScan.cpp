/*
 * Answers questions about a project file straight from its bytes, without building a song. The
 * song length and the audio file names are found by stepping along the chunks by their stored
 * sizes, the instrument ids by trying each byte position for "TINF". Each query opens the file for
 * itself and skips the signature without comparing it. Unexpected data ends a query with what it
 * has gathered, except that a bad "TINF" size makes instrumentIds() throw.
 */
#include "Model/File/ProjectFileScan.h"

#include <cstring>
#include <optional>

#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectRegionChunk.h"
#include "platform/NamedException.h"

namespace tonaro {

namespace {

constexpr uint64_t kSignatureSize = 8;
constexpr uint32_t kMinHeadSize = 43;
// Bounds a stored size before it is used for a skip.
constexpr uint32_t kMaxChunkSize = 1000000000;
constexpr uint32_t kMinTrackChunkSize = 44;
constexpr uint8_t kMidiTrack = 0;
constexpr uint8_t kAudioTrack = 1;
/** Track number and type at the start of "TINF". */
constexpr uint32_t kTrackFields = 3;
/** Block size, in-point and file-name count of an audio region's block. */
constexpr uint32_t kAudioBlockFields = 10;
constexpr size_t kIdSize = 4;

bool isChunkId(const std::optional<std::string>& id) {
    return id && !id->empty() && id->size() <= kIdSize;
}

} // namespace

float ProjectFileScan::songLengthSec(const Path& path) {
    if (path.empty()) return 0.0f;
    auto file = ChunkFile::openFile(path);
    if (!file) return 0.0f;
    file->skip(kSignatureSize);
    if (file->atEnd() || file->error()) return 0.0f;
    uint32_t size = 0;
    uint16_t version = 0;
    float length = 0.0f;
    // The tests run left to right and each read advances the file, so their order is the field
    // order: id, size, version, length.
    if (file->readNextChunkId() != "HEAD" || !file->read(size) || size < kMinHeadSize ||
        size > kMaxChunkSize || !file->read(version) || version == 0 || !file->read(length))
        return 0.0f;
    return length;
}

std::set<std::string> ProjectFileScan::audioFiles(const Path& path) {
    std::set<std::string> names;
    if (path.empty()) return names;
    auto file = ChunkFile::openFile(path);
    if (!file) return names;
    file->skip(kSignatureSize);
    while (!file->error() && !file->atEnd()) {
        const auto id = file->readNextChunkId();
        uint32_t size = 0;
        if (!isChunkId(id) || !file->read(size) || size < 1 || size > kMaxChunkSize) break;
        if (*id != "TINF") {
            file->skip(size);
            continue;
        }
        uint16_t trackNumber = 0;
        uint8_t type = 0;
        if (size < kTrackFields || !file->read(trackNumber) || !file->read(type) || type > kAudioTrack) break;
        // The size counts the three bytes just read: a chunk of 60 leaves 57 to skip.
        file->skip(size - kTrackFields);
        if (type == kMidiTrack) continue;
        // Remembered because the next id is only peeked at. If it is not "TREG", the seek returns
        // here and the loop reads that chunk in the normal way.
        const uint64_t next = file->position();
        const auto nextId = file->readNextChunkId();
        if (!nextId) break;
        if (*nextId != "TREG") {
            file->seek(next);
            continue;
        }
        if (!readAudioRegionFiles(*file, trackNumber, names)) break;
    }
    return names;
}

bool ProjectFileScan::readAudioRegionFiles(ChunkFile& file, uint16_t trackNumber,
                                           std::set<std::string>& names) {
    uint32_t size = 0;
    uint16_t headerSize = 0;
    uint16_t number = 0;
    uint32_t count = 0;
    if (!file.read(size)) return false;
    // Taken after the size field, since the size counts only what follows it.
    const uint64_t start = file.position();
    // A header size below 2 would wrap the unsigned subtraction in the loop. The track number must
    // match that of the "TINF" before it.
    if (!file.read(headerSize) || headerSize < 2 || !file.read(number) || number != trackNumber ||
        !file.read(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        file.skip(headerSize - 2u);
        file.readString(); // the region name
        uint32_t blockSize = 0;
        uint32_t inPoint = 0;
        if (!file.read(blockSize) || !file.read(inPoint)) break;
        const auto stored = file.readString();
        // A stored name that safeAudioFileName() gives no result for is left out, and the scan
        // goes on.
        if (const auto name = ProjectRegionChunk::safeAudioFileName(stored)) names.insert(*name);
        // The fixed 10 bytes plus two per character unit: a name of 8 units makes 26, so a block
        // of 40 has 14 more to skip.
        const uint64_t known = kAudioBlockFields + 2 * ChunkFile::stringUnits(stored);
        if (blockSize > known) file.skip(blockSize - known);
    }
    const uint64_t end = start + size;
    // Skips whatever follows the last region; a position already past the end is not moved back.
    if (end > file.position()) file.skip(end - file.position());
    return true;
}

std::set<uint32_t> ProjectFileScan::instrumentIds(const Path& path) {
    std::set<uint32_t> ids;
    if (path.empty()) return ids;
    auto file = ChunkFile::openFile(path);
    if (!file) return ids;
    file->skip(kSignatureSize);
    while (!file->error() && !file->atEnd()) {
        char letters[kIdSize];
        if (!file->readBytes(letters, kIdSize)) break;
        if (std::memcmp(letters, "TINF", kIdSize) != 0) {
            // Steps on by one byte: a read at 100 ends at 104, and going back 3 tries 101 next. A
            // "TINF" is thus found even when the chunk sizes before it are wrong.
            file->seek(file->position() - (kIdSize - 1));
            continue;
        }
        uint32_t size = 0;
        if (!file->read(size) || size < kMinTrackChunkSize)
            throw platform::NamedException("ZipProjectException", "TINF chunk size too short (track #)");
        uint16_t trackNumber = 0;
        uint8_t type = 0;
        if (!file->read(trackNumber) || !file->read(type) || type > kAudioTrack) break;
        // The rest of this chunk is not skipped; the search just goes on through its bytes.
        if (type == kAudioTrack) continue;
        file->readString(); // the track name
        uint32_t instrId = 0;
        if (file->read(instrId))
            ids.insert(instrId);
        else
            file->seek(file->position() - kIdSize);
    }
    return ids;
}

} // namespace tonaro
