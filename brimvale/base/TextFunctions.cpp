/*
 * Parses numbers from text, prints them, and builds strings by splitting, escaping, filling
 * placeholders and converting to UTF-8. The parsers scan zero-terminated text with a moving
 * pointer and write their result only on success, so a caller's default survives a false return.
 * The string functions work on wide copies of their inputs, which lets them index by 16-bit unit
 * and leaves the arguments unchanged.
 */
#include "brimvale/base/TextFunctions.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "brimvale/base/ConstString.h"
#include "brimvale/base/String.h"

namespace Brimvale {

namespace {

constexpr int kPowerTableLimit = 300;

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// A comma counts as a decimal point, never as a thousands separator: "1,5" parses as 1.5 and
// "1,000" as 1.
bool isPoint(char16_t c) {
    return c == u'.' || c == u',';
}

/** A digit, or a decimal point followed by a digit. */
bool startsUnsigned(const char16_t* p) {
    // p[1] is read only when p[0] is a point, so the look-ahead goes no further than the
    // terminator.
    return isDigit(p[0]) || (isPoint(p[0]) && isDigit(p[1]));
}

bool startsNumber(const char16_t* p) {
    return startsUnsigned(p) || ((p[0] == u'+' || p[0] == u'-') && startsUnsigned(p + 1));
}

uint32_t lengthOf(const char16_t* text) {
    uint32_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

/** 10^exponent, exact from the table range of doubles. */
double powerOfTen(int64_t exponent) {
    if (exponent >= -kPowerTableLimit && exponent <= kPowerTableLimit) {
        // Built once, on the first call, with 601 entries; exponent -300 sits at index 0, 0 at 300
        // and 300 at 600.
        static const auto table = [] {
            std::array<double, 2 * kPowerTableLimit + 1> powers{};
            for (int i = -kPowerTableLimit; i <= kPowerTableLimit; ++i)
                powers[size_t(i + kPowerTableLimit)] = std::pow(10.0, i);
            return powers;
        }();
        return table[size_t(exponent + kPowerTableLimit)];
    }
    return std::pow(10.0, double(exponent));
}

} // namespace

bool parseDouble16(const char16_t* text, double& out, uint32_t index, bool skip) {
    if (text == nullptr) return false;
    const uint32_t length = lengthOf(text);
    // Index 0 passes even for empty text, which then fails below for want of a digit.
    if (index != 0 && index >= length) return false;
    const char16_t* p = text + index;
    if (skip) {
        // Stops at a sign only if a number follows it: "a-b 3" skips to the 3, while "ab-1.5"
        // stops at the minus and gives -1.5.
        while (*p != 0 && !startsNumber(p))
            ++p;
    }
    double sign = 1;
    if (*p == u'-' || *p == u'+') {
        sign = *p == u'-' ? -1 : 1;
        ++p;
    }
    if (!startsUnsigned(p)) return false;
    double value = 0;
    for (; isDigit(*p); ++p)
        value = value * 10 + (*p - u'0');
    if (isPoint(*p)) {
        ++p;
        uint64_t fraction = 0;
        uint64_t divisor = 1;
        for (; isDigit(*p); ++p) {
            // The divisor stops at 10^19, the largest power of ten that fits 64 bits, so 19
            // fraction digits count. Later digits are still consumed, so that an exponent after
            // them is found.
            if (divisor > std::numeric_limits<uint64_t>::max() / 10) continue; // beyond the precision
            fraction = fraction * 10 + uint64_t(*p - u'0');
            divisor *= 10;
        }
        value += double(fraction) / double(divisor);
    }
    if (*p == u'e' || *p == u'E') {
        ++p;
        int64_t exponentSign = 1;
        if (*p == u'-' || *p == u'+') {
            exponentSign = *p == u'-' ? -1 : 1;
            ++p;
        }
        // An exponent mark without digits fails the whole parse: "2e" is not read as 2.
        if (!isDigit(*p)) return false;
        int64_t exponent = 0;
        for (; isDigit(*p); ++p) {
            // Caps the exponent at six digits so it can't overflow however many follow; such sizes
            // are far outside the range of a double anyway.
            if (exponent < 100000) exponent = exponent * 10 + (*p - u'0');
        }
        value *= powerOfTen(exponentSign * exponent);
    }
    out = sign * value;
    return true;
}

bool parseInt64_16(const char16_t* text, int64_t& out, uint32_t index, bool skip) {
    if (text == nullptr || index >= lengthOf(text)) return false;
    const char16_t* p = text + index;
    if (skip) {
        // A sign counts only directly before a digit: "a-7" gives -7, but "a-b7" gives 7.
        while (*p != 0 && !isDigit(*p) && !((*p == u'-' || *p == u'+') && isDigit(p[1])))
            ++p;
        if (*p == 0) return false;
    }
    int64_t sign = 1;
    if ((*p == u'-' || *p == u'+') && isDigit(p[1])) {
        sign = *p == u'-' ? -1 : 1;
        ++p;
    }
    uint64_t value = 0;
    for (; isDigit(*p); ++p)
        value = value * 10 + uint64_t(*p - u'0');
    out = sign * int64_t(value);
    return true;
}

// Returns the length without the terminator. The longest finite result has 27 characters (sign, 20
// digits, point, four- or five-character exponent), so the buffer needs room for 28 units.
int32_t printDouble16(char16_t* buffer, double value) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.20g", value);
    int32_t i = 0;
    for (; i < length && text[i] != 0; ++i)
        buffer[i] = char16_t(static_cast<unsigned char>(text[i]));
    buffer[i] = 0;
    return i;
}

// Reads up to the first character that is not a hex digit: "1F" gives 1 x 16 + 15 = 31. A "0x"
// prefix is not understood; "0x1F" stops at the x and gives 0.
bool parseHex8(const char* text, uint32_t& out) {
    if (text == nullptr) return false;
    uint32_t value = 0;
    int digits = 0;
    for (const char* p = text;; ++p) {
        int digit = -1;
        if (*p >= '0' && *p <= '9') digit = *p - '0';
        if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
        if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
        if (digit < 0) break;
        value = value * 16 + uint32_t(digit);
        ++digits;
    }
    if (digits == 0) return false;
    out = value;
    return true;
}

// Counts tokens from 0. For n = 1 in "a;b;c" the loop moves start past the first separator to 2,
// the next one is found at 3, and one character, "b", is extracted. Fewer than n separators answer
// false.
bool extractToken(const String& text, const String& separator, int32_t n, String& out) {
    if (n < 0 || separator.isEmpty()) return false;
    int start = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int found = text.findNext(start, separator);
        if (found < 0) return false;
        start = found + separator.length();
    }
    const int end = text.findNext(start, separator);
    return text.extract(out, start, end < 0 ? -1 : end - start);
}

