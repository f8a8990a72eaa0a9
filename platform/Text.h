#pragma once
// Text services: code-page conversion between 8-bit text and UTF-16, case mapping, character
// classes, case-insensitive comparison, UTF-16 formatting and C-locale printing and scanning.
// Not for the audio thread: conversions may allocate.

#include <cstdarg>
#include <cstddef>

namespace platform {

// Code pages of 8-bit text. 0 is the default page (Mac Roman); any value not listed reads as ASCII.
constexpr int kCodePageDefault = 0;
constexpr int kCodePageMacRoman = 2;
constexpr int kCodePageShiftJis = 932; // Shift-JIS X0213, bytes below 128 as ASCII
constexpr int kCodePageWindowsLatin1 = 1252;
constexpr int kCodePageMacCentralEurope = 10029;
constexpr int kCodePageAscii = 20127;
constexpr int kCodePageUtf8 = 65001;

/** Converts the terminated 8-bit text `src` of `codePage` to UTF-16. A null `dst` only measures.
    Otherwise writes at most `cap` units (never half a surrogate pair) and a terminator, so `dst`
    holds cap + 1 units. A byte without a UTF-16 form becomes U+0020; malformed UTF-8 fails.
    Answers the units written (or needed) + 1; 0 for a null or empty `src`, failure or nothing written. */
int toWide(char16_t* dst, const char* src, int cap, int codePage);

/** Converts the terminated UTF-16 text `src` to 8-bit text of `codePage`; each unit without an
    8-bit form becomes '?'. A null `dst` answers the largest byte count the text can need, without
    the terminator. Otherwise writes at most `cap` bytes (never part of a character) and a
    terminator, so `dst` holds cap + 1 bytes; answers the bytes written + 1, or 0 when none were. */
int toMultiByte(char* dst, const char16_t* src, int cap, int codePage);

/** One 8-bit character to one UTF-16 unit; false when it has no such form (the loss unit is no form). */
bool toWideChar(char c, int codePage, char16_t& out);
/** One UTF-16 unit to exactly one byte; false when it has no such form (the loss byte is no form). */
bool toMultiByteChar(char16_t c, int codePage, char& out);

/** Simple (one-to-one) Unicode case mapping of one unit; a unit without a one-unit mapping is kept. */
char16_t toLower(char16_t c);
char16_t toUpper(char16_t c);
/** Maps `length` units in place by code point (surrogate pairs included); the length never changes. */
void toLower(char16_t* text, int length);
void toUpper(char16_t* text, int length);

/** Compares two UTF-16 texts ignoring case (simple case folding), by code point. A negative length
    means up to the terminator. Answers -1, 0 or 1. */
int compareNoCase(const char16_t* a, int aLength, const char16_t* b, int bLength);

/** Unicode character classes of one UTF-16 unit (C.UTF-8 tables; ASCII only without them). */
bool isWideSpace(char16_t c);
bool isWideAlpha(char16_t c);
bool isWideAlnum(char16_t c);

/** printf-style formatting into UTF-16: "%s" and "%S" take a terminated UTF-16 text, "%c" and "%C"
    one unit, numbers print in the C locale; "%n", "%@" and positional arguments are refused.
    Writes at most cap - 1 units and a terminator. Answers the units written, or -1 on failure
    (then `out` holds the empty text when cap > 0). */
int u16printf(char16_t* out, int cap, const char16_t* format, va_list args);

/** vsnprintf in the C locale, whatever the process locale is. */
int vprintC(char* out, std::size_t size, const char* format, va_list args);
/** sscanf in the C locale; answers the number of values converted, or -1 (EOF). */
int scanC(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

} // namespace platform
