#pragma once
// The host's time code, kept by the algorithm as the shell sends it.
// Written by the shell as the host reports it (render thread).

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

struct sQuarviTimeCodeType {
    static constexpr int kSize = 24;
    uint8_t bytes[kSize] = {};
};

} // namespace qrQuarviV12_6_0_140
