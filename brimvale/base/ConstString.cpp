/*
 * Provides read-only operations on a text that is either 8-bit or UTF-16: views, comparison,
 * searching, number scanning, character tests and hashing. A view stores the caller's pointer with
 * a length and a width flag and copies nothing, so the text must outlive it. Operations on two
 * texts first bring both to one width by widening the 8-bit one into a temporary String and
 * calling themselves again. Number scanning goes the other way and narrows UTF-16 first. Templates
 * and helpers at the top do the work per width, and the methods choose among them by isWide.
 */
#include "brimvale/base/ConstString.h"

#include <algorithm>
#include <cstring>

#include "brimvale/base/String.h"
#include "platform/Text.h"

namespace Brimvale {

namespace {

// The text accessors return these instead of null, so their results can be read without a null
// check.
const char kEmpty8[1] = {0};
const char16_t kEmpty16[1] = {0};

int unitsBefore(const char16_t* text) {
    int n = 0;
    while (text[n] != 0 && n < ConstString::kMaxLength)
        ++n;
    return n;
}

/** The characters of `p` up to `length` or a terminator, whichever comes first. */
template <class Char> int effectiveLength(const Char* p, int length) {
    int n = 0;
    while (n < length && p[n] != 0)
        ++n;
    return n;
}

// Folds only A to Z, whatever the locale: 'A' (65) becomes 97, while bytes from 128 up stay as
// they are.
unsigned fold8(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u + 32 : u;
}

char16_t fold16(char16_t c) {
    return platform::toLower(c);
}

unsigned foldChar(char c) {
    return fold8(c);
}

char16_t foldChar(char16_t c) {
    return fold16(c);
}

template <class Char> bool sameChar(Char a, Char b, bool ignoreCase) {
    return ignoreCase ? foldChar(a) == foldChar(b) : a == b;
}

/** Index of the first `c` from `start` up to `end` (negative or beyond: the last character). */
template <class Char>
int findForward(const Char* p, int length, int start, Char c, bool ignoreCase, int end) {
    // The terminator is never a search target, so a zero inside the length is not reported either.
    if (c == 0) return -1;
    // The end index is itself searched: with length 5 and end 3, indexes 0 to 3 are looked at. A
    // length of 0 gives last = -1 and the loop does not run.
    const int last = end >= 0 && end < length ? end : length - 1;
    for (int i = std::max(start, 0); i <= last; ++i) {
        if (sameChar(p[i], c, ignoreCase)) return i;
    }
    return -1;
}

/** Index of the last `c` at or before `start` (outside: from the last character). */
template <class Char> int findBackward(const Char* p, int length, int start, Char c, bool ignoreCase) {
    if (c == 0) return -1;
    // A start of -1 means the last character, so a caller stepping backwards must stop after a hit
    // at 0 or the search begins again at the end.
    for (int i = start >= 0 && start < length ? start : length - 1; i >= 0; --i) {
        if (sameChar(p[i], c, ignoreCase)) return i;
    }
    return -1;
}

/** strcmp/strncmp (strcasecmp with ignoreCase) within the two lengths; a negative `limit` means all. */
int compare8(const char* a, int aLength, const char* b, int bLength, int limit, bool ignoreCase) {
    for (int i = 0; limit < 0 || i < limit; ++i) {
        const bool aEnded = i >= aLength || a[i] == 0;
        const bool bEnded = i >= bLength || b[i] == 0;
        // The text that ends first is the smaller: "ab" against "abc" gives -1. Both ending
        // together means equal.
        if (aEnded || bEnded) return aEnded && bEnded ? 0 : (aEnded ? -1 : 1);
        // Bytes are compared as unsigned, so those from 128 up sort after ASCII even where char is
        // signed.
        const unsigned x = ignoreCase ? fold8(a[i]) : static_cast<unsigned char>(a[i]);
        const unsigned y = ignoreCase ? fold8(b[i]) : static_cast<unsigned char>(b[i]);
        if (x != y) return int(x) - int(y);
    }
    return 0;
}

/** Case-sensitive unit comparison within the two lengths; a negative `limit` means all. */
int compare16(const char16_t* a, int aLength, const char16_t* b, int bLength, int limit) {
    for (int i = 0; limit < 0 || i < limit; ++i) {
        const bool aEnded = i >= aLength || a[i] == 0;
        const bool bEnded = i >= bLength || b[i] == 0;
        if (aEnded || bEnded) return aEnded && bEnded ? 0 : (aEnded ? -1 : 1);
        // The order is by UTF-16 unit and not by code point: a surrogate pair, starting at 0xD800
        // or above, sorts before U+E000.
        if (a[i] != b[i]) return int(a[i]) - int(b[i]);
    }
    return 0;
}

/** The platform's case-insensitive comparison of at most `limit` characters of each text. */
int compareNoCase16(const char16_t* a, int aLength, const char16_t* b, int bLength, int limit) {
    // The platform call receives explicit lengths, so each text is first cut at an embedded
    // terminator to match the other comparisons.
    aLength = effectiveLength(a, aLength);
    bLength = effectiveLength(b, bLength);
    if (limit >= 0) {
        aLength = std::min(aLength, limit);
        bLength = std::min(bLength, limit);
    }
    return platform::compareNoCase(a, aLength, b, bLength);
}

/** A UTF-16 copy (code page 0) of the 8-bit text of `s`; false when it does not convert. */
bool widen(const ConstString& s, String& out) {
    // The copy is needed because the conversion happens in place, and the source may be a view on
    // memory it does not own.
    out.assign(s.text8(), s.length(), true);
    return out.toWideString(0);
}

template <class T> bool scan8(const char* p, const char* format, T& value, bool scanToEnd) {
    for (; *p != 0; ++p) {
        // The result goes into a local first, so value is untouched unless a scan succeeds.
        T read{};
        if (platform::scanC(p, format, &read) == 1) {
            value = read;
            return true;
        }
        // Without scanToEnd the number must be found at the first position. With it, "ab12" fails
        // at 'a' and 'b' and then yields 12.
        if (!scanToEnd) return false;
    }
    return false;
}

/** Scans a terminated UTF-16 text through its 8-bit form in code page 0. */
template <class T> bool scan16(const char16_t* text, const char* format, T& value, bool scanToEnd) {
    if (text == nullptr || *text == 0) return false;
    String narrow(text, -1, true);
    // A text that does not convert to 8 bits counts as holding no number.
    if (!narrow.toMultiByte(0)) return false;
    return scan8(narrow.text8(), format, value, scanToEnd);
}

} // namespace

// --- views ---------------------------------------------------------------------------------------

ConstString::ConstString(const char* text, int n) {
    // A negative n asks for measuring, and null then has length 0. Any other n is taken from the
    // caller without looking for a terminator, and both are capped at kMaxLength.
    if (n < 0) n = text != nullptr ? int(std::min(std::strlen(text), size_t(kMaxLength))) : 0;
    buffer_ = const_cast<char*>(text); // a view never writes
    setLengthField(std::min(n, kMaxLength));
}

ConstString::ConstString(const char16_t* text, int n) {
    if (n < 0) n = text != nullptr ? unitsBefore(text) : 0;
    buffer_ = const_cast<char16_t*>(text);
    // The flag must agree with the pointer type, as the accessors cast buffer_ according to it.
    setWideFlag(true);
    setLengthField(std::min(n, kMaxLength));
}

ConstString::ConstString(const ConstString& other, int offset, int n) {
    const int start = std::max(offset, 0);
    char* base = static_cast<char*>(const_cast<void*>(other.ptr()));
    // The offset counts characters while base is a byte pointer, so UTF-16 text needs two bytes
    // per step.
    buffer_ = base != nullptr ? base + size_t(start) * (other.isWide() ? 2 : 1) : nullptr;
    setWideFlag(other.isWide());
    // A negative n takes the rest: offset 2 into a text of 5 gives 3, and offset 7 gives 0. An
    // explicit n is not clipped to the other text, so the caller must keep it in range.
    if (n < 0) n = std::max(other.length() - start, 0);
    setLengthField(std::min(n, kMaxLength));
}

int ConstString::length() const {
    return lengthField();
}

const char* ConstString::text8() const {
    // A wide, empty or null text yields the shared empty string here, and never a reinterpretation
    // of UTF-16 units as bytes.
    return buffer_ != nullptr && !isWide() && lengthField() > 0 ? static_cast<const char*>(buffer_) : kEmpty8;
}

const char16_t* ConstString::text16() const {
    return buffer_ != nullptr && isWide() && lengthField() > 0 ? static_cast<const char16_t*>(buffer_)
                                                               : kEmpty16;
}

const char16_t* ConstString::text() const {
    return text16();
}

const void* ConstString::ptr() const {
    return buffer_;
}

char ConstString::getChar8(int index) const {
    // Asking in the wrong width gives 0, the same answer as for an index out of range.
    if (index < 0 || index >= lengthField() || isWide() || buffer_ == nullptr) return 0;
    return static_cast<const char*>(buffer_)[index];
}

char16_t ConstString::getChar16(int index) const {
    if (index < 0 || index >= lengthField() || !isWide() || buffer_ == nullptr) return 0;
    return static_cast<const char16_t*>(buffer_)[index];
}

const char* ConstString::raw8() const {
    // The qualified call uses this class's accessor even when a derived class has its own.
    return ConstString::text8();
}

const char16_t* ConstString::raw16() const {
    return ConstString::text16();
}

bool ConstString::isAsciiString() const {
    const int n = lengthField();
    if (isWide()) {
        const char16_t* p = raw16();
        // An empty text counts as ASCII, since all_of holds for an empty range.
        return std::all_of(p, p + n, [](char16_t c) { return c < 128; });
    }
    const char* p = raw8();
    return std::all_of(p, p + n, [](char c) { return static_cast<unsigned char>(c) < 128; });
}

// --- comparison ----------------------------------------------------------------------------------

int ConstString::compare(const ConstString& other, int n, int mode) const {
    return compareAt(0, other, n, mode);
}

int ConstString::compareAt(int index, const ConstString& other, int n, int mode) const {
    // Comparing zero characters is equality, even when one of the texts is empty, so this test
    // precedes the empty ones.
    if (n == 0) return 0;
    if (other.isEmpty()) return isEmpty() ? 0 : 1;
    if (isEmpty()) return -1;
    // Starting at or past the end leaves nothing on this side, which sorts before the non-empty
    // other text.
    if (index > 0 && index >= length()) return -1;
    index = std::max(index, 0);
    if (isWide() != other.isWide()) {
        String wide;
        // Whichever side it stands on, an 8-bit text that cannot be widened sorts last: 1 when it
        // is this text, -1 when it is the other. After widening, the widths agree and the
        // recursion goes no deeper.
        if (!isWide()) return widen(*this, wide) ? wide.compareAt(index, other, n, mode) : 1;
        return widen(other, wide) ? compareAt(index, wide, n, mode) : -1;
    }
    const int rest = length() - index;
    if (!isWide()) return compare8(raw8() + index, rest, other.raw8(), other.length(), n, mode != 0);
    if (mode == 0) return compare16(raw16() + index, rest, other.raw16(), other.length(), n);
    return compareNoCase16(raw16() + index, rest, other.raw16(), other.length(), n);
}

bool ConstString::endsWith(const ConstString& other, bool ignoreCase) const {
    if (buffer_ == nullptr) return other.isEmpty();
    // An empty suffix matches only an empty text, so "abc" does not end with "".
    if (isEmpty() || other.isEmpty()) return isEmpty() && other.isEmpty();
    if (isWide() != other.isWide()) {
        String wide;
        if (!isWide()) return widen(*this, wide) && wide.endsWith(other, ignoreCase);
        return widen(other, wide) && endsWith(wide, ignoreCase);
    }
    const int count = other.length();
    if (length() < count) return false;
    // For "report.txt" and ".txt" this compares 4 characters from position 10 - 4 = 6. The length
    // check above keeps the position from going negative.
    return matchesAt(length() - count, other, count, ignoreCase);
}

int ConstString::firstDifference(const ConstString& other, bool ignoreCase) const {
    if (isWide() != other.isWide()) {
        String wide;
        // A failed conversion also gives -1, the same answer as for texts without a difference.
        if (!isWide()) return widen(*this, wide) ? wide.firstDifference(other, ignoreCase) : -1;
        return widen(other, wide) ? firstDifference(wide, ignoreCase) : -1;
    }
    const int a = isWide() ? effectiveLength(raw16(), length()) : effectiveLength(raw8(), length());
    const int b = isWide() ? effectiveLength(other.raw16(), other.length())
                           : effectiveLength(other.raw8(), other.length());
    // The loop includes index min(a, b), where the shorter text supplies 0. So "ab" against "abc"
    // differs at index 2, and identical texts compare 0 with 0 there and fall through to -1.
    for (int i = 0; i <= std::min(a, b); ++i) {
        unsigned x = 0, y = 0;
        if (isWide()) {
            x = i < a ? (ignoreCase ? fold16(raw16()[i]) : raw16()[i]) : 0;
            y = i < b ? (ignoreCase ? fold16(other.raw16()[i]) : other.raw16()[i]) : 0;
        } else {
            x = i < a ? (ignoreCase ? fold8(raw8()[i]) : static_cast<unsigned char>(raw8()[i])) : 0;
            y = i < b ? (ignoreCase ? fold8(other.raw8()[i]) : static_cast<unsigned char>(other.raw8()[i]))
                      : 0;
        }
        if (x != y) return i;
    }
    return -1;
}

// --- search --------------------------------------------------------------------------------------

bool ConstString::matchesAt(int position, const ConstString& other, int count, bool ignoreCase) const {
    // Expects both texts in one width and count no larger than the other's length, which the
    // callers arrange. Subtracting position from the length, rather than adding count to it,
    // avoids integer overflow.
    if (position < 0 || count > length() - position) return false;
    if (!isWide()) return compare8(raw8() + position, count, other.raw8(), count, count, ignoreCase) == 0;
    if (!ignoreCase) return compare16(raw16() + position, count, other.raw16(), count, count) == 0;
    return compareNoCase16(raw16() + position, count, other.raw16(), count, count) == 0;
}

int ConstString::findNext(int start, const ConstString& other, int n, bool ignoreCase, int end) const {
    if (isWide() != other.isWide()) {
        String wide;
        if (!isWide()) return widen(*this, wide) ? wide.findNext(start, other, n, ignoreCase, end) : -1;
        return widen(other, wide) ? findNext(start, wide, n, ignoreCase, end) : -1;
    }
    // A negative n means the whole pattern, and an n beyond its length is clipped: 10 for a
    // pattern of 3 searches for 3 characters.
    const int count = n >= 0 ? std::min(n, other.length()) : other.length();
    if (count <= 0) return -1;
    // The end limits where a match may begin, not where it stops: in "abcabc" with start 1 and end
    // 3, "abc" is found at 3.
    const int last = end >= 0 && end < length() ? end : length() - 1;
    for (int i = std::max(start, 0); i <= last; ++i) {
        if (matchesAt(i, other, count, ignoreCase)) return i;
    }
    return -1;
}

int ConstString::findPrev(int start, const ConstString& other, int n, bool ignoreCase) const {
    if (isWide() != other.isWide()) {
        String wide;
        if (!isWide()) return widen(*this, wide) ? wide.findPrev(start, other, n, ignoreCase) : -1;
        return widen(other, wide) ? findPrev(start, wide, n, ignoreCase) : -1;
    }
    const int count = n >= 0 ? std::min(n, other.length()) : other.length();
    if (count <= 0 || isEmpty()) return -1;
    // A start outside the text means the last character. Positions too near the end for the whole
    // pattern are rejected by matchesAt as the loop moves down.
    const int first = start >= 0 && start < length() ? start : length() - 1;
    for (int i = first; i >= 0; --i) {
        if (matchesAt(i, other, count, ignoreCase)) return i;
    }
    return -1;
}

// Meant for 8-bit text only: on a wide one raw8 gives the one-byte empty string while length()
// still counts units. The public overloads test isWide first.
int ConstString::findByte(int start, char c, bool ignoreCase, int end) const {
    return findForward(raw8(), length(), start, c, ignoreCase, end);
}

int ConstString::findUnit(int start, char16_t c, bool ignoreCase, int end) const {
    return findForward(raw16(), length(), start, c, ignoreCase, end);
}

int ConstString::findNext(int start, char c, bool ignoreCase, int end) const {
    if (!isWide()) return findByte(start, c, ignoreCase, end);
    char16_t unit;
    // The character is converted to the text's width, not the text to the character's. One without
    // a counterpart cannot occur in the text, hence -1.
    return platform::toWideChar(c, 0, unit) ? findUnit(start, unit, ignoreCase, end) : -1;
}

int ConstString::findNext(int start, char16_t c, bool ignoreCase, int end) const {
    if (isWide()) return findUnit(start, c, ignoreCase, end);
    char byte;
    return platform::toMultiByteChar(c, 0, byte) ? findByte(start, byte, ignoreCase, end) : -1;
}

int ConstString::findPrevByte(int start, char c, bool ignoreCase) const {
    return isEmpty() ? -1 : findBackward(raw8(), length(), start, c, ignoreCase);
}

int ConstString::findPrevUnit(int start, char16_t c, bool ignoreCase) const {
    return isEmpty() ? -1 : findBackward(raw16(), length(), start, c, ignoreCase);
}

int ConstString::findPrev(int start, char c, bool ignoreCase) const {
    if (!isWide()) return findPrevByte(start, c, ignoreCase);
    char16_t unit;
    return platform::toWideChar(c, 0, unit) ? findPrevUnit(start, unit, ignoreCase) : -1;
}

int ConstString::findPrev(int start, char16_t c, bool ignoreCase) const {
    if (isWide()) return findPrevUnit(start, c, ignoreCase);
    char byte;
    return platform::toMultiByteChar(c, 0, byte) ? findPrevByte(start, byte, ignoreCase) : -1;
}

int ConstString::countOccurrences(char c, int start, bool ignoreCase) const {
    char16_t unit = 0;
    // Converting once up front spares it for each hit. The -1 for a failed conversion is distinct
    // from a count of 0.
    if (isWide() && !platform::toWideChar(c, 0, unit)) return -1;
    int count = 0;
    // Each search resumes one past the last hit; after a hit on the final character the start
    // equals the length and the search returns -1.
    for (int i = isWide() ? findUnit(start, unit, ignoreCase, -1) : findByte(start, c, ignoreCase, -1);
         i >= 0; i = isWide() ? findUnit(i + 1, unit, ignoreCase, -1) : findByte(i + 1, c, ignoreCase, -1)) {
        ++count;
    }
    return count;
}

// --- numbers -------------------------------------------------------------------------------------

template <class T>
bool ConstString::scanNumber(const char* format, T& value, int offset, bool scanToEnd) const {
    // An offset equal to the length is refused too, as nothing is left to scan.
    if (isEmpty() || offset < 0 || offset >= length()) return false;
    return isWide() ? scan16(raw16() + offset, format, value, scanToEnd)
                    : scan8(raw8() + offset, format, value, scanToEnd);
}

bool ConstString::scanInt64(int64_t& value, int offset, bool scanToEnd) const {
    // The "%lld" format writes a long long, which need not be the same type as int64_t, so the
    // value passes through a local of the exact type.
    long long read;
    if (!scanNumber("%lld", read, offset, scanToEnd)) return false;
    value = read;
    return true;
}

bool ConstString::scanUInt64(uint64_t& value, int offset, bool scanToEnd) const {
    unsigned long long read;
    if (!scanNumber("%llu", read, offset, scanToEnd)) return false;
    value = read;
    return true;
}

bool ConstString::scanInt32(int32_t& value, int offset, bool scanToEnd) const {
    long long read;
    if (!scanNumber("%lld", read, offset, scanToEnd)) return false;
    // Keeps the low 32 bits instead of failing on large numbers: 4294967297 becomes 1.
    value = int32_t(uint32_t(uint64_t(read)));
    return true;
}

bool ConstString::scanFloat(double& value, int offset, bool scanToEnd) const {
    if (isEmpty() || offset < 0 || offset >= length()) return false;
    // The decimal comma is replaced in a copy, so the scanned text itself stays unchanged.
    String copy(*this);
    // Only the first comma from offset on becomes a point: "3,5" scans as 3.5.
    const int comma = copy.findNext(offset, ',');
    if (comma >= 0 && copy.isWide()) copy.setChar16(comma, u'.');
    if (comma >= 0 && !copy.isWide()) copy.setChar8(comma, '.');
    if (copy.isWide() && !copy.toMultiByte(0)) return false;
    // Narrowing can change the length, so the offset is checked again before it is added to the
    // 8-bit pointer.
    if (offset >= copy.length()) return false;
    double read;
    if (!scan8(copy.text8() + offset, "%lf", read, scanToEnd)) return false;
    value = read;
    return true;
}

bool ConstString::scanInt64(const char16_t* text, int64_t& value, bool scanToEnd) {
    long long read;
    // These static forms take a terminated text; null or empty gives false and leaves value alone.
    if (!scan16(text, "%lld", read, scanToEnd)) return false;
    value = read;
    return true;
}

bool ConstString::scanUInt64(const char16_t* text, uint64_t& value, bool scanToEnd) {
    unsigned long long read;
    if (!scan16(text, "%llu", read, scanToEnd)) return false;
    value = read;
    return true;
}

// --- characters ----------------------------------------------------------------------------------

char16_t ConstString::toLower(char16_t c) {
    return platform::toLower(c);
}

char16_t ConstString::toUpper(char16_t c) {
    return platform::toUpper(c);
}

bool ConstString::isCharSpace(char16_t c) {
    // Tab (9) and the line breaks (10 and 13) do not count as space here.
    return c == 32 || c == 160 || (c >= 8194 && c <= 8203) || c == 8239 || c == 8287 || c == 12288;
}

bool ConstString::isCharAlpha(char16_t c) {
    return platform::isWideAlpha(c);
}

bool ConstString::isCharAlphaNum(char16_t c) {
    return platform::isWideAlnum(c);
}

bool ConstString::isCharDigit(char16_t c) {
    // Only the ASCII digits count; digits of other scripts give false.
    return c >= u'0' && c <= u'9';
}

uint32_t ConstString::hash(const char* text, uint32_t bound) {
    uint32_t h = 0;
    for (const char* p = text; p != nullptr && *p != 0; ++p) {
        // Bytes from 128 up enter as negative numbers, 0xE9 as -23, with the sum wrapping at 32
        // bits. Changing the signedness would change the hash of such texts.
        h = h * 64 + uint32_t(int32_t(static_cast<signed char>(*p)));
        // Reducing at each step keeps h below bound: "ab" with bound 100 goes 97, then 97 * 64 +
        // 98 = 6306, so 6. A bound of 0 leaves the full 32-bit value.
        if (bound != 0) h %= bound;
    }
    return h;
}

uint32_t ConstString::hash(const char16_t* text, uint32_t bound) {
    uint32_t h = 0;
    for (const char16_t* p = text; p != nullptr && *p != 0; ++p) {
        // Units are added unsigned, so ASCII text hashes the same in both widths, but an 8-bit
        // text with bytes from 128 up can differ from its wide form.
        h = h * 64 + uint32_t(*p);
        if (bound != 0) h %= bound;
    }
    return h;
}

} // namespace Brimvale
