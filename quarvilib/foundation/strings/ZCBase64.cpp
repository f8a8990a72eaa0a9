#include "quarvilib/foundation/strings/ZCBase64.h"

#include <algorithm>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPadding = '=';
/** A line feed follows the group that starts at a multiple of this many input bytes. */
constexpr std::size_t kBytesPerLine = 57;
constexpr std::size_t kGroupBytes = 3;
constexpr std::size_t kGroupCharacters = 4;
/** What a short last group is filled with: "A", value 0. */
constexpr char kMissingCharacter = 'A';

bool isKept(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == kPadding;
}

/** The value of a kept character: "/" and "=" are 63. */
unsigned valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return unsigned(c - 'A');
    if (c >= 'a' && c <= 'z') return unsigned(c - 'a') + 26;
    if (c >= '0' && c <= '9') return unsigned(c - '0') + 52;
    return c == '+' ? 62 : 63;
}

void encodeGroup(const std::uint8_t* group, std::size_t length, std::string& text) {
    const unsigned bits = unsigned(group[0]) << 16 | (length > 1 ? unsigned(group[1]) << 8 : 0) |
                          (length > 2 ? unsigned(group[2]) : 0);
    text += kAlphabet[(bits >> 18) & 63];
    text += kAlphabet[(bits >> 12) & 63];
    text += length > 1 ? kAlphabet[(bits >> 6) & 63] : kPadding;
    text += length > 2 ? kAlphabet[bits & 63] : kPadding;
}

void decodeGroup(const char* group, std::vector<std::uint8_t>& bytes) {
    const unsigned bits =
        valueOf(group[0]) << 18 | valueOf(group[1]) << 12 | valueOf(group[2]) << 6 | valueOf(group[3]);
    bytes.push_back(std::uint8_t(bits >> 16));
    if (group[2] != kPadding) bytes.push_back(std::uint8_t(bits >> 8));
    if (group[3] != kPadding) bytes.push_back(std::uint8_t(bits));
}

/** Runs `body`; when it fails, `out` is cut back to its size before. */
template <typename Container, typename Body> int appendingTo(Container& out, Body&& body) {
    const std::size_t sizeBefore = out.size();
    const int code = CatchErrorCodes([&] {
        body();
        return int(eNoErr);
    });
    if (code != eNoErr) out.resize(sizeBefore);
    return code;
}

} // namespace

int ZCBase64::Encode(const void* bytes, std::size_t count, std::string& text) {
    if (count == 0) return eNoErr;
    if (!bytes) return eMemNullPointer;
    const auto* input = static_cast<const std::uint8_t*>(bytes);
    return appendingTo(text, [&] {
        text.reserve(text.size() + (count + kGroupBytes - 1) / kGroupBytes * kGroupCharacters +
                     count / kBytesPerLine + 1);
        for (std::size_t offset = 0; offset < count; offset += kGroupBytes) {
            encodeGroup(input + offset, std::min(kGroupBytes, count - offset), text);
            if (offset % kBytesPerLine == 0) text += '\n';
        }
    });
}

int ZCBase64::Decode(const char* text, std::size_t count, std::vector<std::uint8_t>& bytes) {
    if (count == 0) return eNoErr;
    if (!text) return eMemNullPointer;
    return appendingTo(bytes, [&] {
        bytes.reserve(bytes.size() + count / kGroupCharacters * kGroupBytes + kGroupBytes);
        char group[kGroupCharacters];
        std::size_t held = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!isKept(text[i])) continue;
            group[held++] = text[i];
            if (held == kGroupCharacters) {
                decodeGroup(group, bytes);
                held = 0;
            }
        }
        if (held == 0) return;
        while (held < kGroupCharacters)
            group[held++] = kMissingCharacter;
        decodeGroup(group, bytes);
    });
}

} // namespace qrQuarviV12_6_0_140
