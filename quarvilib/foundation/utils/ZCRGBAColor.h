#pragma once

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

/** A colour of four 8-bit channels, each 0 to 255. */
struct ZCRGBAColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    bool operator==(const ZCRGBAColor&) const = default;
};

} // namespace qrQuarviV12_6_0_140
