#pragma once
// One input or output port of an algorithm.
// Main thread: set up with the algorithm's channels.
#include <cstdint>

namespace qrQuarviV12_6_0_140 {

struct sIO_PORT {
    static constexpr int32_t kInputFlag = 0x01;
    static constexpr int32_t kAssignedFlag = 0x10;
    int32_t channel = 0; // 0xFFFF when none is assigned
    int32_t flags = 0;
};

} // namespace qrQuarviV12_6_0_140
