#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <sstream>
#include <string_view>

#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140 {

namespace {

/** Numbers are printed into this much scratch room (at most 31 characters). */
constexpr std::size_t kNumberScratchSize = 32;
constexpr int kDoubleDecimals = 10;
constexpr int kFloatDecimals = 5;
constexpr int kFullPrecisionDigits = 20;
/** printf's precision when the one given is negative. */
constexpr int kPrintfDefaultPrecision = 6;
/** ctime's text without its trailing line feed, and the room ctime_r asks for. */
constexpr std::size_t kDateAndTimeLength = 24;
constexpr std::size_t kCTimeBufferSize = 26;
constexpr char kRandomCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string_view viewOf(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

} // namespace

ZCFixedStringBase& ZCFixedStringBase::operator=(const char* text) {
    end_ = first_; // the source may lie in this buffer: nothing is written before it is read
    return *this << text;
}

ZCFixedStringBase& ZCFixedStringBase::operator=(const ZCFixedStringBase& other) {
    if (&other == this) return *this;
    end_ = first_;
    appendCharacters(other.c_str(), other.size());
    return *this;
}

void ZCFixedStringBase::clear() {
    end_ = first_;
    terminate();
}

void ZCFixedStringBase::appendCharacters(const char* text, size_type count) {
    const size_type room = capacity_ - size();
    const size_type stored = std::min(count, room);
    if (stored > 0) std::memmove(end_, text, stored);
    end_ += stored;
    terminate();
}

ZCFixedStringBase& ZCFixedStringBase::operator<<(const char* text) {
    if (!text) {
        terminate();
        return *this;
    }
    // Counting stops at the room left, so a long source costs no more than what fits.
    appendCharacters(text, strnlen(text, capacity_ - size()));
    return *this;
}

ZCFixedStringBase& ZCFixedStringBase::operator<<(const ZCFixedStringBase& text) {
    appendCharacters(text.c_str(), text.size());
    return *this;
}

ZCFixedStringBase& ZCFixedStringBase::operator<<(const std::string& text) {
    appendCharacters(text.data(), text.size());
    return *this;
}

ZCFixedStringBase& ZCFixedStringBase::operator<<(char c) {
    appendCharacter(c);
    terminate();
    return *this;
}

void ZCFixedStringBase::appendDigits(unsigned long long magnitude) {
    // Least significant digit first, each by the append rule; the stored ones are then put in
    // order, so a cut keeps the low-order digits.
    char* const digits = end_;
    do {
        appendCharacter(char('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    std::reverse(digits, end_);
    terminate();
}

ZCFixedStringBase& ZCFixedStringBase::operator<<(long long value) {
    unsigned long long magnitude = static_cast<unsigned long long>(value);
    if (value < 0) {
        appendCharacter('-');
        magnitude = 0ULL - magnitude; // also right for the most negative value
    }
    appendDigits(magnitude);
    return *this;
}

ZCFixedStringBase& ZCFixedStringBase::operator<<(unsigned long long value) {
    appendDigits(value);
    return *this;
}

ZCFixedStringBase& ZCFixedStringBase::operator<<(bool value) {
    return *this << (value ? "true" : "false");
}

void ZCFixedStringBase::appendFormatted(NumberStyle style, int precision, double value) {
    // printf's "%.*f" and "%.*g" in the "C" locale; to_chars writes the same text many times
    // faster. What does not fit the scratch room is printf's, cut there.
    char scratch[kNumberScratchSize];
    const std::size_t room = sizeof scratch - 1;
    if (precision < 0) precision = kPrintfDefaultPrecision;
    const auto format = style == NumberStyle::fixed ? std::chars_format::fixed : std::chars_format::general;
    const std::to_chars_result written = std::to_chars(scratch, scratch + room, value, format, precision);
    if (written.ec == std::errc() && std::isfinite(value)) {
        appendCharacters(scratch, size_type(written.ptr - scratch));
        return;
    }
    const int printed = std::snprintf(scratch, sizeof scratch, style == NumberStyle::fixed ? "%.*f" : "%.*g",
                                      precision, value);
    if (printed <= 0) {
        terminate();
        return;
    }
    appendCharacters(scratch, std::min<size_type>(size_type(printed), room));
}

ZCFixedStringBase& ZCFixedStringBase::operator<<(double value) {
    appendFormatted(NumberStyle::fixed, kDoubleDecimals, value);
    return *this;
}

ZCFixedStringBase& ZCFixedStringBase::operator<<(float value) {
    appendFormatted(NumberStyle::fixed, kFloatDecimals, value);
    return *this;
}

ZCFixedStringBase& ZCFixedStringBase::operator<<(PDoubleWithPrecision value) {
    if (value.precision == -1)
        appendFormatted(NumberStyle::general, kFullPrecisionDigits, value.value);
    else
        appendFormatted(NumberStyle::fixed, value.precision, value.value);
    return *this;
}

ZCFixedStringBase& ZCFixedStringBase::operator<<(PCurrentDateAndTime) {
    const std::time_t now = std::time(nullptr);
    char text[kCTimeBufferSize];
    if (ctime_r(&now, text))
        appendCharacters(text, strnlen(text, kDateAndTimeLength));
    else
        terminate();
    return *this;
}

ZCFixedStringBase& ZCFixedStringBase::operator<<(const std::stringstream& stream) {
    try {
        const std::string text = stream.str();
        appendCharacters(text.data(), text.size());
    } catch (const std::bad_alloc&) {
        terminate(); // no room for the copy: nothing is appended
    }
    return *this;
}

ZCFixedStringBase& ZCFixedStringBase::operator<<(const ZURect<double>& rect) {
    return *this << "(L" << rect.left << ", R" << rect.right << ", T" << rect.top << ", B" << rect.bottom
                 << ")";
}

ZCFixedStringBase& ZCFixedStringBase::append_hex_binary(const void* bytes, size_type count) {
    const auto* byte = static_cast<const unsigned char*>(bytes);
    for (size_type i = 0; byte && i < count; ++i) {
        appendCharacter(kHexDigits[byte[i] >> 4]);
        appendCharacter(kHexDigits[byte[i] & 0xF]);
    }
    terminate();
    return *this;
}

ZCFixedStringBase& ZCFixedStringBase::append_random_chars(size_type count) {
    constexpr int kChoices = sizeof kRandomCharacters - 1;
    for (size_type i = 0; i < count; ++i)
        appendCharacter(kRandomCharacters[std::rand() % kChoices]);
    terminate();
    return *this;
}

ZCFixedStringBase::size_type ZCFixedStringBase::find(const char* text, size_type from) const {
    const std::string_view needle = viewOf(text);
    if (needle.empty() || needle.size() > size() || from >= size()) return npos;
    return std::string_view(first_, size()).find(needle, from);
}

ZCFixedStringBase::size_type ZCFixedStringBase::rfind(const char* text) const {
    const std::string_view needle = viewOf(text);
    if (needle.empty() || needle.size() > size()) return npos;
    return std::string_view(first_, size()).rfind(needle);
}

bool ZCFixedStringBase::ends_with(const char* text) const {
    return std::string_view(first_, size()).ends_with(viewOf(text));
}

ZCFixedStringBase::size_type ZCFixedStringBase::find_last_of(const char* chars, size_type from) const {
    const size_type found = std::string_view(first_, size()).find_last_of(viewOf(chars));
    return found != npos && found >= from ? found : npos;
}

ZCFixedStringBase::size_type ZCFixedStringBase::find_last_not_of(const char* chars, size_type from) const {
    const size_type found = std::string_view(first_, size()).find_last_not_of(viewOf(chars));
    return found != npos && found >= from ? found : npos;
}

void ZCFixedStringBase::erase(long long pos, size_type count) {
    const long long length = static_cast<long long>(size());
    if (count == 0) return;
    if (pos < 0) pos += length;
    if (pos < 0 || pos >= length) return;
    const size_type at = size_type(pos);
    const size_type removed = std::min(count, size() - at);
    std::memmove(first_ + at, first_ + at + removed, size() - at - removed);
    end_ -= removed;
    terminate();
}

} // namespace qrQuarviV12_6_0_140