// The character at a position in chars is replaced by the escape and the character at the same
// position in replacements. With escape '#', chars "ab" and replacements "xy", "cab" becomes
// "c#x#y".
FString escapeChars(const String& text, char16_t escape, const String& chars, const String& replacements) {
    FString result(text);
    result.toWideString(0);
    String set(chars);
    set.toWideString(0);
    String substitutes(replacements);
    substitutes.toWideString(0);
    for (int i = 0; i < result.length(); ++i) {
        const int position = set.findNext(0, result.getChar16(i));
        if (position < 0) continue;
        const char16_t replaced[2] = {substitutes.getChar16(position), 0};
        result.setChar16(i, escape);
        result.insertAt(i + 1, replaced, 1);
        // Without this step an inserted character that is itself in chars would be escaped again,
        // endlessly if it maps to itself.
        ++i; // go on after the inserted character
    }
    return result;
}

FString formatText(const ConstString& templateText, const String& s0, const String& s1, const String& s2,
                   const String& s3, const String& s4) {
    FString result(templateText);
    result.toWideString(0);
    const String* texts[] = {&s0, &s1, &s2, &s3, &s4};
    // Placeholders are filled in the order %0 to %4, so a %1 brought in by s0 is filled in the
    // next pass. Resuming the search after the inserted text keeps a text containing its own
    // placeholder from looping forever.
    for (int i = 0; i < 5; ++i) {
        const char16_t placeholder[3] = {u'%', char16_t(u'0' + i), 0};
        String insert(*texts[i]);
        insert.toWideString(0);
        const char16_t* units = insert.isEmpty() ? u"" : insert.text16();
        for (int at = result.findNext(0, ConstString(placeholder)); at >= 0;
             at = result.findNext(at + insert.length(), ConstString(placeholder))) {
            result.replace(at, 2, units, insert.length());
        }
    }
    return result;
}

String& formatByteSize(int64_t bytes, String& out) {
    constexpr int64_t kKilo = 1024;
    constexpr int64_t kMega = kKilo * kKilo;
    constexpr int64_t kGiga = kMega * kKilo;
    // Each unit starts one byte above its size: 1024 prints as "1024 Bytes" and 1025 as "1 KB".
    if (bytes >= kGiga + 1) return out.printf("%.2f %s", double(bytes) / double(kGiga), "GB");
    if (bytes >= kMega + 1) return out.printf("%.2f %s", double(bytes) / double(kMega), "MB");
    if (bytes >= kKilo + 1) return out.printf("%.0f %s", double(bytes) / double(kKilo), "KB");
    return out.printf("%.0f %s", double(bytes), "Bytes");
}

std::string toStdStringUtf8(const String& text) {
    if (text.isEmpty()) return std::string();
    String wide(text);
    // Goes through wide text to reach UTF-8 (code page 65001); a failed conversion gives an empty
    // string, the same answer as for empty text.
    if (!wide.toWideString(0)) return std::string();
    String utf8(wide);
    if (!utf8.toMultiByte(65001)) return std::string();
    const char* bytes = utf8.text8();
    return bytes != nullptr ? std::string(bytes) : std::string();
}

const FString& getEmptyString() {
    // Constructed on the first call and shared by all callers, so the returned reference stays
    // valid after the call.
    static const FString empty;
    return empty;
}

} // namespace Brimvale
