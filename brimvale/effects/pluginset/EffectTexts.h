#pragma once
// Display texts of the effects' controllers, in their 128-unit UTF-16 fields.

#include <cstdint>
#include <cstdio>

namespace Brimvale::PluginSet {

inline constexpr int32_t kTextUnitsMax = 127;

/** At most 127 characters of an 8-bit text and a terminator. */
inline void copyWide(const char* text, char16_t* out) {
    int32_t n = 0;
    for (; text[n] != 0 && n < kTextUnitsMax; ++n)
        out[n] = char16_t(uint8_t(text[n]));
    out[n] = 0;
}

/** One value in a printf format. */
inline void formatWide(char16_t* out, const char* format, double value) {
    char buffer[kTextUnitsMax + 1] = {};
    std::snprintf(buffer, sizeof(buffer), format, value);
    copyWide(buffer, out);
}

} // namespace Brimvale::PluginSet
