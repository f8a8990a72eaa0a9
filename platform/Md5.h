#pragma once
// MD5 message digest (RFC 1321).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class Md5 final {
public:
    using Digest = std::array<uint8_t, 16>;

    static Digest digest(std::span<const uint8_t> bytes);
    /** The digest of the text's bytes as 32 lower-case hexadecimal digits. */
    static std::string hexDigest(std::string_view text);
    /** 32 lower-case hexadecimal digits. */
    static std::string hexOf(const Digest& digest);

    /** A digest of bytes given in parts, for a message too long to hold at once. */
    Md5();
    void add(std::span<const uint8_t> bytes);
    /** The digest of everything added. */
    Digest finish() const;

private:
    uint32_t state_[4];
    uint8_t block_[64]; // the bytes of the block being filled
    size_t blockBytes_ = 0;
    uint64_t messageBytes_ = 0;
};

} // namespace platform
