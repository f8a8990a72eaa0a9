#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qrQuarviV12_6_0_140 {

/** An opaque identifier of exactly 16 bytes, all zero by default, ordered by its bytes (the
    first most significant) and written as Base64 text. */
class ZC16BytesID {
public:
    static constexpr std::size_t kSize = 16;

    ZC16BytesID() = default;
    /** Copies the 16 bytes at `bytes`; a null pointer gives the default identifier. */
    explicit ZC16BytesID(const void* bytes);

    void clear();
    /** All 16 bytes are 0. */
    bool IsDefault() const;

    /** The Base64 text of the bytes: four characters, a line feed, then twenty ending in "==";
        empty when memory runs out. */
    std::string Encode() const;
    /** Zero, then the first (at most 16) bytes that `text` decodes to. Answers 0, or eMemNewFailed
        with the identifier zero. */
    int Decode(const std::string& text);

    bool operator==(const ZC16BytesID& other) const;
    bool operator<(const ZC16BytesID& other) const;

private:
    std::uint8_t bytes_[kSize] = {};
};

} // namespace qrQuarviV12_6_0_140
