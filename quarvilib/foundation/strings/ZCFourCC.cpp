/*
 * Packs a text of exactly four characters into a 32-bit code and unpacks it again.
 */
#include "quarvilib/foundation/strings/ZCFourCC.h"

#include <cstring>

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr std::size_t kCodeLength = 4;

} // namespace

ZCFourCC::ZCFourCC(const char* text) : value_(kUnknownCode) {
    // Looking at five bytes is enough to tell a longer text from one of four, so a long text is
    // not scanned to its end.
    if (!text || strnlen(text, kCodeLength + 1) != kCodeLength) return;
    value_ = 0;
    for (std::size_t i = 0; i < kCodeLength; ++i)
        value_ = (value_ << 8) | static_cast<unsigned char>(text[i]);
}

ZCFixedString<4> ZCFourCC::GetString() const {
    ZCFixedString<4> text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((value_ >> shift) & 0xFF);
        if (c == '\0') break;
        text << c;
    }
    return text;
}

} // namespace qrQuarviV12_6_0_140
