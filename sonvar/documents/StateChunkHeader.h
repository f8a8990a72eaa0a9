#pragma once
// The header of the synth state chunk: 32-bit words in the machine's order, then `size` bytes.
//
//   headerVersion, [magic 0x12345678], formatVersion, [marker 0x7F000000], size
//
// The magic word is there when the writer asks for it (the reader must be told); the marker when
// the writer's header version is at least 0x28000000.

#include <cstdint>

namespace Brimvale {
class FMemoryStream;
class IBStream;
}

namespace Sonvar {

inline constexpr int32_t kStateHeaderVersion = 0x28400052;
inline constexpr int32_t kStateFormatVersion = 0x20000003;
inline constexpr int32_t kStateMagic = 0x12345678;
inline constexpr int32_t kStateSizeMarker = 0x7F000000;
inline constexpr int32_t kStateMarkerVersion = 0x28000000;
inline constexpr int32_t kStateMaxSize = 0x10000000;
/** Chunks written before this header version are refused. */
inline constexpr int32_t kStateOldestHeaderVersion = 0x08008000;

/** Negative versions write the defaults. 0 or the first failing write's answer. */
int32_t writeStateChunkHeader(Brimvale::IBStream* stream, int32_t size, bool withMagic, int32_t formatVersion,
                              int32_t headerVersion);
/** 0; 1 for a wrong magic word; -1 for a size of 0 or above 256 MiB; or the stream's failure. A
    short read fails. */
int32_t readStateChunkHeader(Brimvale::IBStream* stream, int32_t& headerVersion, int32_t& formatVersion, int32_t& size,
                             bool withMagic);
/** The header, then exactly `size` content bytes into `memory`: 0; 1 for a header failure, an old
    version or content longer than the bytes left; -1 when the content does not come whole. */
int32_t readStateChunk(Brimvale::IBStream* stream, Brimvale::FMemoryStream& memory, int32_t& formatVersion,
                       int32_t& headerVersion);

} // namespace Sonvar
