#pragma once
// The audio descriptor of one channel as the native process function receives it; shared by the
// shell and every plug-in library, so its layout is fixed.
// Render thread: filled for each call of the native process function.

#include <cstddef>
#include <cstdint>

namespace qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY {

/** Sample i of the channel is pData[i·incr]. */
struct QuarviSoundBuf {
    static constexpr int32_t kFloat32 = 1;

    float* pData = nullptr;
    int32_t incr = 1;             // the channel count of an interleaved buffer, 1 for a separate channel
    int32_t DataType = kFloat32;
    int64_t shellRefCon = 0;      // the shell leaves it 0
    int32_t unused[1] = {0};
};

static_assert(sizeof(QuarviSoundBuf) == 32);
static_assert(offsetof(QuarviSoundBuf, incr) == 8);
static_assert(offsetof(QuarviSoundBuf, DataType) == 12);
static_assert(offsetof(QuarviSoundBuf, shellRefCon) == 16);
static_assert(offsetof(QuarviSoundBuf, unused) == 24);

} // namespace qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY
