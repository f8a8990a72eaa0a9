#pragma once
// Bitmaps of RGBA8 pixels, top row first, and their PNG form.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/** A PNG's pixels as stored, without transforms: rows top to bottom of `rowBytes` each, the
    samples `channels` × `bitDepth` bits wide. */
struct PngRaster {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 0;
    int bitDepth = 0;
    size_t rowBytes = 0;
    std::vector<uint8_t> pixels;
};

enum class PngDecodeStatus {
    ok,
    /** The structures of the decoder could not be created. */
    noDecoder,
    /** Not a PNG, truncated, or damaged (libpng reported an error). */
    corrupt,
    /** The header asks for more than the byte limit (or no pixels at all). */
    tooLarge,
};

/** Decodes a PNG held in memory as stored. Every libpng error ends the decode with a status
    (never the process), a read past the data is an error, and the pixel size of the header is
    checked against `byteLimit` before any pixel buffer is allocated. `out` is left empty
    unless the status is ok. */
PngDecodeStatus decodePngRaster(const uint8_t* bytes, size_t length, size_t byteLimit, PngRaster& out);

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
