/*
 * Gives the editor node tests a way to read a node's PWVBO as plain geometry and to build model
 * objects in one call. Vertices come back by copying raw bytes at the buffer's own stride and
 * offsets, and rectangles are then read as groups of four vertices. Points and boxes compare with
 * a rounding tolerance, and their PrintTo functions make a failed gtest comparison show
 * coordinates.
 */
#pragma once
// Reading the editor nodes' vertex records back, and the notes and regions they draw.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/ViewModels/MidiNoteColoring.h"
#include "Pixwell/Texturing/PWVBO.h"

namespace tonaro::test {

/** Coordinates equal up to single-precision rounding (0.6f x 100 is not quite 60). */
inline bool nearlyEqual(float a, float b) {
    // The tolerance is absolute for |b| up to 1 and relative to b above that: 0.0001 around 0, but
    // 0.096 around 960.
    return std::fabs(a - b) <= 1e-4f * std::fmax(1.0f, std::fabs(b));
}

struct Point2 {
    float x, y;
    bool operator==(const Point2& o) const { return nearlyEqual(x, o.x) && nearlyEqual(y, o.y); }
};
inline void PrintTo(const Point2& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ")";
}

/** Left, bottom, right and top of the rectangle `index` (four vertices each). */
struct Box {
    float left, bottom, right, top;
    bool operator==(const Box& o) const {
        return nearlyEqual(left, o.left) && nearlyEqual(bottom, o.bottom) && nearlyEqual(right, o.right) &&
               nearlyEqual(top, o.top);
    }
};
inline void PrintTo(const Box& b, std::ostream* out) {
    *out << "[" << b.left << ", " << b.bottom << " .. " << b.right << ", " << b.top << "]";
}

inline Point2 vertexAt(const PWVBO& vbo, uint32_t index) {
    Point2 p;
    // The multiplication is done in size_t so a large index cannot wrap in 32 bits. Nothing checks
    // index against vbo.count, so callers must stay below it.
    std::memcpy(&p, vbo.data + size_t(index) * vbo.dataStructSize + vbo.dataStructOffsetP, sizeof p);
    return p;
}

inline Box boxAt(const PWVBO& vbo, uint32_t index) {
    // The first and fourth vertex of a rectangle are taken as opposite corners, so box 1 is read
    // from vertices 4 and 7.
    const Point2 lowLeft = vertexAt(vbo, 4 * index), highRight = vertexAt(vbo, 4 * index + 3);
    return {lowLeft.x, lowLeft.y, highRight.x, highRight.y};
}

/** The positions of vertices from..to (the used ones at most). */
inline std::vector<Point2> vertexList(const PWVBO& vbo, uint32_t from = 0, uint32_t to = UINT32_MAX) {
    std::vector<Point2> out;
    // The default upper bound is UINT32_MAX, so vbo.count ends the loop; a from at or past the
    // count gives an empty list.
    for (uint32_t i = from; i < to && i < vbo.count; ++i)
        out.push_back(vertexAt(vbo, i));
    return out;
}

inline uint32_t boxCount(const PWVBO& vbo) {
    // Integer division ignores an incomplete group of four.
    return vbo.count / 4;
}

inline NoteRgba colorAt(const PWVBO& vbo, uint32_t index) {
    NoteRgba c;
    std::memcpy(c.data(), vbo.data + size_t(index) * vbo.dataStructSize + vbo.dataStructOffsetC, c.size());
    return c;
}

inline std::shared_ptr<MidiNote> makeNote(uint32_t pos, uint32_t length, uint8_t key, uint8_t velocity = 100,
                                          bool selected = false) {
    auto note = std::make_shared<MidiNote>();
    note->setPos(pos);
    note->setLength(length);
    note->setKey(key);
    note->setVelocity(velocity);
    note->setSelected(selected);
    return note;
}

inline std::shared_ptr<MidiEvent> makeEvent(int32_t type, uint8_t key, uint32_t pos, uint16_t value,
                                            bool selected = false) {
    auto event = std::make_shared<MidiEvent>();
    event->setType(type);
    event->setKey(key);
    event->setPos(pos);
    event->setValue(value);
    event->setSelected(selected);
    return event;
}

inline std::shared_ptr<MidiRegion> makeRegion(uint32_t pos, uint32_t length) {
    auto region = std::make_shared<MidiRegion>();
    region->setPos(pos);
    region->setLength(length);
    return region;
}

} // namespace tonaro::test
