#include "platform/Image.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

bool Image::writePng(const std::string& path) const {
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height) * 4) {
        std::fprintf(stderr, "png write failed: %s: empty or inconsistent image\n", path.c_str());
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        std::fprintf(stderr, "png write failed: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "png write failed: %s: libpng error\n", path.c_str());
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(at(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace platform

namespace platform {

namespace {

std::optional<Image> finishRead(png_image& png) {
    const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const bool isGrey = (png.format & PNG_FORMAT_FLAG_COLOR) == 0;
    png.format = PNG_FORMAT_RGBA;
    Image image(int(png.width), int(png.height));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    image.hasAlpha = hasAlpha;
    image.isGrey = isGrey;
    return image;
}

// Larger images than this are refused before their pixels are allocated.
constexpr png_uint_32 kMaxDecodedSide = 32768;

bool acceptableSize(const png_image& png) {
    return png.width > 0 && png.height > 0 && png.width <= kMaxDecodedSide && png.height <= kMaxDecodedSide;
}

} // namespace

std::optional<Image> Image::readPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    if (!acceptableSize(png)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return finishRead(png);
}

std::optional<Image> Image::decodePng(const uint8_t* bytes, size_t length) {
    if (!bytes || length == 0) return std::nullopt;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, length)) return std::nullopt;
    if (!acceptableSize(png)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return finishRead(png);
}

} // namespace platform
