/*
 * Reduces stream records to 64-bit numbers, so that two records can be compared without keeping
 * their bytes. Both checksum overloads choose byte ranges and hand them to the one hash with the
 * same fixed seed; no state is kept between calls.
 */
#include "quarvilib/controls/gs/GraphicStreamChecksums.h"

#include <cstring>

namespace qrQuarviV12_6_0_140::qrGS {

namespace {

constexpr std::uint64_t kMultiplier = 0xC6A4A7935BD1E995ull;
constexpr int kShift = 47;
constexpr std::uint64_t kChecksumSeed = 17;
constexpr std::size_t kBlock = 8;
// The range stops before data_ptr, so the pointer's own value has no part in the checksum.
constexpr std::size_t kDataHeaderFieldsOffset = offsetof(SGSData, type);
constexpr std::size_t kDataHeaderFieldsLength = offsetof(SGSData, data_ptr) - kDataHeaderFieldsOffset;

/** Up to 8 bytes as a little-endian number. */
std::uint64_t LittleEndianTail(const unsigned char* bytes, std::size_t n) {
    std::uint64_t value = 0;
    // Takes the last byte first, so bytes 01 02 give 0x0201.
    for (std::size_t i = n; i > 0; --i) value = (value << 8) | bytes[i - 1];
    return value;
}

} // namespace

std::uint64_t MurmurHash64A(const void* data, std::size_t length, std::uint64_t seed) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (length == 0) return 0;
    // The seed is unused here: the single byte 5 gives 5 under any seed.
    if (length <= kBlock) return LittleEndianTail(bytes, length);
    std::uint64_t h = seed ^ (length * kMultiplier);
    // For 20 bytes the loop takes 16 and leaves 4 for the tail.
    const unsigned char* end = bytes + (length / kBlock) * kBlock;
    for (; bytes != end; bytes += kBlock) {
        std::uint64_t k;
        std::memcpy(&k, bytes, kBlock);
        k *= kMultiplier;
        k ^= k >> kShift;
        k *= kMultiplier;
        h ^= k;
        h *= kMultiplier;
    }
    if (const std::size_t rest = length % kBlock) {
        h ^= LittleEndianTail(bytes, rest);
        h *= kMultiplier;
    }
    h ^= h >> kShift;
    h *= kMultiplier;
    h ^= h >> kShift;
    return h;
}

std::uint64_t GSStructChecksum(const SGSCommandHeader& record) {
    // Compared as signed, so a negative size gives length 0 instead of wrapping to a huge size_t.
    const std::size_t contentLength = record.size > std::int32_t(sizeof(SGSCommandHeader))
                                          ? std::size_t(record.size) - sizeof(SGSCommandHeader)
                                          : 0;
    return MurmurHash64A(&record + 1, contentLength, kChecksumSeed);
}

std::uint64_t GSStructChecksum(const SGSData& record) {
    const auto* fields = reinterpret_cast<const char*>(&record) + kDataHeaderFieldsOffset;
    return MurmurHash64A(fields, kDataHeaderFieldsLength, kChecksumSeed) ^
           MurmurHash64A(DataElementsOf(record), DataLengthOf(record), kChecksumSeed);
}

} // namespace qrQuarviV12_6_0_140::qrGS
