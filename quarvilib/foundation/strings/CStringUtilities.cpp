#include "quarvilib/foundation/strings/CStringUtilities.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr std::size_t kLargestSafeCopy = 255;
constexpr unsigned char kFirstAccepted = ' ';
constexpr unsigned char kLastAccepted = '~';

unsigned char upper(char c) {
    return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
}

} // namespace

char* ZUSafeStrcpy(char* destination, const char* source, std::size_t size) {
    if (!destination || !source || size < 1 || size > kLargestSafeCopy) return destination;
    std::strncpy(destination, source, size);
    destination[size - 1] = '\0';
    return destination;
}

int CompareCaseInsensetive(const std::string& a, const std::string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = upper(a[i]);
        const unsigned char y = upper(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int ZUIsAcceptableCharacters(const char* text) {
    for (; text && *text; ++text) {
        const auto c = static_cast<unsigned char>(*text);
        if (c < kFirstAccepted || c > kLastAccepted) return kUnacceptableCharactersErr;
    }
    return 0;
}

void stringRemoveNonAlphaNum(char* buffer) {
    if (!buffer) return;
    char* kept = buffer;
    for (const char* c = buffer; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) *kept++ = *c;
    *kept = '\0';
}

} // namespace qrQuarviV12_6_0_140
