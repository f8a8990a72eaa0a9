#include "quarvilib/foundation/strings/IntegerPrinting.h"

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kLowestRadix = 2;
constexpr int kHighestRadix = 36;
constexpr int kMostDigits = 32; // of a 32-bit value in radix 2

using DigitText = ZCFixedString<63>;

bool isRadix(int radix) {
    return radix >= kLowestRadix && radix <= kHighestRadix;
}

/** The digits of `magnitude`, most significant first. */
DigitText digitsOf(std::uint32_t magnitude, int radix) {
    char reversed[kMostDigits];
    int count = 0;
    do {
        reversed[count++] = kDigits[magnitude % unsigned(radix)];
        magnitude /= unsigned(radix);
    } while (magnitude != 0);
    DigitText digits;
    while (count > 0)
        digits << reversed[--count];
    return digits;
}

int appendToString(const DigitText& text, std::string& out) {
    return CatchErrorCodes([&] {
        out.append(text.c_str(), text.size()); // leaves `out` as it was when it throws
        return int(eNoErr);
    });
}

} // namespace

void ZUUtoa(std::uint32_t value, ZCFixedStringBase& out, int radix) {
    if (isRadix(radix)) out << digitsOf(value, radix);
}

void ZULtoa(std::int32_t value, ZCFixedStringBase& out, int radix) {
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        out << '-';
        magnitude = 0u - magnitude;
    }
    ZUUtoa(magnitude, out, radix);
}

int ZUUtoa(std::uint32_t value, std::string& out, int radix) {
    DigitText text;
    ZUUtoa(value, text, radix);
    return appendToString(text, out);
}

int ZULtoa(std::int32_t value, std::string& out, int radix) {
    DigitText text;
    ZULtoa(value, text, radix);
    return appendToString(text, out);
}

} // namespace qrQuarviV12_6_0_140
