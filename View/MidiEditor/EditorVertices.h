#pragma once
// Writers of the editor nodes' vertex records: rectangles, outlines and vertex colours.

#include <cstdint>
#include <cstring>

#include "Model/ViewModels/MidiNoteColoring.h"
#include "Pixwell/Texturing/PWVBO.h"
#include "View/Common/VertexBuffer.h"

namespace tonaro {

/** Vertices of a rectangle and of its outline. */
constexpr uint32_t kRectVertices = 4;
constexpr uint32_t kOutlineVertices = 8;

/** Four vertices from `first`: (left, bottom), (right, bottom), (left, top), (right, top). */
inline void putRect(PWVBO& vbo, uint32_t first, float left, float bottom, float right, float top) {
    putVertex(vbo, first, left, bottom);
    putVertex(vbo, first + 1, right, bottom);
    putVertex(vbo, first + 2, left, top);
    putVertex(vbo, first + 3, right, top);
}

/** Eight vertices from `first`, four segments: left edge up, top edge rightward, right edge
    down, bottom edge leftward. */
inline void putOutline(PWVBO& vbo, uint32_t first, float left, float bottom, float right, float top) {
    const float corners[kOutlineVertices][2] = {{left, bottom}, {left, top},     {left, top},   {right, top},
                                                {right, top},   {right, bottom}, {right, bottom}, {left, bottom}};
    for (uint32_t i = 0; i < kOutlineVertices; ++i)
        putVertex(vbo, first + i, corners[i][0], corners[i][1]);
}

/** The colour of `count` vertices from `first`. */
inline void putColor(PWVBO& vbo, uint32_t first, uint32_t count, const NoteRgba& rgba) {
    for (uint32_t i = first; i < first + count; ++i)
        std::memcpy(vbo.data + size_t(i) * vbo.dataStructSize + vbo.dataStructOffsetC, rgba.data(), rgba.size());
}

/** Whether `vertices` more fit behind `used`. */
inline bool roomFor(const PWVBO& vbo, uint32_t used, uint32_t vertices) {
    return used + vertices <= vbo.allocated;
}

} // namespace tonaro
