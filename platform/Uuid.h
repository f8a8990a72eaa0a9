#pragma once
// Random 16-byte identifiers (RFC 4122 version 4).

#include <cstdint>

namespace platform {

/** Fills `bytes` with a new random identifier (version 4, RFC 4122 variant) from the kernel's
    random source. Answers false and leaves `bytes` unchanged when no randomness is available. */
bool generateUuid(uint8_t bytes[16]);

} // namespace platform
