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
