#include "quarvilib/foundation/strings/AlphanumericStepping.h"

#include <cctype>
#include <cstdint>

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr int kLowestCode = 32;
constexpr int kHighestCode = 127;
/** The letters and digits, the cycle every step ends in. */
constexpr long long kAlphanumericCount = 62;
constexpr int kCharactersInCode = 4;

bool isAlphanumeric(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

/** `count` steps of `step`; once on a letter or digit, whole rounds of the cycle are skipped,
    so that any count costs at most a few hundred steps. */
char stepped(char c, long long count, char (*step)(char)) {
    while (count > 0 && !isAlphanumeric(c)) {
        c = step(c);
        --count;
    }
    for (count %= kAlphanumericCount; count > 0; --count)
        c = step(c);
    return c;
}

} // namespace

char NextAlphanumeric(char c) {
    int code = static_cast<unsigned char>(c);
    do {
        code = code >= kHighestCode ? kLowestCode : code + 1;
    } while (!isAlphanumeric(char(code)));
    return char(code);
}

char PrevAlphanumeric(char c) {
    const char below = char(c - 1);
    if (isAlphanumeric(below)) return below;
    switch (c) {
    case '0':
        return 'z';
    case 'A':
        return '9';
    case 'a':
        return 'Z';
    default:
        return below;
    }
}

ZCFourCC OffsetOSTypeAlphanumerically(ZCFourCC code, int index, int count) {
    if (index < 0 || index >= kCharactersInCode || count == 0) return code;
    const int shift = 8 * (kCharactersInCode - 1 - index);
    const std::uint32_t value = code;
    const char c = static_cast<char>((value >> shift) & 0xFF);
    const long long steps = count < 0 ? -static_cast<long long>(count) : count;
    const char result = stepped(c, steps, count > 0 ? NextAlphanumeric : PrevAlphanumeric);
    const std::uint32_t mask = std::uint32_t(0xFF) << shift;
    return ZCFourCC((value & ~mask) | (std::uint32_t(static_cast<unsigned char>(result)) << shift));
}

ZCFourCC OffsetOSTypeAlphanumerically(ZCFourCC code, int count) {
    for (int index = 0; index < kCharactersInCode; ++index)
        code = OffsetOSTypeAlphanumerically(code, index, count);
    return code;
}

} // namespace qrQuarviV12_6_0_140
