#pragma once
// Value texts of the effect set's controllers as UTF-16.

#include <cstdint>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::PluginSet::inline BRIMVALE_SIDE {

/** Copies 8-bit text into a 128-unit buffer: at most 127 units and a terminator. */
inline void copyWideText(const char* from, char16_t text[128]) {
    constexpr int32_t kTextUnits = 127;
    int32_t n = 0;
    for (; from[n] != 0 && n < kTextUnits; ++n)
        text[n] = char16_t(uint8_t(from[n]));
    text[n] = 0;
}

} // namespace Brimvale::PluginSet::inline BRIMVALE_SIDE
