#pragma once
// The meter information record of the plug-in C API (88 bytes, native byte order).
#include <cstddef>
#include <cstdint>

namespace qrQuarviV12_6_0_140 {

struct QuarviMeterInfo {
    static constexpr std::size_t kNameCapacity = 63;

    int32_t index = -1;
    int32_t meterType = 0;
    int32_t orientation = 0;
    int32_t hasClip = 0;
    int32_t displayInControlSurface = 0;
    int32_t orderInControlSurface = 0;
    char name[kNameCapacity + 1] = {};
};

static_assert(sizeof(QuarviMeterInfo) == 88);
static_assert(offsetof(QuarviMeterInfo, meterType) == 4);
static_assert(offsetof(QuarviMeterInfo, name) == 24);

} // namespace qrQuarviV12_6_0_140
