#pragma once
// Character classes of the name shortening.

#include <cstring>

namespace qrQuarviV12_6_0_140 {

/** A, E, I, O or U in either case. */
inline bool isVowel(char c) {
    return c != '\0' && std::strchr("AEIOUaeiou", c) != nullptr;
}
/** Tab, line feed, carriage return or space. */
inline bool isSpace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
inline bool isHypen(char c) {
    return c == '-';
}
inline bool isCapital(char c) {
    return c >= 'A' && c <= 'Z';
}
inline bool isNumber(char c) {
    return c >= '0' && c <= '9';
}
/** A space (as isSpace) or a hyphen. */
inline bool isRemovable(char c) {
    return isSpace(c) || isHypen(c);
}

} // namespace qrQuarviV12_6_0_140
