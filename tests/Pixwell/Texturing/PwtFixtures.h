#pragma once
// Writes packed texture files ("pwt") for tests and benchmarks: chunks of a three-byte id,
// a uint32 little-endian length and the payload.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Pixwell/Texturing/PWAtlasEntry.h"

namespace tonaro::test {

using Bytes = std::vector<uint8_t>;

inline void appendU16(Bytes& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void appendU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

/** A chunk whose length field says `length` (the payload's size unless given). */
inline Bytes chunk(const char* id, const Bytes& payload, int64_t length = -1) {
    Bytes out(id, id + 3);
    appendU32(out, length < 0 ? uint32_t(payload.size()) : uint32_t(length));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

struct PwtHeader {
    uint8_t kind = 0;
    uint8_t zero = 0;
    uint8_t pixelFormat = 1;
    uint16_t width = 4, height = 4, contentWidth = 4, contentHeight = 4;
    int64_t length = 11;
};

inline Bytes headerChunk(const PwtHeader& h) {
    Bytes payload{h.kind, h.zero, h.pixelFormat};
    for (uint16_t side : {h.width, h.height, h.contentWidth, h.contentHeight})
        appendU16(payload, side);
    return chunk("PWT", payload, h.length);
}

/** Pixels of a whole texture: byte i of pixel p is (p + i) & 0xFF. */
inline Bytes patternPixels(size_t pixels, size_t bytesPerPixel) {
    Bytes out(pixels * bytesPerPixel);
    for (size_t p = 0; p < pixels; ++p)
        for (size_t i = 0; i < bytesPerPixel; ++i)
            out[p * bytesPerPixel + i] = uint8_t(p + i);
    return out;
}

inline PWAtlasEntry atlasEntry(const char* name, PWCGPoint pos, PWCGSize size, PWCGSize trimSize = {},
                               PWCGPoint trimOffset = {}, bool rotated = false) {
    PWAtlasEntry e{};
    std::strncpy(e.name, name, sizeof e.name);
    e.position = pos;
    e.size = size;
    e.trimSize = trimSize;
    e.trimOffset = trimOffset;
    e.rotated = rotated ? 1 : 0;
    return e;
}

/** An "AT2" (or, when `shortForm`, "ATL") payload: count, then the entries. */
inline Bytes atlasPayload(const std::vector<PWAtlasEntry>& entries, bool shortForm = false) {
    Bytes out;
    appendU16(out, uint16_t(entries.size()));
    for (const PWAtlasEntry& e : entries) {
        const auto* p = reinterpret_cast<const uint8_t*>(&e);
        out.insert(out.end(), p, p + (shortForm ? kPWAtlasShortEntrySize : sizeof e));
    }
    return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace tonaro::test
