#pragma once
// Reading and writing the parameter state streams of module processors and controllers.

#include <bit>
#include <cstdint>
#include <vector>

#include "brimvale/base/IBStream.h"

namespace Sonvar {

/** Reads exactly `size` bytes; the stream's failure, or -1 when it ran short. */
int32_t readStateBytes(Brimvale::IBStream* stream, void* buffer, int32_t size);

/** A 4- or 8-byte number, byte-swapped when `swapped`. */
template <class T> int32_t readStateValue(Brimvale::IBStream* stream, bool swapped, T& value) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    const int32_t result = readStateBytes(stream, &value, int32_t(sizeof value));
    if (result != 0 || !swapped) return result;
    if constexpr (sizeof(T) == 4) {
        value = std::bit_cast<T>(__builtin_bswap32(std::bit_cast<uint32_t>(value)));
    } else {
        value = std::bit_cast<T>(__builtin_bswap64(std::bit_cast<uint64_t>(value)));
    }
    return 0;
}

/** Bytes from the stream's position to its end, or -1 when the stream cannot tell. */
int64_t stateBytesLeft(Brimvale::IBStream* stream);

/** The id, size and bytes of a data entry (after its -1 marker) into `bytes`. A size below 0
    or beyond the bytes the stream has left is refused (-1) before anything is reserved. */
int32_t readStateDataEntry(Brimvale::IBStream* stream, bool swapped, int32_t& id, std::vector<uint8_t>& bytes);

/** The header and entry count of a state: 0 with `count` and `swapped` set; 2 for another
    format; kTooManyStateEntries; or the stream's failure. */
int32_t readStateHeader(Brimvale::IBStream* stream, int32_t& count, bool& swapped);

inline constexpr int32_t kMaxStateEntries = 20480;
inline constexpr int32_t kTooManyStateEntries = -1000;

/** Writes all bytes: 0, else -1. */
int32_t writeStateBytes(Brimvale::IBStream* stream, const void* bytes, int32_t size);
template <class T> int32_t writeStateValue(Brimvale::IBStream* stream, T value) {
    return writeStateBytes(stream, &value, int32_t(sizeof value));
}

/** Writes the header (the 32-bit integer 1) and `count`; answers the count's position. */
int32_t beginStateEntries(Brimvale::IBStream* stream, int32_t count, int64_t& countPosition);
/** Patches the count at `countPosition` when it differs from `written`, back to the end. */
void patchStateCount(Brimvale::IBStream* stream, int64_t countPosition, int32_t declared, int32_t written);

} // namespace Sonvar
