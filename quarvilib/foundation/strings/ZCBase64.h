#pragma once
// Binary data as Base64 text (RFC 4648 alphabet, "=" padding) and back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qrQuarviV12_6_0_140 {

class ZCBase64 {
public:
    /** Appends the encoding of the bytes to `text`: four characters per three bytes, a line feed
        after the group that starts at every multiple of 57 bytes (so a first line of four
        characters, then lines of 76). Answers 0; eMemNullPointer for null bytes of a non-zero
        count, eMemNewFailed when memory runs out, each with `text` as it was. */
    static int Encode(const void* bytes, std::size_t count, std::string& text);
    /** Appends the bytes of the `count` characters of `text` to `bytes`. Tolerant: characters
        other than letters, digits, "+", "/" and "=" are dropped, a short last group counts as
        padded with "A", and "=" reads as 63 but ends the group's bytes where it stands third or
        fourth. Answers 0; eMemNullPointer or eMemNewFailed as Encode. */
    static int Decode(const char* text, std::size_t count, std::vector<std::uint8_t>& bytes);
};

} // namespace qrQuarviV12_6_0_140
