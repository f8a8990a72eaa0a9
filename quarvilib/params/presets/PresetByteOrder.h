#pragma once
// Byte reversal of 16-, 32- and 64-bit words, for typed data of other byte orders.
#include <cstdint>

namespace qrQuarviV12_6_0_140::qrBO {

/** Reverses the bytes of each word of [first, last) into `out` (which may be `first`); nothing
    when a pointer is null. A partial word at the end is left out. */
void swap_array_16(const uint16_t* first, const uint16_t* last, uint16_t* out);
void swap_array_32(const uint32_t* first, const uint32_t* last, uint32_t* out);
void swap_array_64(const uint64_t* first, const uint64_t* last, uint64_t* out);

} // namespace qrQuarviV12_6_0_140::qrBO
