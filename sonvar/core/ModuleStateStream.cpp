/*
 * Frames module state as a four-byte header, an entry count and raw entry bytes. Reading starts
 * with the header, because it yields the `swapped` flag that the later number reads need. Writing
 * declares a count first and corrects it afterwards through the position remembered by
 * beginStateEntries.
 */
#include "sonvar/core/ModuleStateStream.h"

#include <cstddef>

namespace Sonvar {

int32_t readStateBytes(Brimvale::IBStream* stream, void* buffer, int32_t size) {
    int32_t read = 0;
    const Brimvale::tresult result = stream->read(buffer, size, &read);
    if (result != Brimvale::kResultOk) return result;
    // A read that succeeds but delivers fewer bytes still counts as a failure.
    return read == size ? 0 : -1;
}

int64_t stateBytesLeft(Brimvale::IBStream* stream) {
    int64_t here = 0;
    int64_t end = 0;
    if (stream->tell(&here) != Brimvale::kResultOk) return -1;
    if (stream->seek(0, 2, &end) != Brimvale::kResultOk) return -1;
    // Measuring moved the stream to its end; without this the next read would start there.
    stream->seek(here, 0, nullptr);
    return end - here;
}

int32_t readStateDataEntry(Brimvale::IBStream* stream, bool swapped, int32_t& id, std::vector<uint8_t>& bytes) {
    int32_t size = 0;
    if (const int32_t result = readStateValue(stream, swapped, id); result != 0) return result;
    if (const int32_t result = readStateValue(stream, swapped, size); result != 0) return result;
    const int64_t left = stateBytesLeft(stream);
    // With `left` at -1 the stream cannot tell its length, and only the sign is tested.
    if (size < 0 || (left >= 0 && int64_t(size) > left)) return -1;
    bytes.resize(std::size_t(size));
    if (size == 0) return 0;
    return readStateBytes(stream, bytes.data(), size);
}

int32_t readStateHeader(Brimvale::IBStream* stream, int32_t& count, bool& swapped) {
    uint8_t header[4] = {};
    if (const int32_t result = readStateBytes(stream, header, 4); result != 0) return result;
    if (header[0] != 1) return 2;
    swapped = header[1] != 0;
    if (const int32_t result = readStateValue(stream, swapped, count); result != 0) return result;
    return count > kMaxStateEntries ? kTooManyStateEntries : 0;
}

int32_t writeStateBytes(Brimvale::IBStream* stream, const void* bytes, int32_t size) {
    if (size == 0) return 0;
    int32_t written = 0;
    if (stream->write(bytes, size, &written) != Brimvale::kResultOk || written != size) return -1;
    return 0;
}

int32_t beginStateEntries(Brimvale::IBStream* stream, int32_t count, int64_t& countPosition) {
    if (writeStateValue<int32_t>(stream, 1) != 0) return -1;
    // Taken after the header, so a patch overwrites the count alone.
    countPosition = 0;
    stream->tell(&countPosition);
    return writeStateValue(stream, count);
}

void patchStateCount(Brimvale::IBStream* stream, int64_t countPosition, int32_t declared, int32_t written) {
    if (declared == written) return;
    int64_t end = 0;
    // Saved so that writing continues behind the entries after the patch.
    stream->tell(&end);
    stream->seek(countPosition, 0, nullptr);
    writeStateValue(stream, written);
    stream->seek(end, 0, nullptr);
}

} // namespace Sonvar
