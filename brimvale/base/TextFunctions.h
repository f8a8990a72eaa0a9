#pragma once
// Number scanning and printing on UTF-16 text, byte sizes, placeholders, escaping and fields.

#include <cstdint>
#include <string>

#include "brimvale/base/FString.h"

namespace Brimvale {

class ConstString;
class String;

/** Reads a decimal number (a "." or "," as decimal point, an optional exponent) at `index`, with
    `skip` first moving to where one starts. False when none is there. */
bool parseDouble16(const char16_t* text, double& out, uint32_t index, bool skip);
/** Reads a signed integer at `index` (no overflow check); with `skip` first moves to a digit or a
    sign before one, failing at the end. Without skip a position holding no number gives 0. */
bool parseInt64_16(const char16_t* text, int64_t& out, uint32_t index, bool skip);
/** "%.20g" into `buffer` (terminated); answers the length. */
int32_t printDouble16(char16_t* buffer, double value);
/** Hexadecimal digits from the start (32 bits, wrapping); false for none. */
bool parseHex8(const char* text, uint32_t& out);
/** Field `n` of the text between separators; false when the text has fewer than n separators or
    the field is the empty last one. */
bool extractToken(const String& text, const String& separator, int32_t n, String& out);
/** A UTF-16 copy in which each character found in `chars` becomes `escape` followed by the
    character at the same position of `replacements`. */
FString escapeChars(const String& text, char16_t escape, const String& chars, const String& replacements);
/** The template with "%0" to "%4" replaced by the five texts, in that order (inserted texts are
    searched for later placeholders). */
FString formatText(const ConstString& templateText, const String& s0, const String& s1, const String& s2,
                   const String& s3, const String& s4);
/** "Bytes", "KB", "MB" or "GB", switching above 1024, 1024^2 and 1024^3 bytes. */
String& formatByteSize(int64_t bytes, String& out);
/** UTF-8; an 8-bit text is read in the system code page first. Empty on a conversion error. */
std::string toStdStringUtf8(const String& text);
/** The one process-wide empty string. */
const FString& getEmptyString();

} // namespace Brimvale
