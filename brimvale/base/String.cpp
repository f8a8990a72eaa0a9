/*
 * Implements the owning string, which holds 8-bit or 16-bit units in one malloc block and packs
 * its length and width into the flags. Changes go through a few buffer primitives: assignUnits
 * copies into a fresh block, resize changes the block but leaves a non-zero length for its caller
 * to set, and resizeToLength cuts the text. Where widths differ, one side is converted first
 * through the platform's code-page calls. Source texts may point into the buffer being changed, so
 * several methods save an offset or a copy before they touch it.
 */
#include "brimvale/base/String.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Text.h"

namespace Brimvale {

namespace {

constexpr int kDefaultCodePage = 0;
constexpr int kFormatBufferSize = 4096;
constexpr int kFormatLimit8 = kFormatBufferSize - 1; // size given to vsnprintf: at most 4094 characters

/** The count of a raw text: up to `n` characters (negative: all) before its terminator. */
template <class Char> int terminatedCount(const Char* text, int n) {
    int count = 0;
    // The limits are tested before the unit is read, so a text of `n` units needs no terminator.
    while ((n < 0 || count < n) && count < ConstString::kMaxLength && text[count] != 0)
        ++count;
    return count;
}

/** The count of a raw text as `terminated` reads `n`; -1 means nothing to do. */
template <class Char> int rawCount(const Char* text, int n, bool terminated) {
    // Null counts as an empty text, so assigning it empties the string, whereas the -1 below
    // leaves the string as it was.
    if (text == nullptr) return 0;
    if (terminated) return terminatedCount(text, n);
    return n < 0 ? -1 : std::min(n, ConstString::kMaxLength);
}

// Character classes of 8-bit text: bytes from 128 up belong to none.
bool isSpace8(char c) {
    // The signed test works whether plain char is signed or not, and the unsigned cast is needed
    // because isspace is undefined for negative values other than EOF.
    return static_cast<signed char>(c) >= 0 && std::isspace(static_cast<unsigned char>(c));
}
bool isAlnum8(char c) {
    return static_cast<signed char>(c) >= 0 && std::isalnum(static_cast<unsigned char>(c));
}
bool isAlpha8(char c) {
    return static_cast<signed char>(c) >= 0 && std::isalpha(static_cast<unsigned char>(c));
}

bool groupKeeps8(char c, int group) {
    switch (group) {
    case ConstString::kWhiteSpace:
        // This group names what is dropped, while the two others name what stays.
        return !isSpace8(c);
    case ConstString::kAlphaNum:
        return isAlnum8(c);
    default:
        return isAlpha8(c);
    }
}

bool groupKeeps16(char16_t c, int group) {
    switch (group) {
    case ConstString::kWhiteSpace:
        return !platform::isWideSpace(c);
    case ConstString::kAlphaNum:
        return platform::isWideAlnum(c);
    default:
        return platform::isWideAlpha(c);
    }
}

bool isGroup(int group) {
    // Relies on the group constants being consecutive. Callers check this first, because the
    // switches above treat an unknown group as the alphabetic one.
    return group >= ConstString::kWhiteSpace && group <= ConstString::kAlpha;
}

template <class Char> bool inSet(Char c, const Char* set) {
    // The terminator ends the search before it is compared, so a zero unit is not found in a set.
    for (const Char* p = set; *p != 0; ++p) {
        if (*p == c) return true;
    }
    return false;
}

/** Copies `n` units (negative: the rest) from `index` and a terminator; answers the units copied. */
template <class Char> int copyUnits(const Char* text, int length, Char* dst, int index, int n) {
    index = std::max(index, 0);
    // An index at or past the end still writes a terminator, so `dst` needs room for one unit even
    // when nothing is copied.
    if (index >= length) {
        dst[0] = 0;
        return 0;
    }
    // Comparing `n` with the rest, rather than adding it to `index`, cannot overflow for a large
    // `n`.
    const int count = n < 0 || n > length - index ? length - index : n;
    std::memcpy(dst, text + index, size_t(count) * sizeof(Char));
    dst[count] = 0;
    return count;
}

/** Replaces every character of the set, up to `length` or a terminator; answers whether any was. */
template <class Char> bool replaceInSet(Char* text, int length, const Char* set, Char replacement) {
    bool any = false;
    for (int i = 0; i < length && text[i] != 0; ++i) {
        if (inSet(text[i], set)) {
            text[i] = replacement;
            any = true;
        }
    }
    return any;
}

/** Keeps the characters `keep` accepts, in order; answers the new count. */
template <class Char, class Keep> int compact(Char* text, int length, Keep keep) {
    int kept = 0;
    for (int i = 0; i < length; ++i) {
        // The write position cannot overtake the read position, so the text is compacted in place.
        if (keep(text[i])) text[kept++] = text[i];
    }
    return kept;
}

} // namespace

// --- construction --------------------------------------------------------------------------------

String::String() {
    // A new string counts as wide, but the first text appended to it replaces this choice with its
    // own width.
    setWideFlag(true);
}

String::String(const char16_t* text, int n, bool terminated) {
    setWideFlag(true);
    assign(text, n, terminated);
}

String::String(const char* text, int n, bool terminated) {
    assign(text, n, terminated);
}

String::String(const char* text, int codePage, int n, bool terminated) {
    // The text is stored as 8-bit first; if the conversion fails, it stays that way.
    assign(text, n, terminated);
    toWideString(codePage);
}

String::String(const ConstString& other, int n) {
    assign(other, n);
}

// The base is default-constructed instead of copied, because this string needs a block of its own,
// which assign allocates.
String::String(const String& other) : ConstString() {
    assign(other);
}

String::String(String&& other) noexcept : ConstString() {
    take(other);
}

String::~String() {
    freeBuffer();
    flags_ &= ~(kLengthMask | kWideBit);
}

// --- reading -------------------------------------------------------------------------------------

const char* String::text8() const {
    // Although const, this replaces the buffer when the text is wide, so a pointer obtained
    // earlier from text16 is no longer valid afterwards. The same holds for text16 in the other
    // direction.
    if (isWide() && !isEmpty()) const_cast<String*>(this)->toMultiByte(kDefaultCodePage);
    return ConstString::text8();
}

const char16_t* String::text16() const {
    if (!isWide() && !isEmpty()) const_cast<String*>(this)->toWideString(kDefaultCodePage);
    return ConstString::text16();
}

char String::getChar8(int index) const {
    // Called for its conversion alone, so that the base method reads 8-bit units. Reading one
    // character this way changes the width of the whole string.
    text8();
    return ConstString::getChar8(index);
}

char16_t String::getChar16(int index) const {
    text16();
    return ConstString::getChar16(index);
}

// --- buffer --------------------------------------------------------------------------------------

bool String::ownsPointer(const void* p) const {
    if (buffer_ == nullptr || p == nullptr) return false;
    const char* begin = buffer8();
    // The terminator counts as part of the buffer, hence the length plus one.
    const char* end = begin + size_t(lengthField() + 1) * size_t(width());
    const char* q = static_cast<const char*>(p);
    return q >= begin && q < end;
}

void String::freeBuffer() {
    std::free(buffer_);
    buffer_ = nullptr;
}

void String::setEmpty(bool wide) {
    freeBuffer();
    setLengthField(0);
    setWideFlag(wide);
}

// Provides room for `length` units and a terminator. Apart from length 0, which empties the
// string, the length field is left alone and the caller sets it after filling the new units.
// Existing units are not converted when `wide` differs from the present width.
bool String::resize(int length, bool wide, bool fill) {
    if (length < 0 || length > kMaxLength) return false;
    const int oldLength = lengthField();
    if (length == 0) {
        setEmpty(wide);
        return true;
    }
    const size_t needed = size_t(length + 1) * (wide ? 2 : 1);
    // No capacity is stored; the present size is derived from length and width. Going from 3 wide
    // units to 7 narrow ones needs no realloc, as both take 8 bytes.
    const size_t present = size_t(oldLength + 1) * size_t(width());
    if (buffer_ == nullptr) {
        void* fresh = std::malloc(needed);
        if (fresh == nullptr) return false;
        buffer_ = fresh;
        if (wide)
            buffer16()[0] = 0;
        else
            buffer8()[0] = 0;
    } else if (needed != present) {
        void* grown = std::realloc(buffer_, needed);
        // A failed realloc leaves the old block valid, so the string is unchanged.
        if (grown == nullptr) return false;
        buffer_ = grown;
    }
    if (wide)
        buffer16()[length] = 0;
    else
        buffer8()[length] = 0;
    setWideFlag(wide);
    // Padding begins at the old length, which is why the length field must not have been updated
    // yet.
    for (int i = oldLength; fill && i < length; ++i) {
        if (wide)
            buffer16()[i] = u' ';
        else
            buffer8()[i] = ' ';
    }
    return true;
}

bool String::assignUnits(const void* text, int count, bool wide) {
    if (count > kMaxLength) return false;
    if (count == 0) {
        setEmpty(wide);
        return true;
    }
    const size_t unit = wide ? 2 : 1;
    // A fresh block, so that a text inside the own buffer stays readable while it is copied.
    void* copy = std::malloc(size_t(count + 1) * unit);
    // The old text has not been touched at this point, so running out of memory leaves the string
    // as it was.
    if (copy == nullptr) return false;
    std::memcpy(copy, text, size_t(count) * unit);
    if (wide)
        static_cast<char16_t*>(copy)[count] = 0;
    else
        static_cast<char*>(copy)[count] = 0;
    freeBuffer();
    buffer_ = copy;
    setLengthField(count);
    setWideFlag(wide);
    return true;
}

bool String::appendUnits(const void* text, int count) {
    const int oldLength = lengthField();
    // Written as a subtraction so that the sum of the lengths cannot overflow. Nothing to append
    // also answers false.
    if (count <= 0 || count > kMaxLength - oldLength) return false;
    // Growing may move the block, so a text inside it is remembered as an offset. Appending "abc"
    // to itself saves offset 0 and copies three units from there to offset 3 of the new block.
    const ptrdiff_t inside = ownsPointer(text) ? static_cast<const char*>(text) - buffer8() : -1;
    if (!resize(oldLength + count, isWide())) return false;
    const void* source = inside >= 0 ? buffer8() + inside : text;
    std::memmove(buffer8() + size_t(oldLength) * size_t(width()), source, size_t(count) * size_t(width()));
    setLengthField(oldLength + count);
    return true;
}

void String::setLengthToTerminator() {
    if (buffer_ == nullptr) {
        setLengthField(0);
        return;
    }
    const int n = lengthField();
    int count = 0;
    // Bounded by the length field, so the recount can shorten the text but not extend it.
    while (count < n && (isWide() ? buffer16()[count] : buffer8()[count]) != 0)
        ++count;
    setLengthField(count);
}

void String::resizeToLength(int length) {
    if (length == 0) {
        setEmpty(isWide());
        return;
    }
    // The terminator goes in before the block shrinks, so the cut text is complete even if the
    // realloc fails. `length` must not exceed the present length.
    if (isWide())
        buffer16()[length] = 0;
    else
        buffer8()[length] = 0;
    resize(length, isWide()); // shrinking cannot fail to keep the text
    setLengthField(length);
}

// --- assignment ----------------------------------------------------------------------------------

String& String::assign(const char16_t* text, int n, bool terminated) {
    // A text starting at the own buffer counts as already assigned. One that starts further inside
    // is copied to a fresh block before the old one is freed.
    if (text != nullptr && text == buffer_) return *this;
    const int count = rawCount(text, n, terminated);
    if (count >= 0) assignUnits(text, count, true);
    return *this;
}

String& String::assign(const char* text, int n, bool terminated) {
    if (text != nullptr && text == buffer_) return *this;
    const int count = rawCount(text, n, terminated);
    if (count >= 0) assignUnits(text, count, false);
    return *this;
}

String& String::assign(const ConstString& other, int n) {
    if (&other == this) return *this;
    // The limit is a maximum: a terminator found earlier in the other text still ends the copy.
    // The result takes the other string's width.
    const int limit = n < 0 ? other.length() : std::min(n, other.length());
    if (other.isWide()) {
        const char16_t* text = other.text16();
        assignUnits(text, terminatedCount(text, limit), true);
    } else {
        const char* text = other.text8();
        assignUnits(text, terminatedCount(text, limit), false);
    }
    return *this;
}

String& String::assign(char16_t c, int n) {
    // A zero character would be a terminator, so it empties the string just as a count of 0 does.
    if (c == 0 || n <= 0) {
        setEmpty(true);
        return *this;
    }
    if (n > kMaxLength) return *this;
    std::u16string units(size_t(n), c);
    assignUnits(units.data(), n, true);
    return *this;
}

bool String::fromUTF8(const char* text) {
    assign(text, -1, true);
    // On failure the UTF-8 bytes remain as 8-bit text and false is answered.
    return toWideString(platform::kCodePageUtf8);
}

String& String::take(String& other) {
    // Without this test, taking from itself would free the buffer and then keep the dangling
    // pointer.
    if (&other == this) return *this;
    freeBuffer();
    buffer_ = other.buffer_;
    setLengthField(other.lengthField());
    setWideFlag(other.isWide());
    other.buffer_ = nullptr;
    other.setLengthField(0);
    return *this;
}

// Takes ownership of a terminated text. The buffer must come from malloc, because freeBuffer and
// resize hand it to free and realloc.
String& String::take(void* buffer, bool wide) {
    if (buffer != buffer_) freeBuffer();
    buffer_ = buffer;
    setWideFlag(wide);
    // A provisional length that lets the recount on the next line run up to the terminator.
    setLengthField(kMaxLength);
    setLengthToTerminator();
    // A buffer holding just a terminator is freed here.
    if (lengthField() == 0) setEmpty(wide);
    return *this;
}

void* String::pass() {
    void* buffer = buffer_;
    // Ownership goes to the caller, who has to release the block with free. The width flag stays
    // as it was.
    buffer_ = nullptr;
    setLengthField(0);
    return buffer;
}

// --- width and code pages ------------------------------------------------------------------------

int String::multiByteToWide(char16_t* dst, const char* src, int capacity, int codePage) {
    return platform::toWide(dst, src, capacity, codePage);
}

int String::wideToMultiByte(char* dst, const char16_t* src, int capacity, int codePage) {
    return platform::toMultiByte(dst, src, capacity, codePage);
}

bool String::toWideString(int codePage) {
    if (isWide()) return true;
    if (isEmpty()) {
        setEmpty(true);
        return true;
    }
    // Called without a destination, the conversion measures the units needed; 0 is treated as
    // failure and leaves the 8-bit text in place.
    const int measured = multiByteToWide(nullptr, buffer8(), 0, codePage);
    if (measured == 0) return false;
    auto* wide = static_cast<char16_t*>(std::malloc(size_t(measured + 1) * 2));
    if (wide == nullptr) return false;
    // The capacity is what the new block holds (it holds capacity + 1 units with the terminator).
    if (multiByteToWide(wide, buffer8(), measured, codePage) <= 0) {
        std::free(wide);
        return false;
    }
    // The length is counted from the converted text, since the number of units can differ from the
    // number of bytes.
    adoptConverted(wide, true, terminatedCount(wide, -1));
    return true;
}

bool String::toMultiByte(int codePage) {
    if (!isWide()) {
        // The string does not record the code page of its 8-bit text and takes it to be the
        // default one. For another code page the text is first widened from the default and then
        // narrowed below.
        if (codePage == kDefaultCodePage) return true;
        if (isEmpty()) return true;
        if (!toWideString(kDefaultCodePage)) return false;
    }
    if (isEmpty()) {
        // There is nothing to convert, but the width flag still has to change.
        setEmpty(false);
        return true;
    }
    const int maximum = wideToMultiByte(nullptr, buffer16(), 0, codePage);
    auto* narrow = static_cast<char*>(std::malloc(size_t(maximum) + 1));
    if (narrow == nullptr) return false;
    if (wideToMultiByte(narrow, buffer16(), maximum, codePage) <= 0) {
        std::free(narrow);
        return false;
    }
    adoptConverted(narrow, false, int(std::strlen(narrow)));
    return true;
}

// The new block replaces the old one, which the conversion has finished reading. `length` excludes
// the terminator.
void String::adoptConverted(void* buffer, bool wide, int length) {
    freeBuffer();
    buffer_ = buffer;
    setWideFlag(wide);
    setLengthField(length);
}

bool String::makeMultiByte(int codePage) {
    // Unlike toMultiByte, this accepts existing 8-bit text whatever `codePage` says, and leaves an
    // empty string wide.
    if (!isWide() || isEmpty()) return true;
    return toMultiByte(codePage);
}

// --- characters ----------------------------------------------------------------------------------

bool String::testChar8(int index, char c) const {
    // Positions outside the text read as zero: in "ab", index 2 matches 0 and nothing else.
    if (index < 0 || index >= lengthField()) return c == 0;
    if (!isWide()) return buffer8()[index] == c;
    // The character is widened instead of narrowing the string, so unlike getChar8 this leaves the
    // buffer alone.
    char16_t unit;
    return platform::toWideChar(c, kDefaultCodePage, unit) && buffer16()[index] == unit;
}

// Makes `index` writable, padding with spaces. In "ab", a character at 4 grows the length to 5 and
// gives "ab  " plus the slot to write. A terminator at 4 makes the length 4 and sets `finished`,
// because resize has already written it.
bool String::reachIndex(int index, bool terminator, bool& finished) {
    finished = false;
    const int length = lengthField();
    if (terminator && index == length) {
        finished = true;
        return true;
    }
    if (index >= length) {
        const int newLength = terminator ? index : index + 1;
        if (!resize(newLength, isWide(), true)) return false;
        setLengthField(newLength);
        finished = terminator;
        if (finished) return true;
    }
    return buffer_ != nullptr;
}

bool String::setChar8(int index, char c) {
    if (index < 0) return false;
    bool finished = false;
    if (!reachIndex(index, c == 0, finished)) return false;
    if (finished) return true;
    if (!isWide()) {
        buffer8()[index] = c;
    } else if (char16_t unit = 0; c == 0 || platform::toWideChar(c, kDefaultCodePage, unit)) {
        buffer16()[index] = c == 0 ? 0 : unit;
    }
    // A zero inside the text ends it there, so the length is recounted; the block keeps its size.
    if (c == 0) setLengthToTerminator();
    return true;
}

bool String::setChar16(int index, char16_t c) {
    if (index < 0) return false;
    char byte = 0;
    // Refused before the string grows: a unit without a one-byte form cannot go into 8-bit text.
    if (!isWide() && c != 0 && !platform::toMultiByteChar(c, kDefaultCodePage, byte)) return false;
    bool finished = false;
    if (!reachIndex(index, c == 0, finished)) return false;
    if (finished) return true;
    // `byte` was converted before the string grew, and it is still 0 when a terminator is being
    // written.
    if (isWide())
        buffer16()[index] = c;
    else
        buffer8()[index] = byte;
    if (c == 0) setLengthToTerminator();
    return true;
}

// --- copying out ---------------------------------------------------------------------------------

bool String::extract(String& result, int index, int n) const {
    // When false is answered, `result` keeps its former text.
    if (isEmpty() || index < 0 || index >= lengthField()) return false;
    const int rest = lengthField() - index;
    const int count = n < 0 ? rest : std::min(n, rest);
    if (isWide())
        result.assign(buffer16() + index, count, true);
    else
        result.assign(buffer8() + index, count, true);
    return true;
}

int String::copyTo16(char16_t* dst, int index, int n) const {
    if (dst == nullptr) return 0;
    if (!isWide()) {
        // The conversion is made on a copy, so the string keeps its width and buffer, unlike with
        // text16. The copy is wide, so the call below does not recurse again.
        String wide(*this);
        if (!wide.toWideString(kDefaultCodePage)) return 0;
        return wide.copyTo16(dst, index, n);
    }
    return copyUnits(buffer16(), lengthField(), dst, index, n);
}

int String::copyTo8(char* dst, int index, int n) const {
    if (dst == nullptr) return 0;
    if (isWide()) {
        String narrow(*this);
        // If the conversion fails, `dst` is not written at all, not even a terminator.
        if (!narrow.toMultiByte(kDefaultCodePage)) return 0;
        return narrow.copyTo8(dst, index, n);
    }
    return copyUnits(buffer8(), lengthField(), dst, index, n);
}

// --- adding and removing -------------------------------------------------------------------------

String& String::append(const char16_t* text, int n) {
    // An empty string takes over the width of what is appended.
    if (isEmpty()) return assign(text, n, true);
    if (text == nullptr) return *this;
    // Wide text widens an 8-bit string, whereas 8-bit text added to a wide string is itself
    // converted, so appending does not narrow existing text.
    if (!isWide() && !toWideString(kDefaultCodePage)) return *this;
    appendUnits(text, terminatedCount(text, n));
    return *this;
}

String& String::append(const char* text, int n) {
    if (isEmpty()) return assign(text, n, true);
    if (text == nullptr) return *this;
    if (!isWide()) {
        appendUnits(text, terminatedCount(text, n));
        return *this;
    }
    // Converted in a separate string, which also keeps the source intact while this buffer is
    // reallocated.
    String wide(text, n, true);
    if (!wide.isEmpty() && wide.toWideString(kDefaultCodePage))
        appendUnits(wide.buffer16(), wide.lengthField());
    return *this;
}

String& String::append(const ConstString& other, int n) {
    // Counted before the text is fetched, and capped so that a large `n` means the whole other
    // string.
    const int count = n < 0 ? other.length() : std::min(n, other.length());
    if (other.isWide()) return append(other.text16(), count);
    return append(other.text8(), count);
}

String& String::insertAt(int index, const char16_t* text, int n) {
    if (index < 0 || index > lengthField() || text == nullptr) return *this;
    if (!isWide() && !toWideString(kDefaultCodePage)) return *this;
    const int count = terminatedCount(text, n);
    // Read after the widening, because the number of units may have changed with it.
    const int length = lengthField();
    if (count <= 0 || count > kMaxLength - length) return *this;
    const std::u16string insertion(text, size_t(count)); // the text may lie in the own buffer
    if (!resize(length + count, true)) return *this;
    char16_t* p = buffer16();
    // The regions can overlap, hence memmove. Inserting "cd" at 2 into "abef" moves "ef" from 2 to
    // 4 and opens a gap of two units; resize has already set the new terminator.
    std::memmove(p + index + count, p + index, size_t(length - index) * 2);
    std::memcpy(p + index, insertion.data(), size_t(count) * 2);
    setLengthField(length + count);
    return *this;
}

String& String::replace(int index, int n, const char16_t* text, int textCount) {
    if (text == nullptr || index < 0 || index > lengthField()) return *this;
    // A negative or too large `n` means everything from `index` on.
    if (n < 0 || n > lengthField() - index) n = lengthField() - index;
    if (n == 0) return *this; // this operation never inserts
    if (!isWide() && !toWideString(kDefaultCodePage)) return *this;
    const int length = lengthField();
    const int count = terminatedCount(text, textCount);
    const int newLength = length - n + count;
    if (count > kMaxLength - (length - n)) return *this;
    const std::u16string replacement(text, size_t(count)); // the text may lie in the own buffer
    // The block has to grow before the tail moves up. When the text gets shorter, the larger block
    // is kept and the terminator set below marks the end.
    if (newLength > length && !resize(newLength, true)) return *this;
    char16_t* p = buffer16();
    // Replacing three units at 1 of "abcdef" by "XY" moves "ef" from 4 to 3 and gives "aXYef",
    // with a length of 6 - 3 + 2 = 5.
    std::memmove(p + index + count, p + index + n, size_t(length - index - n) * 2);
    std::memcpy(p + index, replacement.data(), size_t(count) * 2);
    p[newLength] = 0;
    setLengthField(newLength);
    return *this;
}

String& String::remove(int index, int n) {
    const int length = lengthField();
    if (buffer_ == nullptr || length == 0 || n == 0 || index < 0 || index >= length) return *this;
    // The default is to cut off everything from `index`, which serves a negative `n` and one
    // reaching past the end.
    int newLength = index;
    if (n > 0 && n <= length - index) {
        const size_t unit = size_t(width());
        // Removing two units at 1 from "abcdef" moves "def" from 3 to 1, and the length becomes 4.
        std::memmove(buffer8() + size_t(index) * unit, buffer8() + size_t(index + n) * unit,
                     size_t(length - index - n) * unit);
        newLength = length - n;
    }
    resizeToLength(newLength);
    setLengthToTerminator();
    return *this;
}

// --- editing by rules ----------------------------------------------------------------------------

bool String::keeps(int index, int group) const {
    return isWide() ? groupKeeps16(buffer16()[index], group) : groupKeeps8(buffer8()[index], group);
}

bool String::trim(int group) {
    if (!isGroup(group) || buffer_ == nullptr || lengthField() == 0) return false;
    const int length = lengthField();
    int first = 0;
    // The ends are trimmed up to the first character the group keeps, and inner ones are not
    // examined. For "  a b " with the white-space group, first is 2 and last is 4, which leaves
    // the three units "a b".
    while (first < length && !keeps(first, group))
        ++first;
    int last = length - 1;
    while (last >= first && !keeps(last, group))
        --last;
    // When no character is kept, `first` has run to the end and the string becomes empty.
    const int newLength = first < length ? last - first + 1 : 0;
    if (newLength == length) return false;
    const size_t unit = size_t(width());
    std::memmove(buffer8(), buffer8() + size_t(first) * unit, size_t(newLength) * unit);
    resizeToLength(newLength);
    return true;
}

void String::removeChars(int group) {
    if (!isGroup(group) || buffer_ == nullptr || lengthField() == 0) return;
    const int length = lengthField();
    const int kept = isWide()
                         ? compact(buffer16(), length, [group](char16_t c) { return groupKeeps16(c, group); })
                         : compact(buffer8(), length, [group](char c) { return groupKeeps8(c, group); });
    // Reallocation is skipped when no character was dropped.
    if (kept != length) resizeToLength(kept);
}

bool String::removeChars(const char* set) {
    if (buffer_ == nullptr || set == nullptr || lengthField() == 0) return true;
    // The set is brought to the string's width, not the other way round, so the text keeps its
    // width. If the set cannot be converted, the text is untouched and false is answered; finding
    // nothing to remove still answers true.
    String converted(set, -1, true);
    if (isWide() && !converted.toWideString(kDefaultCodePage)) return false;
    const int length = lengthField();
    const int kept =
        isWide() ? compact(buffer16(), length, [&](char16_t c) { return !inSet(c, converted.text16()); })
                 : compact(buffer8(), length, [set](char c) { return !inSet(c, set); });
    if (kept != length) resizeToLength(kept);
    return true;
}

bool String::removeChars(const char16_t* set) {
    if (buffer_ == nullptr || set == nullptr || lengthField() == 0) return true;
    String converted(set, -1, true);
    // The narrowing has to succeed before compacting starts, since the comparison below reads the
    // set as 8-bit text.
    if (!isWide() && !converted.toMultiByte(kDefaultCodePage)) return false;
    const int length = lengthField();
    const int kept = isWide()
                         ? compact(buffer16(), length, [set](char16_t c) { return !inSet(c, set); })
                         : compact(buffer8(), length, [&](char c) { return !inSet(c, converted.text8()); });
    if (kept != length) resizeToLength(kept);
    return true;
}

bool String::replaceChars(const char* set, char replacement) {
    if (buffer_ == nullptr || lengthField() == 0 || set == nullptr) return false;
    // A zero would cut the text off at the first match, so a space takes its place.
    if (replacement == 0) replacement = ' ';
    if (!isWide()) return replaceInSet(buffer8(), lengthField(), set, replacement);
    String wideSet(set, -1, true);
    char16_t unit;
    // Both the set and the replacement are converted before any unit is written, so a failure
    // leaves the text whole. It answers false, as does a text without a match.
    if (!wideSet.toWideString(kDefaultCodePage) || !platform::toWideChar(replacement, kDefaultCodePage, unit))
        return false;
    return replaceInSet(buffer16(), lengthField(), wideSet.text16(), unit);
}

bool String::replaceChars(const char16_t* set, char16_t replacement) {
    if (buffer_ == nullptr || lengthField() == 0 || set == nullptr) return false;
    if (replacement == 0) replacement = u' ';
    if (isWide()) return replaceInSet(buffer16(), lengthField(), set, replacement);
    String narrowSet(set, -1, true);
    char byte;
    // Here the set and the replacement are narrowed instead, under the same rule that nothing
    // changes unless both succeed.
    if (!narrowSet.toMultiByte(kDefaultCodePage) ||
        !platform::toMultiByteChar(replacement, kDefaultCodePage, byte))
        return false;
    return replaceInSet(buffer8(), lengthField(), narrowSet.text8(), byte);
}

int String::replace(const char16_t* toReplace, const char16_t* replacement, bool all, int mode) {
    if (toReplace == nullptr || replacement == nullptr) return 0;
    // Own copies: the texts may lie in this string's buffer, which the replacements move.
    const std::u16string what(toReplace, size_t(terminatedCount(toReplace, -1)));
    const std::u16string with(replacement, size_t(terminatedCount(replacement, -1)));
    const ConstString pattern(what.c_str(), int(what.size()));
    int position = findNext(0, pattern, -1, mode != 0, -1);
    int count = 0;
    while (position >= 0) {
        replace(position, int(what.size()), with.c_str(), int(with.size()));
        ++count;
        if (!all) break;
        // The search resumes behind the inserted text, so a replacement containing the pattern is
        // not replaced again. Replacing "a" by "aa" in "aba" gives "aaba", resumes at 2, finds the
        // last "a" at 3 and ends with "aabaa" and a count of 2.
        position = findNext(position + int(with.size()), pattern, -1, mode != 0, -1);
    }
    return count;
}

void String::toLower() {
    if (isEmpty()) return;
    if (isWide()) {
        platform::toLower(buffer16(), lengthField());
        return;
    }
    for (int i = 0; i < lengthField(); ++i) {
        char& c = buffer8()[i];
        // In 8-bit text just the ASCII letters change, where the cases lie 32 apart ('A' is 65,
        // 'a' is 97). Other bytes stay as they are, whatever the code page.
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    }
}

void String::toUpper() {
    if (isEmpty()) return;
    if (isWide()) {
        platform::toUpper(buffer16(), lengthField());
        return;
    }
    for (int i = 0; i < lengthField(); ++i) {
        char& c = buffer8()[i];
        // The reverse of toLower, with the same restriction to ASCII in 8-bit text.
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    }
}

// --- formatting ----------------------------------------------------------------------------------

String& String::printf(const char* format, ...) {
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    // The text is formatted into a local buffer and assigned afterwards, so an argument may point
    // into this string's present text. A null format or a formatting error gives an empty string.
    if (format == nullptr || platform::vprintC(buffer, kFormatLimit8, format, args) < 0) buffer[0] = 0;
    va_end(args);
    return assign(buffer, -1, true);
}

String& String::printf(const char16_t* format, ...) {
    char16_t buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    // The result is wide whatever the string was before, while the overload above makes it 8-bit.
    if (platform::u16printf(buffer, kFormatBufferSize, format, args) < 0) buffer[0] = 0;
    va_end(args);
    return assign(buffer, -1, true);
}

String& String::printInt64(int64_t value) {
    char digits[32];
    // The cast matches %lld on platforms where int64_t is another type. The longest value,
    // INT64_MIN, takes 20 characters, so 32 leaves room for the terminator.
    std::snprintf(digits, sizeof(digits), "%lld", static_cast<long long>(value));
    // Unlike printf, this keeps the string's present width.
    if (!isWide()) return assign(digits, -1, true);
    char16_t units[32];
    int i = 0;
    // Digits and the minus sign have the same values in UTF-16, so widening them one by one needs
    // no code page.
    for (; digits[i] != 0; ++i)
        units[i] = char16_t(digits[i]);
    units[i] = 0;
    return assign(units, -1, true);
}

} // namespace Brimvale
