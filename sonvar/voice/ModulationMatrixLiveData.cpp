/*
 * Writes the destination sums and voice count into a fixed block of bytes and reads them back;
 * both directions share the offsets below, so the two methods must change together.
 */
#include "sonvar/voice/ModulationMatrixLiveData.h"

#include <cstring>

namespace Sonvar {

namespace {

constexpr int32_t kCountOffset = 4;
constexpr int32_t kSumsOffset = 8;
// With 131 destinations this is 8 + 4 * 131 = 532, and the four bytes from there end exactly at
// 536.
constexpr int32_t kVoicesOffset = kSumsOffset + 4 * kModulationDestinationCount;

uint32_t byteSwapped(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

} // namespace

bool ModulationMatrixLiveData::getData(uint8_t* out) const {
    if (out == nullptr) return false;
    // Byte 0 and bytes 2 and 3 get their zeros only from this fill.
    std::memset(out, 0, kSize);
    out[1] = kVersion;
    const int32_t count = kModulationDestinationCount;
    std::memcpy(out + kCountOffset, &count, 4);
    std::memcpy(out + kSumsOffset, sums, sizeof(sums));
    std::memcpy(out + kVoicesOffset, &voiceCount, 4);
    return true;
}

bool ModulationMatrixLiveData::setData(const uint8_t* bytes, int32_t size) {
    if (bytes == nullptr || size != kSize || bytes[1] != kVersion) return false;
    uint32_t count;
    std::memcpy(&count, bytes + kCountOffset, 4);
    if (bytes[0] != 0) count = byteSwapped(count);
    if (count != uint32_t(kModulationDestinationCount)) return false;
    std::memcpy(sums, bytes + kSumsOffset, sizeof(sums));
    std::memcpy(&voiceCount, bytes + kVoicesOffset, 4);
    return true;
}

} // namespace Sonvar
