/*
 * Converts UTF-16 text to and from 8-bit code pages, maps and compares case, and runs printf- and
 * scanf-style calls with C-locale rules. The code page number picks an Encoding; decode() and
 * encode() then fill a growing string with the whole result, and the public functions cut that to
 * the caller's buffer at a character boundary. Characters without a counterpart become a loss
 * character and set a flag, which the single-character conversions treat as failure. Single-byte
 * tables and locales are built on first use and shared by all threads, while the Shift-JIS iconv
 * descriptors belong to one thread each. UTF-16 formatting parses the directives itself and hands
 * numbers to snprintf one at a time.
 */
#include "platform/Text.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <locale.h>
#include <string>
#include <sys/types.h>
#include <vector>
#include <wctype.h>

namespace platform {

namespace {

enum class Encoding { MacRoman, ShiftJis, WindowsLatin1, MacCentralEurope, Ascii, Utf8 };

// Unknown numbers fall to Ascii, where everything from 0x80 up counts as lost, so a wrong code
// page gives loss characters rather than an error.
Encoding encodingFor(int codePage) {
    switch (codePage) {
    case kCodePageDefault:
    case kCodePageMacRoman:
        return Encoding::MacRoman;
    case kCodePageShiftJis:
        return Encoding::ShiftJis;
    case kCodePageWindowsLatin1:
        return Encoding::WindowsLatin1;
    case kCodePageMacCentralEurope:
        return Encoding::MacCentralEurope;
    case kCodePageUtf8:
        return Encoding::Utf8;
    default:
        return Encoding::Ascii;
    }
}

// Stands in for a byte that has no Unicode form, so the text around it is kept; kNarrowLoss does
// the same in the other direction.
constexpr char16_t kWideLoss = u' ';
constexpr char kNarrowLoss = '?';

// The byte order is named outright because plain "UTF-16" lets iconv write or expect a byte order
// mark, which would show up as an extra unit in the converted text.
const char* nativeUtf16Name() {
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

bool isHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}
bool isSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDFFF;
}

// Counts UTF-16 units, not characters, so a surrogate pair adds 2. The text must be non-null and
// terminated.
int unitCount(const char16_t* text) {
    int n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

/** Reads the code point at text[i] (a pair when well formed) and advances i. */
char32_t nextCodePoint(const char16_t* text, int length, int& i) {
    char32_t u = text[i++];
    // The bound is tested before text[i] is read, so a high surrogate in the last place comes back
    // alone. Callers recognise such a lone half with isSurrogate(). D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = U+1F600.
    if (isHighSurrogate(u) && i < length && isLowSurrogate(text[i])) {
        u = 0x10000 + ((u - 0xD800) << 10) + (char32_t(text[i]) - 0xDC00);
        ++i;
    }
    return u;
}

// Inverse of nextCodePoint() for values up to 0x10FFFF. U+1F600 less 0x10000 is 0xF600: the top
// ten bits give D800 + 3D, the low ten DC00 + 200.
void appendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += char16_t(cp);
    } else {
        cp -= 0x10000;
        out += char16_t(0xD800 + (cp >> 10));
        out += char16_t(0xDC00 + (cp & 0x3FF));
    }
}

// --- locales -------------------------------------------------------------------------------------

locale_t utf8Locale() {
    // Created once and kept for the life of the process. It stays null when the system knows
    // neither spelling of the name, so each caller tests it and falls back to ASCII rules.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        if (l == locale_t(0)) l = newlocale(LC_CTYPE_MASK, "C.utf8", locale_t(0));
        return l;
    }();
    return locale;
}

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

