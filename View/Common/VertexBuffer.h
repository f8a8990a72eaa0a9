#pragma once

#include <cstdint>
#include <cstring>

#include "Pixwell/Texturing/PWVBO.h"

namespace tonaro {

/** Writes the position of vertex `index`; the record holds at least index + 1 vertices. */
inline void putVertex(PWVBO& vbo, uint32_t index, float x, float y) {
    const float xy[2] = {x, y};
    std::memcpy(vbo.data + size_t(index) * vbo.dataStructSize + vbo.dataStructOffsetP, xy, sizeof xy);
}

} // namespace tonaro
