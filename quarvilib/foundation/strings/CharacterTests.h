#pragma once
// Character classes of the name shortening.

namespace qrQuarviV12_6_0_140 {

/** A, E, I, O or U in either case. */
inline bool isVowel(char c) {
    switch (c) {
    case 'A': case 'E': case 'I': case 'O': case 'U':
    case 'a': case 'e': case 'i': case 'o': case 'u':
        return true;
    default:
        return false;
    }
}
/** Tab, line feed, carriage return or space. */
inline bool isSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
inline bool isHypen(char c) { return c == '-'; }
inline bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
inline bool isNumber(char c) { return c >= '0' && c <= '9'; }
/** A space (as isSpace) or a hyphen. */
inline bool isRemovable(char c) { return isSpace(c) || isHypen(c); }

} // namespace qrQuarviV12_6_0_140
