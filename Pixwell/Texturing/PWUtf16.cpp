/*
 * Converts text between UTF-8 bytes and UTF-16 code units. Each direction gathers one code point
 * at a time in a 32-bit value, then splits it into the units of the other form; the two functions
 * share no state.
 */
#include "Pixwell/Texturing/PWUtf16.h"

#include <cstdint>

namespace tonaro {

/** UTF-16 code units of UTF-8 text. */
std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = uint8_t(text[i]);
        uint32_t cp = lead;
        size_t n = 1;
        // The lead byte gives the length and the top bits: for E2 82 AC it leaves cp = 2 and n =
        // 3, and the two following bytes extend that to 0x20AC.
        if (lead >= 0xF0)
            cp = lead & 0x07, n = 4;
        else if (lead >= 0xE0)
            cp = lead & 0x0F, n = 3;
        else if (lead >= 0xC0)
            cp = lead & 0x1F, n = 2;
        for (size_t k = 1; k < n && i + k < text.size(); ++k)
            cp = cp << 6 | (uint8_t(text[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which splits into 0xD83D and 0xDE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

std::string toUtf8(const std::u16string& text) {
    constexpr uint32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        // The increment inside the sum consumes the low surrogate, so the loop does not meet it
        // again as an unpaired one.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp < 0xE000)
            cp = kReplacement;
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | cp >> 6));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | cp >> 12));
            out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | cp >> 18));
            out.push_back(char(0x80 | (cp >> 12 & 0x3F)));
            out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace tonaro
