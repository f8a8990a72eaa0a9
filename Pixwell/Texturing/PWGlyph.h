#pragma once

#include <cstdint>

#include "Pixwell/Touch/PWGeometry.h"

namespace tonaro {

/** One glyph of a glyph texture; the same 28-byte layout in memory and in the packed
    file's "FNT" chunk. Distances are in glyph pixels; a glyph is scaled by the font's size
    over its height. */
struct PWGlyph {
    uint16_t character; // UTF-16 code unit
    int16_t A;          // left edge from the pen position
    int16_t C;          // advance from the left edge to the next pen position
    uint16_t width;     // of the glyph image
    uint16_t height;
    uint16_t padding;
    PWCGPoint topLeft;     // texture coordinates
    PWCGPoint bottomRight; // texture coordinates
};

static_assert(sizeof(PWGlyph) == 28, "glyphs are stored as they lie in memory");

} // namespace tonaro
