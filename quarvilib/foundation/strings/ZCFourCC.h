#pragma once

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

/** A four-character code in one 32-bit value, the first character in the most significant byte
    (the order of a multi-character literal: 'Quar'). */
class ZCFourCC {
public:
    /** The code of a text that is not four characters long: "????". */
    static constexpr std::uint32_t kUnknownCode = 0x3F3F3F3F;

    constexpr ZCFourCC() = default;
    constexpr ZCFourCC(std::uint32_t value) : value_(value) {}
    /** The four characters of a text of exactly four; kUnknownCode for any other length or null. */
    explicit ZCFourCC(const char* text);

    constexpr operator std::uint32_t() const { return value_; }

    /** The four characters, most significant byte first; a zero byte ends the text there. */
    ZCFixedString<4> GetString() const;

private:
    std::uint32_t value_ = 0;
};

/** The code of a four-character literal, at compile time: MakeFourCC("hlft"). */
constexpr std::uint32_t MakeFourCC(const char (&text)[5]) {
    return (std::uint32_t(static_cast<unsigned char>(text[0])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(text[1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(text[2])) << 8) | std::uint32_t(static_cast<unsigned char>(text[3]));
}

} // namespace qrQuarviV12_6_0_140
