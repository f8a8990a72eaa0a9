#pragma once
// Checksums of graphics-stream records, by which an interpreter skips unchanged frames.

#include <cstddef>
#include <cstdint>

#include "quarvilib/controls/gs/GraphicStreamRecords.h"

namespace qrQuarviV12_6_0_140::qrGS {

/** 64-bit MurmurHash2 (MurmurHash64A); inputs of 1 to 8 bytes give those bytes as a
    little-endian number, unmixed; an empty input gives 0. */
std::uint64_t MurmurHash64A(const void* data, std::size_t length, std::uint64_t seed);

/** The hash of the record's bytes after its header (size - 8 of them). */
std::uint64_t GSStructChecksum(const SGSCommandHeader& record);
/** The hash of type, purpose and count, exclusive-or the hash of the elements wherever they
    lie: an inline and a pointer record of the same data have the same checksum. */
std::uint64_t GSStructChecksum(const SGSData& record);

} // namespace qrQuarviV12_6_0_140::qrGS
