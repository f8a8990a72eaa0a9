#pragma once

#include <cstdint>

#include "Pixwell/Touch/PWGeometry.h"

namespace tonaro {

/** One image of an atlas; the same 84-byte layout in memory and in the packed file's "AT2"
    chunk (the first 64 bytes form an "ATL" entry). */
struct PWAtlasEntry {
    static constexpr int kNameBytes = 48;
    static constexpr int kMaxNameLength = 46;

    char name[kNameBytes]; // ASCII, zero-terminated
    PWCGPoint position;    // pixels from the atlas's top-left corner
    PWCGSize size;         // untrimmed size
    PWCGSize trimSize;     // stored, trimmed size; 0 × 0 when not trimmed
    PWCGPoint trimOffset;  // from the centred position
    uint8_t rotated;       // 1: stored turned by 90 degrees
    uint8_t padding[3];
};

static_assert(sizeof(PWAtlasEntry) == 84, "atlas entries are stored as they lie in memory");

/** Bytes of an "ATL" entry: name, position and size. */
constexpr int kPWAtlasShortEntrySize = 64;

} // namespace tonaro
