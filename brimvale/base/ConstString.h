#pragma once
// A non-owning view of 8-bit or UTF-16 text, with comparison, search, character classes,
// hashing and number scanning.

#include <cstdint>

namespace Brimvale {

/** A view of text that belongs to someone else: 8-bit (code page 0 unless named) or UTF-16.
    Lengths and indexes count code units; -1 means all, or up to the terminator. Never allocates,
    except that operations on operands of different widths widen a temporary copy. */
class ConstString {
public:
    static constexpr int kMaxLength = (1 << 30) - 1;

    // Character groups of trimming and removal.
    static constexpr int kWhiteSpace = 0;
    static constexpr int kAlphaNum = 1;
    static constexpr int kAlpha = 2;

    /** An 8-bit view; a negative `n` means up to the terminator (0 for null). */
    ConstString(const char* text, int n = -1);
    /** A UTF-16 view; a negative `n` means up to the terminator. */
    ConstString(const char16_t* text, int n = -1);
    /** A view of `n` characters of `other` from `offset` (kept within `other` by the caller);
        a negative `n` means the rest. */
    ConstString(const ConstString& other, int offset, int n);
    ConstString(const ConstString&) = default;
    ConstString& operator=(const ConstString&) = default;
    virtual ~ConstString() = default;

    // Access. The texts are never null: the empty text of the asked width stands in.
    virtual int length() const;
    /** The 8-bit text; empty when the text is UTF-16. */
    virtual const char* text8() const;
    /** The UTF-16 text; empty when the text is 8-bit. */
    virtual const char16_t* text16() const;
    /** The native (UTF-16) text. */
    virtual const char16_t* text() const;
    /** The raw buffer, possibly null. */
    virtual const void* ptr() const;
    /** 0 beyond the end or when the text is UTF-16. */
    virtual char getChar8(int index) const;
    /** 0 beyond the end or when the text is 8-bit. */
    virtual char16_t getChar16(int index) const;

    bool isWide() const { return (flags_ & kWideBit) != 0; }
    bool isEmpty() const { return buffer_ == nullptr || length() == 0; }
    /** Whether every character is below 128. */
    bool isAsciiString() const;

    // Comparison: `mode` 0 is case-sensitive, any other value ignores case. Answers < 0, 0, > 0.
    int compare(const ConstString& other, int n, int mode) const;
    int compare(const ConstString& other, int mode = 0) const { return compare(other, -1, mode); }
    /** Compares this text from `index` with `other`. */
    int compareAt(int index, const ConstString& other, int n = -1, int mode = 0) const;
    /** A non-empty string does not end with the empty string. */
    bool endsWith(const ConstString& other, bool ignoreCase = false) const;
    /** Index of the first character in which the two differ, or -1 when they are equal. */
    int firstDifference(const ConstString& other, bool ignoreCase = false) const;

    // Search: answers an index or -1. `end` limits where a match may begin (-1: the end);
    // `start` -1 of a backward search means from the last character.
    int findNext(int start, const ConstString& other, int n = -1, bool ignoreCase = false,
                 int end = -1) const;
    int findNext(int start, char c, bool ignoreCase = false, int end = -1) const;
    int findNext(int start, char16_t c, bool ignoreCase = false, int end = -1) const;
    int findPrev(int start, const ConstString& other, int n = -1, bool ignoreCase = false) const;
    int findPrev(int start, char c, bool ignoreCase = false) const;
    int findPrev(int start, char16_t c, bool ignoreCase = false) const;
    /** Occurrences of `c` from `start` on; -1 when `c` has no form in a UTF-16 text. */
    int countOccurrences(char c, int start = 0, bool ignoreCase = false) const;

    // Number scanning (C library rules, C locale). `value` is written only on success. With
    // `scanToEnd` the number may begin at any position from `offset` on.
    bool scanInt64(int64_t& value, int offset = 0, bool scanToEnd = false) const;
    bool scanUInt64(uint64_t& value, int offset = 0, bool scanToEnd = false) const;
    /** Reads as scanInt64 and keeps the low 32 bits. */
    bool scanInt32(int32_t& value, int offset = 0, bool scanToEnd = false) const;
    /** Accepts a decimal comma: the first ',' from `offset` on reads as '.'. */
    bool scanFloat(double& value, int offset = 0, bool scanToEnd = false) const;
    static bool scanInt64(const char16_t* text, int64_t& value, bool scanToEnd = false);
    static bool scanUInt64(const char16_t* text, uint64_t& value, bool scanToEnd = false);

    // Characters.
    /** Simple case mapping of one unit; unchanged when it has no one-unit mapping. */
    static char16_t toLower(char16_t c);
    static char16_t toUpper(char16_t c);
    /** Space characters: 32, 160, 8194-8203, 8239, 8287, 12288 (not tab, line feed or return). */
    static bool isCharSpace(char16_t c);
    static bool isCharAlpha(char16_t c);
    static bool isCharAlphaNum(char16_t c);
    /** Decimal digits below 256 only. */
    static bool isCharDigit(char16_t c);
    static bool isCharAscii(char16_t c) { return c < 128; }

    /** h = (h * 64 + c) mod bound per character (bytes signed); bound 0 reduces nothing; null 0. */
    static uint32_t hash(const char* text, uint32_t bound);
    static uint32_t hash(const char16_t* text, uint32_t bound);

protected:
    static constexpr uint32_t kLengthMask = 0x3FFFFFFF;
    static constexpr uint32_t kWideBit = 1u << 30;

    ConstString() = default;

    int lengthField() const { return int(flags_ & kLengthMask); }
    void setLengthField(int length) { flags_ = (flags_ & ~kLengthMask) | (uint32_t(length) & kLengthMask); }
    void setWideFlag(bool wide) { flags_ = wide ? (flags_ | kWideBit) : (flags_ & ~kWideBit); }
    /** The own text in its own width, never null. */
    const char* raw8() const;
    const char16_t* raw16() const;

    // The text; mutable because reading a String in the other width converts it in place.
    mutable void* buffer_ = nullptr;
    /** Bits 0-29 length, bit 30 UTF-16, bit 31 reserved (kept as found). */
    mutable uint32_t flags_ = 0;

private:
    bool matchesAt(int position, const ConstString& other, int count, bool ignoreCase) const;
    int findUnit(int start, char16_t c, bool ignoreCase, int end) const;
    int findByte(int start, char c, bool ignoreCase, int end) const;
    int findPrevUnit(int start, char16_t c, bool ignoreCase) const;
    int findPrevByte(int start, char c, bool ignoreCase) const;
    template <class T> bool scanNumber(const char* format, T& value, int offset, bool scanToEnd) const;
};

} // namespace Brimvale
