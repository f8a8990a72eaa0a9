#pragma once
// The owning string of the base library: 8-bit or UTF-16 text, converted in place on demand.

#include <cstdint>

#include "brimvale/base/ConstString.h"

namespace Brimvale {

/** Owns its text in one width, sized exactly (no growth reserve) from the system allocator.
    Reading it in the other width converts the whole text in place (code page 0), so even reads
    need outside locking when shared. An empty string holds no buffer. */
class String : public ConstString {
public:
    // Construction.
    /** Empty, UTF-16. */
    String();
    /** A copy of `n` units (-1: all); `terminated` false makes `n` exact (negative: empty). */
    String(const char16_t* text, int n = -1, bool terminated = true);
    String(const char* text, int n = -1, bool terminated = true);
    /** A copy of 8-bit text of `codePage`, converted to UTF-16. */
    String(const char* text, int codePage, int n, bool terminated);
    /** A copy of the first `n` characters of `other`, in its width. */
    String(const ConstString& other, int n = -1);
    String(const String& other);
    String(String&& other) noexcept;
    ~String() override;

    String& operator=(const String& other) { return assign(other); }
    String& operator=(const ConstString& other) { return assign(other); }
    String& operator=(String&& other) noexcept { return take(other); }

    // Reading in the other width converts in place; a failed conversion answers the empty text.
    const char* text8() const override;
    const char16_t* text16() const override;
    char getChar8(int index) const override;
    char16_t getChar16(int index) const override;

    // Assignment. A raw text that is the own buffer changes nothing.
    String& assign(const char16_t* text, int n = -1, bool terminated = true);
    String& assign(const char* text, int n = -1, bool terminated = true);
    /** Takes `other`'s width, also when it is empty. */
    String& assign(const ConstString& other, int n = -1);
    /** `n` copies of `c`, UTF-16. */
    String& assign(char16_t c, int n);
    /** UTF-8 text made UTF-16; false (the 8-bit bytes kept) when it is not valid UTF-8. */
    bool fromUTF8(const char* text);
    /** Takes over `other`'s buffer; `other` is left empty with its width. */
    String& take(String& other);
    /** Adopts a terminated buffer from the system allocator as 8-bit or UTF-16 text. */
    String& take(void* buffer, bool wide);
    /** Hands the buffer to the caller (who frees it with free) and leaves the string empty. */
    void* pass();

    // Width and code pages (0 and 2 Mac Roman, 932 Shift-JIS X0213, 1252, 10029, 20127, 65001;
    // other values ASCII).
    /** 8-bit text of `codePage` to UTF-16; true when the string is now UTF-16. */
    bool toWideString(int codePage = 0);
    /** UTF-16 to 8-bit text of `codePage` (unmappable units become '?'); an 8-bit string is
        transcoded from code page 0 unless `codePage` is 0. */
    bool toMultiByte(int codePage = 0);
    /** toMultiByte only for non-empty UTF-16 text; an 8-bit string is left as it is. */
    bool makeMultiByte(int codePage = 0);
    /** Null `dst` measures. `dst` holds capacity + 1 units; answers units + 1, or 0. */
    static int multiByteToWide(char16_t* dst, const char* src, int capacity, int codePage);
    /** Null `dst` answers the largest byte count. `dst` holds capacity + 1 bytes; answers bytes + 1, or 0. */
    static int wideToMultiByte(char* dst, const char16_t* src, int capacity, int codePage);

    // Characters.
    /** Whether the character at `index` is `c`; beyond the end, whether `c` is 0. */
    bool testChar8(int index, char c) const;
    /** Stores `c` at `index`, padding with spaces when `index` is beyond the end; 0 cuts there. */
    bool setChar8(int index, char c);
    bool setChar16(int index, char16_t c);

    // Copying out.
    /** Copies `n` characters (-1: the rest) from `index` into `result`, in this width. */
    bool extract(String& result, int index, int n = -1) const;
    /** Copies as UTF-16 into `dst` (room for the units plus terminator); answers the units copied. */
    int copyTo16(char16_t* dst, int index = 0, int n = -1) const;
    int copyTo8(char* dst, int index = 0, int n = -1) const;
    int copyTo(char16_t* dst, int index = 0, int n = -1) const { return copyTo16(dst, index, n); }

    // Adding and removing. Appending to an empty string takes the text's width; UTF-16 text
    // always makes the string UTF-16.
    String& append(const char16_t* text, int n = -1);
    String& append(const char* text, int n = -1);
    String& append(const ConstString& other, int n = -1);
    /** Inserts UTF-16 text before `index` (up to the length). */
    String& insertAt(int index, const char16_t* text, int n = -1);
    /** Replaces `n` characters (-1: the rest) at `index` by `textCount` units of `text`; never inserts. */
    String& replace(int index, int n, const char16_t* text, int textCount = -1);
    /** Removes `n` characters (-1: the rest) at `index`. */
    String& remove(int index, int n = -1);

    // Editing by rules. Groups: kWhiteSpace, kAlphaNum, kAlpha.
    /** Removes white space at both ends, or keeps the span from the first to the last letter or
        digit (kAlphaNum) or letter (kAlpha). Answers whether the length changed. */
    bool trim(int group = kWhiteSpace);
    /** Removes white space, or every character that is not a letter or digit, or not a letter. */
    void removeChars(int group = kWhiteSpace);
    /** Removes every character of the terminated set; false when the set has no form in this width. */
    bool removeChars(const char* set);
    bool removeChars(const char16_t* set);
    /** Replaces every character of the set by `replacement` (0: space); answers whether any was. */
    bool replaceChars(const char* set, char replacement);
    bool replaceChars(const char16_t* set, char16_t replacement);
    /** Replaces the first (or every) occurrence; answers the number of replacements. */
    int replace(const char16_t* toReplace, const char16_t* replacement, bool all = false, int mode = 0);
    using ConstString::toLower;
    using ConstString::toUpper;
    void toLower();
    void toUpper();

    // Formatting. Output beyond the stack buffer is cut (4094 bytes, 4095 units).
    /** 8-bit printf; the string becomes 8-bit. */
    String& printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /** UTF-16 printf: "%s" and "%S" take UTF-16 texts; the string becomes UTF-16. */
    String& printf(const char16_t* format, ...);
    /** The decimal text of `value` in the string's present width. */
    String& printInt64(int64_t value);

protected:
    /** The one growth rule: sizes the buffer for `length` characters of the width (exactly);
        `fill` pads the new characters with spaces. Does not set the length, except to 0. */
    bool resize(int length, bool wide, bool fill = false);

private:
    char* buffer8() const { return static_cast<char*>(buffer_); }
    char16_t* buffer16() const { return static_cast<char16_t*>(buffer_); }
    int width() const { return isWide() ? 2 : 1; }
    bool ownsPointer(const void* p) const;
    void freeBuffer();
    /** Grows the string, padding with spaces, so that `index` lies inside it; sets `finished` when
        a terminator there leaves nothing to store. */
    bool reachIndex(int index, bool terminator, bool& finished);
    /** Replaces the buffer by a converted one of `length` units of the width. */
    void adoptConverted(void* buffer, bool wide, int length);
    void setEmpty(bool wide);
    bool assignUnits(const void* text, int count, bool wide);
    bool appendUnits(const void* text, int count);
    void setLengthToTerminator();
    void resizeToLength(int length);
    bool keeps(int index, int group) const;
};

} // namespace Brimvale
