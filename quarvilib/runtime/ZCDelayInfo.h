#pragma once
// A plug-in's delays as the host asks for them, in samples.
// Any thread: a plain record.
#include <cstdint>

namespace qrQuarviV12_6_0_140 {

struct ZCDelayInfo {
    int32_t throughDelay = 0;
    int32_t inputDelay = 0;
    int32_t outputDelay = 0;
};

} // namespace qrQuarviV12_6_0_140
