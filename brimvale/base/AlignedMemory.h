#pragma once
// Memory blocks whose start is a multiple of a power-of-two alignment, for sample buffers.

#include <cstdint>

namespace Brimvale {

/** A block of `size` bytes starting at a multiple of `alignment`; null for an alignment below 2
    or odd. Throws the text "Not enough memory!" when no memory can be obtained. */
void* allocateAligned(int32_t size, int32_t alignment);
/** Frees a block of allocateAligned (nothing for null); answers true. */
bool freeAligned(void* start);

} // namespace Brimvale
