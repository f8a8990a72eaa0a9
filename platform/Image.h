#pragma once
// Bitmaps of RGBA8 pixels, top row first, and their PNG form.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/** An RGBA8 image, 4 bytes per pixel, rows top to bottom. Decoded images carry straight
    (not premultiplied) alpha and describe what the file held. */
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    /** Pixels per point. */
    float scale = 1.0f;
    /** The colour components are multiplied by alpha. */
    bool premultiplied = false;
    /** The source has an alpha channel (or a transparent colour). */
    bool hasAlpha = true;
    /** The source is grey (luminance, possibly with alpha). */
    bool isGrey = false;
    /** false for masks, which are alpha only. */
    bool hasColourSpace = true;
    /** Bits per pixel of the source: 32 for 8-bit colour, 16 for 5-bit colour. */
    int bitsPerPixel = 32;

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0) * 4) {}

    /** The four bytes of pixel (x, y), y from the top. */
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }

    /** Writes an 8-bit RGBA PNG; false (and a log line) when it cannot. */
    bool writePng(const std::string& path) const;

    /** Decodes a PNG file; nullopt when it is missing or not a PNG it can read. Images of
        more than 8192 pixels a side (twice the largest texture) are refused from their
        header, before any pixel is decoded; JPEGs likewise. */
    static std::optional<Image> readPng(const std::string& path);
    /** Decodes a PNG held in memory. */
    static std::optional<Image> decodePng(const uint8_t* bytes, size_t length);
    /** Decodes a baseline or progressive JPEG held in memory (opaque, grey or colour). */
    static std::optional<Image> decodeJpeg(const uint8_t* bytes, size_t length);
    /** Decodes a PNG or JPEG file, told apart by their signatures. */
    static std::optional<Image> readFile(const std::string& path);
};

} // namespace platform
