#pragma once
// Byte-level helpers of the instrument-file reader and writer: little-endian fields of an
// open file, positions, and file names.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <type_traits>

namespace tonaro::instrfile {

constexpr uint8_t kSignature[8] = {'I', 'N', 'S', 'T', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t kHeadSize = 32;
constexpr uint32_t kMinVolgSize = 5;
constexpr uint32_t kMaxSdatSize = 1000000000;
constexpr float kMaxGradingFactor = 10;
constexpr uint8_t kMaxKey = 127;

inline bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

inline std::string lastComponent(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

/** Bytes left in the file after its current position. */
inline uint64_t bytesLeft(std::FILE* file) {
    struct stat info {};
    const long pos = std::ftell(file);
    if (pos < 0 || fstat(fileno(file), &info) != 0 || info.st_size < pos) return 0;
    return uint64_t(info.st_size - pos);
}

inline bool skipTo(std::FILE* file, uint64_t pos) {
    return std::fseek(file, long(pos), SEEK_SET) == 0;
}

/** Reads a little-endian integer or IEEE float; false on a short read. */
template <typename T> bool readLE(std::FILE* file, T& value) {
    uint8_t bytes[sizeof(T)];
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return false;
    uint64_t bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits |= uint64_t(bytes[i]) << (8 * i);
    if constexpr (std::is_same_v<T, float>) {
        const auto raw = uint32_t(bits);
        std::memcpy(&value, &raw, sizeof value);
    } else {
        value = T(bits);
    }
    return true;
}

/** Writes a little-endian integer or IEEE float; false when the write failed. */
template <typename T> bool writeLE(std::FILE* file, T value) {
    uint64_t bits = 0;
    if constexpr (std::is_same_v<T, float>) {
        uint32_t raw;
        std::memcpy(&raw, &value, sizeof raw);
        bits = raw;
    } else {
        bits = uint64_t(value);
    }
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = uint8_t(bits >> (8 * i));
    return std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
}

inline bool inRange(float value, float low, float high) {
    return value >= low && value <= high; // false for NaN
}

} // namespace tonaro::instrfile
