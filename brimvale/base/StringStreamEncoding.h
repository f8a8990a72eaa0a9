#pragma once
// How one text, 8-bit or UTF-16, is written to and read from a byte stream.

#include <cstdint>

namespace Brimvale {

class CmArchive;
class FStreamer;
class String;

/** The longest text field readString accepts, in bytes. */
constexpr int32_t kMaxStreamStringLength = 50000;

/** Length field b + 1 and the b bytes with a zero; an empty or null text is the length 0 alone.
    `length` -1 means up to the terminator. */
bool writeString8(FStreamer& stream, const char* text, int32_t length);
/** Length field u + 4, the u UTF-8 bytes, a zero and the marker EF BB BF; an empty or null text
    is the length 0 alone. `count` -1 means up to the terminator. False (nothing written) when the
    text does not convert. */
bool writeString16(FStreamer& stream, const char16_t* text, int32_t count);
/** A UTF-16 text as writeString16, an 8-bit one as writeString8. */
bool writeString(const String& text, FStreamer& stream);
bool writeString(const String& text, CmArchive& archive);
/** Reads either form; a UTF-8 text (the marker at its end, or at its start) comes back as UTF-16,
    any other as 8-bit text. A field longer than kMaxStreamStringLength is skipped and answers
    false, leaving the stream after it; a short read answers false. */
bool readString(String& text, FStreamer& stream);
bool readString(String& text, CmArchive& archive);

} // namespace Brimvale