/** Runs the calling thread in the C locale for a scope. */
class CLocaleScope final {
public:
    // uselocale() affects the calling thread alone, so other threads keep their own number format
    // meanwhile. It returns the locale that was in force, for the destructor to restore. When the
    // C locale could not be created, previous_ stays null and the scope changes nothing.
    CLocaleScope() : previous_(cLocale() != locale_t(0) ? uselocale(cLocale()) : locale_t(0)) {}
    ~CLocaleScope() {
        if (previous_ != locale_t(0)) uselocale(previous_);
    }
    // A copy would restore the previous locale twice, the second time possibly in the middle of
    // another scope.
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

char32_t mapCase(char32_t cp, bool upper) {
    // ASCII is mapped by arithmetic, so it works even without a UTF-8 locale. Other characters
    // come back unchanged in that case.
    if (cp < 0x80) {
        if (upper && cp >= 'a' && cp <= 'z') return cp - 32;
        return !upper && cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    }
    if (locale_t l = utf8Locale(); l != locale_t(0)) {
        return upper ? char32_t(towupper_l(wint_t(cp), l)) : char32_t(towlower_l(wint_t(cp), l));
    }
    return cp;
}

// Going up first joins lower-case forms that share one capital: final sigma U+03C2 becomes U+03A3
// and then U+03C3, the same as ordinary sigma. Lowering alone would leave the two different.
char32_t foldCase(char32_t cp) {
    return mapCase(mapCase(cp, true), false);
}

// --- iconv ---------------------------------------------------------------------------------------

/** One iconv descriptor, closed with its owner. */
class IconvHandle final {
public:
    // iconv_open() reports an unknown encoding by returning -1 cast to iconv_t, not null. The
    // constructor keeps that value, so callers check valid() before they use the descriptor.
    IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (valid()) iconv_close(cd_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    bool valid() const { return cd_ != iconv_t(-1); }
    iconv_t get() const { return cd_; }
    // Drops any shift state or half-read character of an earlier conversion. The descriptor must
    // be valid.
    void reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t cd_;
};

// --- single-byte pages ---------------------------------------------------------------------------

/** A code page of one byte per character, read once from iconv. 0 marks a byte or unit without a
    counterpart (byte 0 and U+0000 map to each other). */
struct SingleBytePage {
    char16_t toUnicode[256] = {};
    // One entry for each possible char16_t, so a lookup needs no range check.
    std::vector<uint8_t> fromUnicode = std::vector<uint8_t>(0x10000, 0);
};

SingleBytePage buildPage(const char* iconvName, bool appleLogo) {
    SingleBytePage page;
    IconvHandle cd(nativeUtf16Name(), iconvName);
    for (int b = 0; b < 256; ++b) {
        // The lower half is taken as ASCII without asking iconv. The upper half starts at 0, so a
        // missing converter or an unmapped byte ends up marked as having no counterpart.
        char16_t unit = b < 128 ? char16_t(b) : 0;
        if (b >= 128 && cd.valid()) {
            char in[1] = {char(b)};
            char16_t out[4] = {};
            char* ip = in;
            char* op = reinterpret_cast<char*>(out);
            size_t inLeft = 1, outLeft = sizeof(out);
            cd.reset();
            // outLeft has to shrink by exactly 2, meaning one UTF-16 unit was written. A byte that
            // yields nothing or more than one unit does not fit the table and stays 0.
            if (iconv(cd.get(), &ip, &inLeft, &op, &outLeft) != size_t(-1) && outLeft == sizeof(out) - 2) {
                unit = out[0];
            }
        }
        page.toUnicode[b] = unit;
    }
    // Mac Roman 0xF0 is the Apple logo, a private-use character of its own.
    if (appleLogo) page.toUnicode[0xF0] = 0xF8FF;
    // Runs downward so that, if two bytes share a character, the lower one is written last and
    // wins. Byte 0 is left out because 0 in fromUnicode already means no counterpart.
    for (int b = 255; b > 0; --b) {
        if (page.toUnicode[b] != 0) page.fromUnicode[page.toUnicode[b]] = uint8_t(b);
    }
    return page;
}

const SingleBytePage& singleBytePage(Encoding encoding) {
    // The first call builds all three pages, whichever is asked for. Initialisation of function
    // statics is thread-safe, and the pages are const afterwards, so they are read without a lock.
    static const SingleBytePage macRoman = buildPage("MACINTOSH", true);
    static const SingleBytePage latin1 = buildPage("CP1252", false);
    static const SingleBytePage centralEurope = buildPage("MAC-CENTRALEUROPE", false);
    switch (encoding) {
    case Encoding::WindowsLatin1:
        return latin1;
    case Encoding::MacCentralEurope:
        return centralEurope;
    default:
        return macRoman;
    }
}

// --- Shift-JIS X0213 -----------------------------------------------------------------------------

bool isShiftJisLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// 0x7F is no trail byte, and neither is 0, so a lead byte at the end of the text never pairs with
// the terminator.
bool isShiftJisTrail(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

/** Converts one Shift-JIS character of `n` bytes; false when it has no Unicode form. */
bool decodeShiftJisChar(const char* bytes, size_t n, std::u16string& out) {
    // A descriptor carries conversion state and cannot be used by two threads at once, so each
    // thread opens its own and reuses it for later characters.
    thread_local IconvHandle cd(nativeUtf16Name(), "SHIFT_JISX0213");
    if (!cd.valid()) return false;
    char16_t buffer[8];
    char* ip = const_cast<char*>(bytes);
    char* op = reinterpret_cast<char*>(buffer);
    size_t inLeft = n, outLeft = sizeof(buffer);
    cd.reset();
    // Input left over means the bytes did not form a complete character, which counts as failure.
    // Nothing has been appended to `out` yet, so the caller can add its loss character instead.
    if (iconv(cd.get(), &ip, &inLeft, &op, &outLeft) == size_t(-1) || inLeft != 0) return false;
    // Some characters of this set decode to a base and a combining mark, and the converter may
    // hold the last one back. A call without input makes it write what it holds.
    if (iconv(cd.get(), nullptr, nullptr, &op, &outLeft) == size_t(-1)) return false;
    out.append(buffer, (sizeof(buffer) - outLeft) / 2);
    return true;
}

void decodeShiftJis(const unsigned char* src, std::u16string& out, bool& lost) {
    for (size_t i = 0; src[i] != 0;) {
        const unsigned char b = src[i];
        // ASCII bytes are copied without passing through iconv.
        if (b < 0x80) {
            out += char16_t(b);
            ++i;
        } else if (b >= 0xA1 && b <= 0xDF) {
            if (!decodeShiftJisChar(reinterpret_cast<const char*>(src + i), 1, out)) {
                out += kWideLoss;
                lost = true;
            }
            // The range 0xA1 to 0xDF holds the one-byte half-width katakana, so the step is 1
            // whether or not the conversion worked.
            ++i;
        } else if (isShiftJisLead(b) && isShiftJisTrail(src[i + 1])) {
            if (!decodeShiftJisChar(reinterpret_cast<const char*>(src + i), 2, out)) {
                out += kWideLoss;
                lost = true;
            }
            // A well-formed pair is skipped whole even when it has no Unicode form, and so costs
            // one loss character, not two. The pair 82 A0 gives U+3042.
            i += 2;
        } else {
            // A stray byte, or a lead without a valid trail, is dropped alone. The next byte is
            // then read afresh, so an ASCII character after a broken lead survives.
            out += kWideLoss;
            lost = true;
            ++i;
        }
    }
}

void encodeShiftJis(const char16_t* src, int length, std::string& out, bool& lost) {
    thread_local IconvHandle cd("SHIFT_JISX0213", nativeUtf16Name());
    if (!cd.valid()) {
        // Without a converter the result is one '?' for each UTF-16 unit, and the whole text
        // counts as lost.
        out.assign(size_t(length), kNarrowLoss);
        lost = true;
        return;
    }
    cd.reset();
    out.assign(size_t(length) * 2 + 16, '\0');
    char* ip = reinterpret_cast<char*>(const_cast<char16_t*>(src));
    size_t inLeft = size_t(length) * 2;
    size_t written = 0;
    for (;;) {
        // Recomputed on each round from the offset, because a resize below may move the buffer.
        char* op = out.data() + written;
        size_t outLeft = out.size() - written;
        const size_t result = inLeft == 0 ? iconv(cd.get(), nullptr, nullptr, &op, &outLeft)
                                          : iconv(cd.get(), &ip, &inLeft, &op, &outLeft);
        // Saved at once, before another library call can change it.
        const int error = errno;
        written = size_t(op - out.data());
        if (result != size_t(-1)) {
            if (inLeft == 0) break;
            continue;
        }
        if (error == E2BIG) {
            // Output that did fit is already counted in `written`, and iconv has moved `ip` past
            // the input it used, so the next round carries on from there.
            out.resize(out.size() * 2);
        } else if (inLeft >= 2 && out.size() - written >= 1) {
            // EILSEQ or EINVAL: one unit without a form (a lone surrogate, an unmapped character).
            out[written++] = kNarrowLoss;
            ip += 2;
            inLeft -= 2;
            lost = true;
        } else if (inLeft >= 2) {
            out.resize(out.size() * 2);
        } else {
            break;
        }
    }
    out.resize(written);
}

// --- UTF-8 ---------------------------------------------------------------------------------------

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Strict decoding: the first malformed sequence returns false, with the text decoded so far left
// in `out`. There is no loss character here, so callers must discard `out` on failure.
bool decodeUtf8(const unsigned char* s, std::u16string& out) {
    for (size_t i = 0; s[i] != 0;) {
        const unsigned char b = s[i];
        char32_t cp;
        size_t n;
        if (b < 0x80) {
            cp = b;
            n = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            // The terminator is no continuation byte, and the tests for longer sequences stop at
            // the first failure, so a truncated sequence is refused without reading past the end.
            if (!isContinuation(s[i + 1])) return false;
            cp = (char32_t(b & 0x1F) << 6) | (s[i + 1] & 0x3F);
            n = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            if (!isContinuation(s[i + 1]) || !isContinuation(s[i + 2])) return false;
            cp = (char32_t(b & 0x0F) << 12) | (char32_t(s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            // Refuses overlong forms such as E0 80 80 and encoded surrogates. A good one: E2 82 AC
            // gives 0x2000 | 0x80 | 0x2C = U+20AC.
            if (cp < 0x800 || isSurrogate(cp)) return false;
            n = 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            if (!isContinuation(s[i + 1]) || !isContinuation(s[i + 2]) || !isContinuation(s[i + 3]))
                return false;
            cp = (char32_t(b & 0x07) << 18) | (char32_t(s[i + 1] & 0x3F) << 12) |
                 (char32_t(s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            // Lead F0 can still start an overlong form, and F4 can go beyond the last code point,
            // so the value itself is checked.
            if (cp < 0x10000 || cp > 0x10FFFF) return false;
            n = 4;
        } else {
            return false;
        }
        appendCodePoint(out, cp);
        i += n;
    }
    return true;
}

void encodeUtf8(const char16_t* src, int length, std::string& out, bool& lost) {
    for (int i = 0; i < length;) {
        const char32_t cp = nextCodePoint(src, length, i);
        // nextCodePoint() has joined the good pairs, so what remains here is a lone half, which
        // has no valid UTF-8 form.
        if (isSurrogate(cp)) {
            out += kNarrowLoss;
            lost = true;
        } else if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
}

// --- dispatch ------------------------------------------------------------------------------------

/** Decodes terminated 8-bit text; false only for malformed UTF-8. `lost` tells of loss units. */
bool decode(const char* src, Encoding encoding, std::u16string& out, bool& lost) {
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    switch (encoding) {
    case Encoding::Utf8:
        return decodeUtf8(s, out);
    case Encoding::ShiftJis:
        decodeShiftJis(s, out, lost);
        return true;
    case Encoding::Ascii:
        for (size_t i = 0; s[i] != 0; ++i) {
            const bool ascii = s[i] < 0x80;
            out += ascii ? char16_t(s[i]) : kWideLoss;
            lost = lost || !ascii;
        }
        return true;
    default: {
        const SingleBytePage& page = singleBytePage(encoding);
        for (size_t i = 0; s[i] != 0; ++i) {
            const char16_t unit = page.toUnicode[s[i]];
            out += unit != 0 ? unit : kWideLoss;
            lost = lost || unit == 0;
        }
        return true;
    }
    }
}

// Works by length and needs no terminator, which lets toMultiByteChar() pass a single unit. `lost`
// is set but never cleared, so the caller starts it at false.
void encode(const char16_t* src, int length, Encoding encoding, std::string& out, bool& lost) {
    switch (encoding) {
    case Encoding::Utf8:
        encodeUtf8(src, length, out, lost);
        return;
    case Encoding::ShiftJis:
        encodeShiftJis(src, length, out, lost);
        return;
    case Encoding::Ascii:
        for (int i = 0; i < length; ++i) {
            const bool ascii = src[i] < 0x80;
            out += ascii ? char(src[i]) : kNarrowLoss;
            lost = lost || !ascii;
        }
        return;
    default: {
        const SingleBytePage& page = singleBytePage(encoding);
        for (int i = 0; i < length; ++i) {
            const uint8_t b = page.fromUnicode[src[i]];
            out += b != 0 ? char(b) : kNarrowLoss;
            lost = lost || b == 0;
        }
        return;
    }
    }
}

// An upper bound for sizing a buffer. Three is enough for UTF-8, since a four-byte character takes
// two UTF-16 units, or 2 bytes per unit.
int maxBytesPerUnit(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
        return 3;
    case Encoding::ShiftJis:
        return 2;
    default:
        return 1;
    }
}

/** Bytes of the character that begins with `lead` in 8-bit text of the encoding. */
size_t charBytes(Encoding encoding, unsigned char lead) {
    // Meant for the start of a character: in Shift-JIS a trail byte can have the same value as a
    // lead, so text has to be walked from its beginning.
    if (encoding == Encoding::ShiftJis) return isShiftJisLead(lead) ? 2 : 1;
    if (encoding != Encoding::Utf8 || lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    return lead < 0xF0 ? 3 : 4;
}

// --- formatting ----------------------------------------------------------------------------------

struct Arguments {
    // Where va_list is an array type it decays to a pointer when passed. Wrapped in a struct it
    // can go by reference, so each helper advances the same list.
    va_list ap;
};

enum class LengthModifier { None, Char, Short, Long, LongLong, IntMax, Size, PtrDiff, LongDouble };

// Limits widths and precisions to 1048576, so a format cannot ask for an enormous output. It also
// keeps the arithmetic in readNumber() within int.
constexpr int kMaxFieldWidth = 1 << 20;

void appendAscii(std::u16string& out, const std::string& text) {
    for (char c : text)
        out += char16_t(static_cast<unsigned char>(c));
}

template <class T> bool appendPrinted(std::u16string& out, const std::string& directive, T value) {
    char small[64];
    // The type T must match the directive's length modifier and conversion. snprintf returns the
    // full length even when it did not fit, and that length sizes the second attempt exactly.
    int n = std::snprintf(small, sizeof(small), directive.c_str(), value);
    if (n < 0) return false;
    if (size_t(n) < sizeof(small)) {
        appendAscii(out, std::string(small, size_t(n)));
        return true;
    }
    std::string big(size_t(n) + 1, '\0');
    if (std::snprintf(big.data(), big.size(), directive.c_str(), value) != n) return false;
    big.resize(size_t(n));
    appendAscii(out, big);
    return true;
}

void appendPadded(std::u16string& out, const std::u16string& text, int width, bool leftAlign) {
    // Width counts UTF-16 units. A width of -1, meaning none given, yields no padding.
    const int padding = std::max(0, width - int(text.size()));
    if (!leftAlign) out.append(size_t(padding), u' ');
    out += text;
    if (leftAlign) out.append(size_t(padding), u' ');
}

// No digits at all read as 0, which gives "%.f" its precision of 0. The limit is tested after each
// digit, so the value cannot overflow on a long run.
bool readNumber(const char16_t*& p, int& value) {
    value = 0;
    while (*p >= u'0' && *p <= u'9') {
        value = value * 10 + (*p++ - u'0');
        if (value > kMaxFieldWidth) return false;
    }
    return true;
}

// Advances past the modifier and copies it to the directive, so that snprintf and the va_arg type
// chosen later agree on the argument's size. "q" is rewritten as "ll".
LengthModifier readLength(const char16_t*& p, std::string& directive) {
    switch (*p) {
    case u'h':
        if (p[1] == u'h') {
            p += 2;
            directive += "hh";
            return LengthModifier::Char;
        }
        ++p;
        directive += "h";
        return LengthModifier::Short;
    case u'l':
        if (p[1] == u'l') {
            p += 2;
            directive += "ll";
            return LengthModifier::LongLong;
        }
        ++p;
        directive += "l";
        return LengthModifier::Long;
    case u'q':
        ++p;
        directive += "ll";
        return LengthModifier::LongLong;
    case u'j':
        ++p;
        directive += "j";
        return LengthModifier::IntMax;
    case u'z':
        ++p;
        directive += "z";
        return LengthModifier::Size;
    case u't':
        ++p;
        directive += "t";
        return LengthModifier::PtrDiff;
    case u'L':
        ++p;
        directive += "L";
        return LengthModifier::LongDouble;
    default:
        return LengthModifier::None;
    }
}

bool appendSigned(std::u16string& out, std::string directive, LengthModifier length, Arguments& args) {
    switch (length) {
    case LengthModifier::Long:
        return appendPrinted(out, directive, va_arg(args.ap, long));
    case LengthModifier::LongLong:
        return appendPrinted(out, directive, va_arg(args.ap, long long));
    case LengthModifier::IntMax:
        return appendPrinted(out, directive, va_arg(args.ap, intmax_t));
    case LengthModifier::Size:
        return appendPrinted(out, directive, va_arg(args.ap, ssize_t));
    case LengthModifier::PtrDiff:
        return appendPrinted(out, directive, va_arg(args.ap, ptrdiff_t));
    case LengthModifier::LongDouble:
        return false;
    default:
        // char and short arguments arrive promoted to int, so int is what must be read. The "hh"
        // or "h" in the directive does the narrowing: 300 under "%hhd" prints 44.
        return appendPrinted(out, directive, va_arg(args.ap, int));
    }
}

bool appendUnsigned(std::u16string& out, std::string directive, LengthModifier length, Arguments& args) {
    switch (length) {
    case LengthModifier::Long:
        return appendPrinted(out, directive, va_arg(args.ap, unsigned long));
    case LengthModifier::LongLong:
        return appendPrinted(out, directive, va_arg(args.ap, unsigned long long));
    case LengthModifier::IntMax:
        return appendPrinted(out, directive, va_arg(args.ap, uintmax_t));
    case LengthModifier::Size:
        return appendPrinted(out, directive, va_arg(args.ap, size_t));
    case LengthModifier::PtrDiff:
        return appendPrinted(out, directive, va_arg(args.ap, ptrdiff_t));
    case LengthModifier::LongDouble:
        return false;
    default:
        return appendPrinted(out, directive, va_arg(args.ap, unsigned int));
    }
}

/** Formats one conversion that begins after its '%'; false for a refused or malformed one. */
bool appendConversion(std::u16string& out, const char16_t*& p, Arguments& args) {
    // Rebuilds the directive in narrow characters for snprintf while reading the format. "%-8.3f"
    // with 3.14159 collects '-', 8 and 3, then prints "3.142" and three spaces.
    std::string directive = "%";
    bool leftAlign = false;
    while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0' || *p == u'\'') {
        leftAlign = leftAlign || *p == u'-';
        directive += char(*p++);
    }
    int width = -1;
    if (*p == u'*') {
        ++p;
        width = va_arg(args.ap, int);
        if (width < 0) {
            // A negative width given through '*' means left alignment with its absolute value: -8
            // acts like "-8" in the format. INT32_MIN has no positive counterpart, so it is
            // replaced by a width that the limit below refuses.
            leftAlign = true;
            directive += '-';
            width = width == INT32_MIN ? kMaxFieldWidth + 1 : -width;
        }
    } else if (*p >= u'1' && *p <= u'9') {
        // A number followed by '$' would select an argument by position, which a single pass
        // through the list cannot do.
        if (!readNumber(p, width) || *p == u'$') return false;
    }
    if (width > kMaxFieldWidth) return false;
    if (width >= 0) directive += std::to_string(width);
    int precision = -1;
    if (*p == u'.') {
        ++p;
        if (*p == u'*') {
            ++p;
            precision = va_arg(args.ap, int);
        } else if (!readNumber(p, precision)) {
            return false;
        }
        if (precision > kMaxFieldWidth) return false;
        // A negative precision given through '*' counts as absent, so it is left out of the
        // directive.
        if (precision >= 0) directive += "." + std::to_string(precision);
    }
    const LengthModifier length = readLength(p, directive);
    const char16_t conversion = *p;
    // The format ended inside a conversion. Stopping before the increment keeps `p` on the
    // terminator.
    if (conversion == 0) return false;
    ++p;
    switch (conversion) {
    case u'd':
    case u'i':
        return appendSigned(out, directive + char(conversion), length, args);
    case u'u':
    case u'o':
    case u'x':
    case u'X':
        return appendUnsigned(out, directive + char(conversion), length, args);
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
        if (length == LengthModifier::LongDouble)
            return appendPrinted(out, directive + char(conversion), va_arg(args.ap, long double));
        return appendPrinted(out, directive + char(conversion), va_arg(args.ap, double));
    case u'p':
        return appendPrinted(out, directive + 'p', va_arg(args.ap, void*));
    case u'c':
    case u'C': {
        // Characters and strings are padded here, not by snprintf, because they are added as
        // UTF-16. "%c" keeps the low byte of the argument, "%C" the full 16-bit unit.
        const int value = va_arg(args.ap, int);
        const char16_t unit =
            conversion == u'c' ? char16_t(static_cast<unsigned char>(value)) : char16_t(value);
        appendPadded(out, std::u16string(1, unit), width, leftAlign);
        return true;
    }
    case u's':
    case u'S': {
        // Both "%s" and "%S" take UTF-16 text. It must be terminated even when a precision is
        // given, since the whole string is copied before it is shortened. The precision counts
        // units.
        const char16_t* text = va_arg(args.ap, const char16_t*);
        std::u16string value = text != nullptr ? std::u16string(text) : std::u16string(u"(null)");
        if (precision >= 0 && size_t(precision) < value.size()) value.resize(size_t(precision));
        appendPadded(out, value, width, leftAlign);
        return true;
    }
    default:
        return false; // "%n", "%@" and unknown conversions
    }
}

// Stops at the first refused conversion, because without knowing its argument's type the rest of
// the list could not be read correctly.
bool formatInto(std::u16string& out, const char16_t* format, Arguments& args) {
    for (const char16_t* p = format; *p != 0;) {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        ++p;
        if (*p == u'%') {
            out += u'%';
            ++p;
            continue;
        }
        if (!appendConversion(out, p, args)) return false;
    }
    return true;
}

} // namespace

// --- conversions ---------------------------------------------------------------------------------

int toWide(char16_t* dst, const char* src, int cap, int codePage) {
    // Empty input gives 0, not 1, although a terminator is written. A non-zero result therefore
    // means that at least one unit was converted.
    if (src == nullptr || *src == 0) {
        if (dst != nullptr && cap > 0) dst[0] = 0;
        return 0;
    }
    std::u16string wide;
    bool lost = false;
    if (!decode(src, encodingFor(codePage), wide, lost) || wide.empty()) return 0;
    // Without a destination the result is the size needed, terminator included.
    if (dst == nullptr) return int(wide.size()) + 1;
    // `cap` leaves out the terminator, which goes to dst[n] with n up to `cap`, so the buffer
    // needs room for cap + 1 units. "abc" with a cap of 2 stores "ab" and returns 3.
    size_t n = std::min(wide.size(), size_t(std::max(cap, 0)));
    // The cut fell inside a surrogate pair, so its first half is dropped too.
    if (n < wide.size() && n > 0 && isHighSurrogate(wide[n - 1])) --n;
    std::copy_n(wide.data(), n, dst);
    dst[n] = 0;
    return n > 0 ? int(n) + 1 : 0;
}

int toMultiByte(char* dst, const char16_t* src, int cap, int codePage) {
    if (src == nullptr) return 0;
    const int length = unitCount(src);
    const Encoding encoding = encodingFor(codePage);
    // An estimate from the unit count, without converting; it does not include the terminator.
    if (dst == nullptr) return length * maxBytesPerUnit(encoding);
    std::string bytes;
    bool lost = false;
    encode(src, length, encoding, bytes, lost);
    const size_t limit = size_t(std::max(cap, 0));
    size_t n = 0;
    // Steps by whole characters so that the cut never leaves part of one. U+20AC is 3 bytes in
    // UTF-8: with a cap of 2 nothing fits, and the result is an empty string and 0.
    while (n < bytes.size()) {
        const size_t next = n + charBytes(encoding, static_cast<unsigned char>(bytes[n]));
        if (next > limit) break;
        n = next;
    }
    std::copy_n(bytes.data(), n, dst);
    dst[n] = 0;
    return n > 0 ? int(n) + 1 : 0;
}

bool toWideChar(char c, int codePage, char16_t& out) {
    if (c == 0) return false;
    const char text[2] = {c, 0};
    std::u16string wide;
    bool lost = false;
    // A byte that is just the start of a longer character fails here: Shift-JIS reports it as
    // lost, UTF-8 as malformed. `out` is written on success alone.
    if (!decode(text, encodingFor(codePage), wide, lost) || lost || wide.size() != 1) return false;
    out = wide[0];
    return true;
}

bool toMultiByteChar(char16_t c, int codePage, char& out) {
    if (c == 0) return false;
    std::string bytes;
    bool lost = false;
    encode(&c, 1, encodingFor(codePage), bytes, lost);
    // Characters that need several bytes are refused, so with UTF-8 this succeeds for ASCII alone.
    if (lost || bytes.size() != 1) return false;
    out = bytes[0];
    return true;
}

// --- case and classes ----------------------------------------------------------------------------

char16_t toLower(char16_t c) {
    if (isSurrogate(c)) return c;
    const char32_t mapped = mapCase(c, false);
    // A mapping that does not fit one unit is ignored and the character stays as it was.
    return mapped < 0x10000 && !isSurrogate(mapped) ? char16_t(mapped) : c;
}

char16_t toUpper(char16_t c) {
    if (isSurrogate(c)) return c;
    const char32_t mapped = mapCase(c, true);
    return mapped < 0x10000 && !isSurrogate(mapped) ? char16_t(mapped) : c;
}

namespace {

void mapBuffer(char16_t* text, int length, bool upper) {
    if (text == nullptr) return;
    for (int i = 0; i < length;) {
        const int start = i;
        const char32_t cp = nextCodePoint(text, length, i);
        // One unit was read: an ordinary character or a lone surrogate, which the single-unit
        // functions return unchanged.
        if (i - start == 1) {
            text[start] = upper ? toUpper(text[start]) : toLower(text[start]);
            continue;
        }
        const char32_t mapped = mapCase(cp, upper);
        // The text is changed in place and must keep its length, so a pair is rewritten when its
        // mapping is a pair as well. U+10428 (D801 DC28) becomes U+10400 (D801 DC00).
        if (mapped >= 0x10000 && mapped <= 0x10FFFF) {
            text[start] = char16_t(0xD800 + ((mapped - 0x10000) >> 10));
            text[start + 1] = char16_t(0xDC00 + ((mapped - 0x10000) & 0x3FF));
        }
    }
}

} // namespace

void toLower(char16_t* text, int length) {
    mapBuffer(text, length, false);
}
void toUpper(char16_t* text, int length) {
    mapBuffer(text, length, true);
}

// Orders by folded code point, and a text that is a prefix of the other comes first. A negative
// length means the text is terminated. A null text compares as empty when its length is 0 or
// negative.
int compareNoCase(const char16_t* a, int aLength, const char16_t* b, int bLength) {
    static const char16_t empty[1] = {0};
    if (a == nullptr) a = empty;
    if (b == nullptr) b = empty;
    if (aLength < 0) aLength = unitCount(a);
    if (bLength < 0) bLength = unitCount(b);
    int i = 0, j = 0;
    while (i < aLength && j < bLength) {
        char32_t x = a[i], y = b[j];
        // Both sides must be ASCII for the shortcut. In a mixed pair a non-ASCII character may
        // fold to an ASCII one, as U+017F does to 's', so both go through foldCase().
        if (x < 0x80 && y < 0x80) { // the common case, folded here
            ++i;
            ++j;
            x = x >= 'A' && x <= 'Z' ? x + 32 : x;
            y = y >= 'A' && y <= 'Z' ? y + 32 : y;
        } else {
            x = foldCase(nextCodePoint(a, aLength, i));
            y = foldCase(nextCodePoint(b, bLength, j));
        }
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < aLength) return 1;
    return j < bLength ? -1 : 0;
}

bool isWideSpace(char16_t c) {
    if (locale_t l = utf8Locale(); l != locale_t(0)) return iswspace_l(c, l) != 0;
    // Without a UTF-8 locale, the space and the controls from tab (9) to carriage return (13)
    // count as white space.
    return c == ' ' || (c >= 9 && c <= 13);
}

bool isWideAlpha(char16_t c) {
    if (locale_t l = utf8Locale(); l != locale_t(0)) return iswalpha_l(c, l) != 0;
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isWideAlnum(char16_t c) {
    if (locale_t l = utf8Locale(); l != locale_t(0)) return iswalnum_l(c, l) != 0;
    return isWideAlpha(c) || (c >= '0' && c <= '9');
}

// --- formatting and scanning ---------------------------------------------------------------------

int u16printf(char16_t* out, int cap, const char16_t* format, va_list args) {
    if (out == nullptr || cap <= 0) return -1;
    // Every failure after this point leaves an empty string in `out`.
    out[0] = 0;
    if (format == nullptr) return -1;
    std::u16string text;
    Arguments copy;
    // Formatting consumes the copy, so the caller's list stays where it was and remains the
    // caller's to end.
    va_copy(copy.ap, args);
    bool ok;
    {
        CLocaleScope scope;
        ok = formatInto(text, format, copy);
    }
    va_end(copy.ap);
    if (!ok) return -1;
    // Here `cap` includes the terminator, unlike in toWide(). "hello" with a cap of 4 stores "hel"
    // and returns 3, the length stored, not the length the full text would need.
    size_t n = std::min(text.size(), size_t(cap - 1));
    if (n < text.size() && n > 0 && isHighSurrogate(text[n - 1])) --n;
    std::copy_n(text.data(), n, out);
    out[n] = 0;
    return int(n);
}

int vprintC(char* out, std::size_t size, const char* format, va_list args) {
    // Keeps the decimal point a '.' whatever locale the thread runs in. The result is that of
    // vsnprintf: the full length, even when `size` cut the text.
    CLocaleScope scope;
    return std::vsnprintf(out, size, format, args);
}

int scanC(const char* text, const char* format, ...) {
    // Numbers are read with '.' as the decimal point, so text written by vprintC() reads back
    // under any user locale.
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    const int result = std::vsscanf(text, format, args);
    va_end(args);
    return result;
}

} // namespace platform
