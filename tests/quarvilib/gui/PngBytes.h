#pragma once
// PNG files made in memory for the image tests, benchmarks and fuzz seeds.

#include <png.h>

#include <cstdint>
#include <vector>

namespace guitest {

/** An 8-bit PNG of `channels` samples per pixel (1 grey, 3 RGB, 4 RGBA); the pixel (x, y) has
    the value (x + y + channel) in every sample and, with alpha, alpha 0 exactly where x == y. */
inline std::vector<uint8_t> EncodePng(uint32_t width, uint32_t height, int channels) {
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + length);
        },
        nullptr);
    const int colorType = channels == 4 ? PNG_COLOR_TYPE_RGBA : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(width) * size_t(channels));
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                row[size_t(x) * size_t(channels) + size_t(c)] =
                    (channels == 4 && c == 3) ? (x == y ? 0 : 255) : uint8_t(x + y + uint32_t(c));
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

inline uint32_t Crc32(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void AppendBigEndian(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
}

/** Appends a chunk with its length and CRC. */
inline void AppendChunk(std::vector<uint8_t>& bytes, const char (&type)[5], const std::vector<uint8_t>& data) {
    AppendBigEndian(bytes, uint32_t(data.size()));
    const size_t start = bytes.size();
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    AppendBigEndian(bytes, Crc32(bytes.data() + start, bytes.size() - start));
}

/** A well-formed RGBA header of the given size, followed by a few bytes of pixel data. */
inline std::vector<uint8_t> PngHeaderOfSize(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    AppendChunk(bytes, "IHDR", header);
    AppendChunk(bytes, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00});
    AppendChunk(bytes, "IEND", {});
    return bytes;
}

/** The PNG with one byte of its first IDAT chunk's data changed, so that its CRC is wrong. */
inline std::vector<uint8_t> WithWrongIdatCrc(std::vector<uint8_t> bytes) {
    for (size_t i = 8; i + 8 < bytes.size();) {
        const uint32_t length = uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 | uint32_t(bytes[i + 2]) << 8 | bytes[i + 3];
        if (bytes[i + 4] == 'I' && bytes[i + 5] == 'D' && bytes[i + 6] == 'A' && bytes[i + 7] == 'T') {
            bytes[i + 8] ^= 0x01;
            break;
        }
        i += 12 + length;
    }
    return bytes;
}

} // namespace guitest
