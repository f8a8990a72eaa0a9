#include "quarvilib/foundation/strings/NumberParsing.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140 {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isIntegerBlank(char c) {
    return c == ' ' || c == '\t';
}

/** Sign and digits of an integer text; the magnitude is kept modulo 2^64. */
struct DecimalText {
    unsigned long long magnitude = 0;
    bool negative = false;
    /** The digits' value does not fit 64 bits. */
    bool overflow = false;
    /** eNotANumber, eNotJustANumber or eNoErr. */
    int code = eNoErr;
};

DecimalText readDecimal(const char* text) {
    DecimalText read;
    if (!text) {
        read.code = eNotANumber;
        return read;
    }
    while (isIntegerBlank(*text))
        ++text;
    if (*text == '+' || *text == '-') read.negative = *text++ == '-';
    if (!isDigit(*text)) {
        read.code = eNotANumber;
        return read;
    }
    constexpr unsigned long long kLargest = std::numeric_limits<unsigned long long>::max();
    for (; isDigit(*text); ++text) {
        const unsigned digit = unsigned(*text - '0');
        if (read.magnitude > (kLargest - digit) / 10) read.overflow = true;
        read.magnitude = read.magnitude * 10 + digit;
    }
    if (*text != '\0') read.code = eNotJustANumber;
    return read;
}

/** Parses into the 64-bit type, stores the value cut to T, then tests T's range. */
template <typename T, typename Wide>
int readNarrowed(int (*parse)(const char*, Wide&), const char* text, T& value) {
    Wide wide = 0;
    const int code = parse(text, wide);
    value = static_cast<T>(wide);
    if (code != eNoErr) return code;
    return std::in_range<T>(wide) ? int(eNoErr) : int(eOutOfRangeNumber);
}

// The reader of ZUAtof_Obsolete.
constexpr std::uint64_t kTwoE56 = std::uint64_t(1) << 56;
/** Exponents beyond this give infinity or zero anyway; the bound keeps the sums small. */
constexpr long long kExponentBound = 100000;

/** 5^|exponent| from the squares 5, 25, 625, ... of the exponent's set bits. */
double powerOfFive(long long exponent) {
    unsigned long long bits = static_cast<unsigned long long>(exponent < 0 ? -exponent : exponent);
    double factor = 1.0;
    for (double square = 5.0; bits != 0; bits >>= 1, square *= square)
        if (bits & 1) factor *= square;
    return factor;
}

} // namespace

int ZUAtoi(const char* text, long long& value) {
    const DecimalText read = readDecimal(text);
    value = static_cast<long long>(read.negative ? 0ULL - read.magnitude : read.magnitude);
    if (read.code != eNoErr) return read.code;
    const unsigned long long largest = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (read.overflow || read.magnitude > largest + (read.negative ? 1 : 0)) return eOutOfRangeNumber;
    return eNoErr;
}

int ZUAtoi(const char* text, int& value) {
    return readNarrowed<int, long long>(ZUAtoi, text, value);
}
int ZUAtoi(const char* text, short& value) {
    return readNarrowed<short, long long>(ZUAtoi, text, value);
}
int ZUAtoi(const char* text, signed char& value) {
    return readNarrowed<signed char, long long>(ZUAtoi, text, value);
}

int ZUAtou(const char* text, unsigned long long& value) {
    const DecimalText read = readDecimal(text);
    value = read.magnitude;
    if (read.code != eNoErr) return read.code;
    if (read.negative) return eNegativeNumber;
    if (read.overflow) return eOutOfRangeNumber;
    return eNoErr;
}

int ZUAtou(const char* text, unsigned int& value) {
    return readNarrowed<unsigned int, unsigned long long>(ZUAtou, text, value);
}
int ZUAtou(const char* text, unsigned short& value) {
    return readNarrowed<unsigned short, unsigned long long>(ZUAtou, text, value);
}
int ZUAtou(const char* text, unsigned char& value) {
    return readNarrowed<unsigned char, unsigned long long>(ZUAtou, text, value);
}

long ZUAtol(const char* text) {
    // The 64-bit magnitude modulo 2^32 is what 32-bit accumulation gives.
    const DecimalText read = readDecimal(text);
    const auto magnitude = static_cast<std::uint32_t>(read.magnitude);
    return static_cast<std::int32_t>(read.negative ? 0u - magnitude : magnitude);
}

double ZUStod(const char* text) {
    if (!text) return 0.0;
    const int savedErrno = errno;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    const bool failed = end == text || errno == ERANGE;
    errno = savedErrno;
    return failed ? 0.0 : value;
}

double ZUAtof_Obsolete(const char* text) {
    if (!text) return 0.0;
    while (*text == ' ')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    std::uint64_t value = 0;
    long long exponent = 0;
    for (; isDigit(*text); ++text) {
        if (value < kTwoE56)
            value = value * 10 + std::uint64_t(*text - '0');
        else if (exponent < kExponentBound)
            ++exponent;
    }
    if (*text == '.') {
        for (++text; isDigit(*text); ++text) {
            if (value >= kTwoE56) continue;
            value = value * 10 + std::uint64_t(*text - '0');
            --exponent;
        }
    }
    if (*text == 'e' || *text == 'E') {
        ++text;
        bool negativeExponent = false;
        if (*text == '+' || *text == '-') negativeExponent = *text++ == '-';
        long long written = 0;
        for (; isDigit(*text); ++text)
            written = std::min(written * 10 + (*text - '0'), kExponentBound);
        exponent += negativeExponent ? -written : written;
    }
    double result = 0.0;
    if (value != 0) {
        // 10^e = 5^e * 2^e, the power of two applied exactly.
        const double fives = powerOfFive(exponent);
        result = exponent >= 0 ? double(value) * fives : double(value) / fives;
        result = std::ldexp(result, int(std::clamp(exponent, -kExponentBound, kExponentBound)));
    }
    return negative ? -result : result;
}

} // namespace qrQuarviV12_6_0_140
