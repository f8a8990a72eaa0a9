/*
 * Appends pointers and four-character codes to fixed strings, and compares or streams their text.
 * Comparison and stream output read through c_str, so they end at the first zero byte and take no
 * notice of size.
 */
#include "quarvilib/foundation/strings/ZCFixedStringOperators.h"

#include <cstdint>
#include <cstring>
#include <ostream>

#include "quarvilib/foundation/strings/ZCFourCC.h"

using qrQuarviV12_6_0_140::ZCFixedStringBase;

namespace {

constexpr int kPointerBytes = 8;

const char* textOrEmpty(const char* text) {
    return text ? text : "";
}

} // namespace

ZCFixedStringBase& operator<<(ZCFixedStringBase& text, const void* pointer) {
    const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
    unsigned char bytes[kPointerBytes]; // most significant first
    // Shifting the value keeps the digit order independent of the host's byte order: i = 0 shifts
    // by 56, i = 7 by 0.
    for (int i = 0; i < kPointerBytes; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * (kPointerBytes - 1 - i)));
    return (text << "(*").append_hex_binary(bytes, kPointerBytes) << ")";
}

ZCFixedStringBase& operator<<(ZCFixedStringBase& text, const qrQuarviV12_6_0_140::ZCFourCC& code) {
    return text << code.GetString();
}

bool operator==(const ZCFixedStringBase& a, const ZCFixedStringBase& b) {
    return std::strcmp(a.c_str(), b.c_str()) == 0;
}

bool operator==(const ZCFixedStringBase& a, const std::string& b) {
    return std::strcmp(a.c_str(), b.c_str()) == 0;
}

bool operator==(const ZCFixedStringBase& a, const char* b) {
    return std::strcmp(a.c_str(), textOrEmpty(b)) == 0;
}

bool operator<(const ZCFixedStringBase& a, const ZCFixedStringBase& b) {
    // strcmp would compare unsigned bytes; here byte 0xC3 counts as -61 and sorts before 'A' (65).
    const auto* x = reinterpret_cast<const signed char*>(a.c_str());
    const auto* y = reinterpret_cast<const signed char*>(b.c_str());
    for (;; ++x, ++y) {
        // Two texts that end together are equal and answer false, as a strict ordering must.
        if (*x == 0) return *y != 0;
        if (*y == 0) return false;
        if (*x != *y) return *x < *y;
    }
}

std::ostream& operator<<(std::ostream& out, const ZCFixedStringBase& text) {
    return out << text.c_str();
}
