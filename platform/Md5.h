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
};

} // namespace platform
