/*
 * Compares MD5 digests with known hex strings, once through the single call for a whole message
 * and once through an object fed in parts, which must agree.
 */
#include "platform/Md5.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace {

// A view without a copy, so the text must outlive the span.
std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The test suite of RFC 1321, each message also given in parts that cross the 64-byte blocks.
TEST(Md5Test, AMessageGivenInPartsHasTheDigestOfTheWholeMessage) {
    struct Case {
        std::string_view message, digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Md5::hexDigest(c.message), c.digest) << c.message;
        // For the 80-byte message, parts of 63 give 63 + 17, where the second part crosses the
        // block's end; 64 gives 64 + 16, exactly on it; 65 gives 65 + 15, past it in one call.
        for (const size_t part : {size_t(1), size_t(7), size_t(63), size_t(64), size_t(65)}) {
            platform::Md5 md5;
            // The empty message never enters the loop, which tests finish() on an object that was
            // given nothing. substr shortens the last part to what is left.
            for (size_t at = 0; at < c.message.size(); at += part)
                md5.add(bytesOf(c.message.substr(at, part)));
            EXPECT_EQ(platform::Md5::hexOf(md5.finish()), c.digest) << c.message << " in parts of " << part;
        }
    }
}

} // namespace
