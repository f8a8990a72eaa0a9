#pragma once
// Constants and small helpers of the instrument-file reader and writer.

#include <cstdint>
#include <filesystem>
#include <string>

namespace tonaro::instrfile {

constexpr uint8_t kSignature[8] = {'I', 'N', 'S', 'T', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t kHeadSize = 32;
constexpr uint32_t kMinVolgSize = 5;
constexpr uint32_t kMaxSdatSize = 1000000000;
constexpr float kMaxGradingFactor = 10;
constexpr uint8_t kMaxKey = 127;
// The limits of the fields that both forms hold.
constexpr int16_t kMaxSampleCount = 32767;
constexpr uint16_t kCategoryLimit = 32768; // above the highest category
constexpr uint16_t kSortLimit = 32767;     // above the highest sort number
constexpr float kMaxGain = 100;
constexpr float kMaxDefaultTime = 100;
constexpr float kDefaultOffsetLimit = 1; // above the highest default offset
constexpr float kMaxSampleOffset = 1000;
constexpr float kMaxSustainFade = 10;
constexpr uint32_t kMaxSustainFrame = 100000000;

inline bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

inline std::string lastComponent(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

inline bool inRange(float value, float low, float high) {
    return value >= low && value <= high; // false for NaN
}

} // namespace tonaro::instrfile
