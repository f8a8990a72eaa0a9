#include "quarvilib/foundation/strings/MatchWildcard.h"

#include <cstring>

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr char kAnyCharacter = '?';
constexpr char kAnyRun = '*';

} // namespace

bool MatchWildcard(const char* text, const char* pattern) {
    if (!text || !pattern) return true;
    while (*text && *pattern) {
        if (*text == *pattern || *pattern == kAnyCharacter) {
            ++text;
            ++pattern;
            continue;
        }
        if (*pattern != kAnyRun) return false;
        const char next = pattern[1];
        if (next == '\0') return true; // a star at the end takes the rest
        ++text;                        // the star takes the current character
        if (*text == '\0') return true;
        const char* found = std::strchr(text, next);
        if (!found) return false;
        text = found + 1;
        pattern += 2;
    }
    return true;
}

} // namespace qrQuarviV12_6_0_140
