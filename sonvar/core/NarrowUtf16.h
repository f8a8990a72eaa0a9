#pragma once
// UTF-16 bytes stored by documents turned into 8-bit text.

#include <cstdint>
#include <string>

namespace Sonvar {

/** The low byte of every little-endian UTF-16 unit of `byteLength` bytes, up to a zero unit. */
void narrowUtf16(std::string& out, const uint8_t* bytes, int32_t byteLength);

} // namespace Sonvar
