#pragma once
// Bitmaps of RGBA8 pixels, top row first, and their PNG form.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/** An RGBA8 image, 4 bytes per pixel, rows top to bottom. */
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0) * 4) {}

    /** The four bytes of pixel (x, y), y from the top. */
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }

    /** Writes an 8-bit RGBA PNG; false (and a log line) when it cannot. */
    bool writePng(const std::string& path) const;
};

} // namespace platform
