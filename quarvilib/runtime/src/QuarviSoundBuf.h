#pragma once
// One channel of a process-side sound buffer as the stream converters read it.

#include <cstdint>

namespace qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY {

/** Sample i of the channel is samples[i·stride]. */
struct QuarviSoundBuf {
    const float* samples = nullptr;
    int32_t stride = 1;
};

} // namespace qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY
