/*
 * Writes and reads the words in front of a state chunk, and loads the chunk's content into a
 * memory stream. The header writer and reader go through the words in the same order and stop at
 * the first one that fails, so both sides must agree on withMagic. readStateChunk builds on the
 * header reader and checks the announced size before it allocates. A failed call does not return
 * the stream to where it began, so a caller that wants to try again must seek back itself.
 */
#include "sonvar/documents/StateChunkHeader.h"

#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/IBStream.h"

namespace Sonvar {

namespace {

int32_t writeWord(Brimvale::IBStream* stream, int32_t word) {
    int32_t written = 0;
    const int32_t result = stream->write(&word, int32_t(sizeof word), &written);
    if (result != Brimvale::kResultOk) return result;
    return written == int32_t(sizeof word) ? 0 : Brimvale::kResultFalse;
}

/** A word that does not arrive whole is a failure. */
int32_t readWord(Brimvale::IBStream* stream, int32_t& word) {
    int32_t read = 0;
    const int32_t result = stream->read(&word, int32_t(sizeof word), &read);
    if (result != Brimvale::kResultOk) return result;
    return read == int32_t(sizeof word) ? 0 : Brimvale::kResultFalse;
}

/** The bytes after the position, or -1 when the stream cannot tell. */
int64_t bytesLeft(Brimvale::IBStream* stream) {
    int64_t position = 0;
    int64_t end = 0;
    if (stream->tell(&position) != Brimvale::kResultOk || stream->seek(0, 2, &end) != Brimvale::kResultOk) return -1;
    // The end was found by moving there, so the position has to be put back before content is
    // read. At position 20 of a 120-byte stream the answer is 100.
    stream->seek(position, 0, nullptr);
    return end - position;
}

} // namespace

int32_t writeStateChunkHeader(Brimvale::IBStream* stream, int32_t size, bool withMagic, int32_t formatVersion,
                              int32_t headerVersion) {
    if (const int32_t r = writeWord(stream, headerVersion < 0 ? kStateHeaderVersion : headerVersion); r != 0) return r;
    if (withMagic) {
        if (const int32_t r = writeWord(stream, kStateMagic); r != 0) return r;
    }
    if (const int32_t r = writeWord(stream, formatVersion < 0 ? kStateFormatVersion : formatVersion); r != 0) return r;
    if (headerVersion >= kStateMarkerVersion) {
        if (const int32_t r = writeWord(stream, kStateSizeMarker); r != 0) return r;
    }
    return writeWord(stream, size);
}

int32_t readStateChunkHeader(Brimvale::IBStream* stream, int32_t& headerVersion, int32_t& formatVersion, int32_t& size,
                             bool withMagic) {
    headerVersion = formatVersion = size = 0;
    if (const int32_t r = readWord(stream, headerVersion); r != 0) return r;
    if (withMagic) {
        int32_t magic = 0;
        if (const int32_t r = readWord(stream, magic); r != 0) return r;
        if (magic != kStateMagic) return 1;
    }
    if (const int32_t r = readWord(stream, formatVersion); r != 0) return r;
    if (const int32_t r = readWord(stream, size); r != 0) return r;
    // The marker lies above kStateMaxSize, so it cannot be mistaken for a valid size. It is
    // skipped only where it is found: a newer header without one reads just as well.
    if (size == kStateSizeMarker && uint32_t(headerVersion) >= uint32_t(kStateMarkerVersion)) {
        if (const int32_t r = readWord(stream, size); r != 0) return r;
    }
    return size >= 1 && size <= kStateMaxSize ? 0 : -1;
}

int32_t readStateChunk(Brimvale::IBStream* stream, Brimvale::FMemoryStream& memory, int32_t& formatVersion,
                       int32_t& headerVersion) {
    int32_t size = 0;
    // The version test is signed, so a negative header version is refused as too old.
    if (readStateChunkHeader(stream, headerVersion, formatVersion, size, false) != 0 ||
        headerVersion < kStateOldestHeaderVersion)
        return 1;
    // A size beyond what the stream holds is refused before any memory is taken for it.
    if (const int64_t left = bytesLeft(stream); left >= 0 && size > left) return 1;
    if (!memory.allocate(size)) return 1;
    // A stream may hand the bytes out in pieces; the chunk counts only when all of them came.
    int32_t total = 0;
    while (total < size) {
        int32_t read = 0;
        const int32_t result = stream->read(memory.getData() + total, size - total, &read);
        if (result != Brimvale::kResultOk) return result;
        // A good result without bytes would otherwise keep the loop running forever. With size
        // 100, pieces of 60, 30 and 0 leave total at 90, which answers -1.
        if (read <= 0) break;
        total += read;
    }
    return total == size ? 0 : -1;
}

} // namespace Sonvar
