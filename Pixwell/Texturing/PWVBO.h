#pragma once

#include <cstddef>
#include <cstdint>

namespace tonaro {

/** A vertex buffer that its owner embeds and hands to the texture manager by pointer.
    Vertices are x, y (float32), then u, v (float32) when hasTexData, then r, g, b, a
    (uint8) when hasColorData, packed. */
struct PWVBO {
    enum Primitive : int32_t { kLines = 0, kRectangles = 1 };

    uint32_t glDesignation = 0; // GL vertex buffer; 0 = none
    int32_t primitiveType = kLines;
    bool isStatic = false; // GL_STATIC_DRAW, else GL_DYNAMIC_DRAW
    bool hasTexData = false;
    bool hasColorData = false;
    bool requireTexUpdate = false; // texture coordinates must be written again
    uint32_t count = 0;            // vertices in use; written by the owner
    uint32_t allocated = 0;        // vertices `data` can hold
    uint8_t* data = nullptr;       // allocated × dataStructSize bytes, owned by the record
    uint8_t dataStructSize = 0;    // stride
    size_t dataStructOffsetP = 0;
    size_t dataStructOffsetT = 0;
    size_t dataStructOffsetC = 0;
};

} // namespace tonaro
