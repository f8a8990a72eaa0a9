/*
 * Builds the identifier in a local buffer and copies it out only when complete, so a failure
 * midway cannot leave the caller with half of one.
 */
#include "platform/Uuid.h"

#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace platform {

bool generateUuid(uint8_t bytes[16]) {
    uint8_t random[16];
    size_t filled = 0;
    while (filled < sizeof(random)) {
        // getrandom may deliver fewer bytes than asked; the loop requests the rest.
        const ssize_t n = getrandom(random + filled, sizeof(random) - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += size_t(n);
    }
    // Keeps the low four bits: 0xAB becomes 0x4B.
    random[6] = uint8_t((random[6] & 0x0F) | 0x40); // version 4
    random[8] = uint8_t((random[8] & 0x3F) | 0x80); // RFC 4122 variant
    std::memcpy(bytes, random, sizeof(random));
    return true;
}

} // namespace platform
