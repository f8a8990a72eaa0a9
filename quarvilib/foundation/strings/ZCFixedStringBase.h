#pragma once
// The common base of every fixed-capacity string: functions that write a text take it, so that
// one function serves every capacity.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "quarvilib/foundation/strings/PCurrentDateAndTime.h"
#include "quarvilib/foundation/strings/PDoubleWithPrecision.h"

namespace qrQuarviV12_6_0_140 {

template <typename T> struct ZURect;

/** A text of at most capacity() characters in a buffer that the derived ZCFixedString holds
    inside itself. No operation allocates or writes past the capacity: whatever does not fit is
    dropped in silence, and the text always ends with a zero byte. A plain value, used by one
    thread at a time. */
class ZCFixedStringBase {
public:
    using size_type = std::uint64_t;
    /** The "none" answer of the searches. */
    static constexpr size_type npos = size_type(-1);

    // Access.
    const char* c_str() const { return first_; }
    size_type size() const { return size_type(end_ - first_); }
    size_type capacity() const { return capacity_; }
    bool empty() const { return end_ == first_; }

    // Assignment: the text is reset, then the source's characters are copied while they fit.
    ZCFixedStringBase& operator=(const char* text);
    ZCFixedStringBase& operator=(const ZCFixedStringBase& other);
    void clear();

    // Appends; each stops at the capacity and answers the string, so that appends chain.
    ZCFixedStringBase& operator<<(const char* text);
    ZCFixedStringBase& operator<<(const ZCFixedStringBase& text);
    ZCFixedStringBase& operator<<(const std::string& text);
    ZCFixedStringBase& operator<<(char c);
    /** "-" for a negative value, then the decimal digits of the magnitude. */
    ZCFixedStringBase& operator<<(long long value);
    ZCFixedStringBase& operator<<(long value) { return *this << static_cast<long long>(value); }
    ZCFixedStringBase& operator<<(int value) { return *this << static_cast<long long>(value); }
    ZCFixedStringBase& operator<<(unsigned long long value);
    ZCFixedStringBase& operator<<(unsigned long value) {
        return *this << static_cast<unsigned long long>(value);
    }
    ZCFixedStringBase& operator<<(unsigned value) { return *this << static_cast<unsigned long long>(value); }
    /** "true" or "false". */
    ZCFixedStringBase& operator<<(bool value);
    /** Ten decimals ("%.*f"). */
    ZCFixedStringBase& operator<<(double value);
    /** Five decimals ("%.*f"). */
    ZCFixedStringBase& operator<<(float value);
    /** Precision -1: "%.20g"; any other precision p: p decimals. */
    ZCFixedStringBase& operator<<(PDoubleWithPrecision value);
    /** The local date and time as ctime gives it, without its line feed. */
    ZCFixedStringBase& operator<<(PCurrentDateAndTime);
    /** The stream's whole current content (read through a temporary standard string). */
    ZCFixedStringBase& operator<<(const std::stringstream& stream);
    /** "(L", left, ", R", right, ", T", top, ", B", bottom, ")", each with ten decimals. */
    ZCFixedStringBase& operator<<(const ZURect<double>& rect);
    /** Two upper-case hexadecimal digits per byte, high nibble first. */
    ZCFixedStringBase& append_hex_binary(const void* bytes, size_type count);
    /** `count` characters picked by rand() from the digits and the upper- and lower-case letters. */
    ZCFixedStringBase& append_random_chars(size_type count);
    /** The elements of [first, last) with `separator` between neighbours (a null separator puts
        none); each element is appended as its own append would (a null C string appends nothing). */
    template <typename Iterator>
    ZCFixedStringBase& join(const char* separator, Iterator first, Iterator last) {
        for (Iterator element = first; element != last; ++element) {
            if (element != first) *this << separator;
            *this << *element;
        }
        return *this;
    }

    // Searches; positions are zero-based, npos when nothing is found.
    /** The first position at or after `from` where `text` occurs; npos for an empty text, a text
        longer than the string, or `from` at or beyond the length. */
    size_type find(const char* text, size_type from = 0) const;
    /** The last position where `text` occurs; npos for an empty text or one longer than the string. */
    size_type rfind(const char* text) const;
    /** True for an empty text; otherwise whether the string ends with `text`. */
    bool ends_with(const char* text) const;
    /** The greatest position at or after `from` (the lowest position searched) holding one of `chars`. */
    size_type find_last_of(const char* chars, size_type from = 0) const;
    /** The greatest position at or after `from` holding a character not in `chars`. */
    size_type find_last_not_of(const char* chars, size_type from = 0) const;

    /** Removes min(count, length - pos) characters at `pos`; a negative pos counts from the end.
        Nothing happens for count 0 or a position not inside the text. */
    void erase(long long pos, size_type count);

protected:
    /** Over `buffer`, which holds capacity + 1 bytes and outlives the base; the derived class
        clears the text once the buffer is its own. */
    ZCFixedStringBase(char* buffer, size_type capacity) : first_(buffer), capacity_(capacity), end_(buffer) {}
    ZCFixedStringBase(const ZCFixedStringBase&) = delete;
    ~ZCFixedStringBase() = default;

private:
    void appendCharacter(char c) {
        if (end_ < first_ + capacity_) *end_++ = c;
    }
    void terminate() { *end_ = '\0'; }
    void appendCharacters(const char* text, size_type count);
    enum class NumberStyle { fixed, general };
    void appendFormatted(NumberStyle style, int precision, double value);
    void appendDigits(unsigned long long magnitude);

    char* first_;
    size_type capacity_;
    char* end_;
};

} // namespace qrQuarviV12_6_0_140
