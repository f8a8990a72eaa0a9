/*
 * Converts between RGBA8 bitmaps and PNG or JPEG data through libpng and libjpeg. The calls that
 * yield an Image go through a header check that refuses oversized pictures before the pixel buffer
 * exists, then expand to four bytes per pixel while noting whether the source had alpha or was
 * grey. The raster decoder keeps the stored sample layout instead and answers with a status. Where
 * the libraries report errors by longjmp, the jump point is set before the first call that needs
 * it, and the code after it destroys the library structures.
 */
#include "platform/Image.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio> // before jpeglib.h, which needs FILE
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include <jpeglib.h>
#include <png.h>

#include "platform/FileSystem.h"

namespace platform {

namespace {

// Lets unique_ptr close the stream on whichever return is taken; it does not call the deleter for
// a null pointer.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

bool Image::writePng(const std::string& path) const {
    // The row loop below takes addresses from at(), so the buffer has to match the dimensions
    // exactly: 2 by 3 pixels need 24 bytes. The size_t casts keep the product out of int
    // arithmetic.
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
    // A libpng failure in the calls below lands here with a nonzero value. Neither png, info nor
    // file is changed after this point, so their values still hold after the jump.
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

namespace {

std::optional<Image> finishRead(png_image& png) {
    // Both flags come from the format that begin-read found in the file, so they must be taken
    // before format is overwritten with the requested output layout.
    const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const bool isGrey = (png.format & PNG_FORMAT_FLAG_COLOR) == 0;
    png.format = PNG_FORMAT_RGBA;
    Image image(int(png.width), int(png.height));
    // A row stride of 0 means tightly packed rows, which is how Image lays out its pixels.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    image.hasAlpha = hasAlpha;
    image.isGrey = isGrey;
    return image;
}

// Larger images than this are refused from their header, before their pixels are allocated:
// the renderer's largest texture is 4096 a side, and it draws images of up to twice that at
// half size.
constexpr png_uint_32 kMaxDecodedSide = 8192;

/** After a successful begin-read: the pixels, unless the size is out of bounds. */
std::optional<Image> decodeStarted(png_image& png) {
    // A side of 8192 still passes and 8193 does not, so the largest buffer is 8192 * 8192 * 4 =
    // 268435456 bytes. Begin-read has already allocated decoder state, which must be freed when
    // stopping here.
    if (png.width == 0 || png.height == 0 || png.width > kMaxDecodedSide || png.height > kMaxDecodedSide) {
        png_image_free(&png);
        return std::nullopt;
    }
    return finishRead(png);
}

} // namespace

std::optional<Image> Image::readPng(const std::string& path) {
    // The simplified libpng API expects a zeroed structure with its version set before begin-read.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    return decodeStarted(png);
}

std::optional<Image> Image::decodePng(const uint8_t* bytes, size_t length) {
    if (!bytes || length == 0) return std::nullopt;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, length)) return std::nullopt;
    return decodeStarted(png);
}

namespace {

/** Everything a libpng error's longjmp may leave behind lives here, outside the jump frame. */
struct PngReadState {
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    size_t offset = 0;
    // The status the jump handler returns. It starts as corrupt because most libpng errors mean
    // damaged data; a size refusal changes it just before raising its error.
    PngDecodeStatus failure = PngDecodeStatus::corrupt;
    std::vector<png_bytep> rows;
};

// libpng requires an error handler that does not return, so this jumps back to the setjmp in
// decodePngRaster and drops the message.
[[noreturn]] void pngReadError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Replaces libpng's default warning output; the decode carries on after a warning.
void pngReadWarning(png_structp, png_const_charp) {}

void pngReadFromMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    // offset never exceeds length, so the subtraction cannot wrap. With 100 bytes and offset 90, a
    // request for 10 is served and one for 12 raises the error.
    if (length > state->length - state->offset) png_error(png, "read past the end of the data");
    std::memcpy(data, state->bytes + state->offset, length);
    state->offset += length;
}

} // namespace

PngDecodeStatus decodePngRaster(const uint8_t* bytes, size_t length, size_t byteLimit, PngRaster& out) {
    out = PngRaster{};
    // The length test comes first because the signature comparison reads eight bytes.
    if (!bytes || length < 8 || png_sig_cmp(bytes, 0, 8) != 0) return PngDecodeStatus::corrupt;
    const auto state = std::make_unique<PngReadState>();
    state->bytes = bytes;
    state->length = length;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngReadError, pngReadWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_infop endInfo = info ? png_create_info_struct(png) : nullptr;
    // Each creation depends on the one before, so a null endInfo covers a failure of any of the
    // three.
    if (!endInfo) {
        png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
        return PngDecodeStatus::noDecoder;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, &endInfo);
        // The header fields, and perhaps some rows, may already be filled when an error strikes;
        // the reset keeps out empty for a status other than ok.
        out = PngRaster{};
        return state->failure;
    }
    png_set_read_fn(png, state.get(), pngReadFromMemory);
    png_read_info(png, info);
    // Must precede png_read_update_info. It lets png_read_image run the passes of an interlaced
    // file over the full set of rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.channels = png_get_channels(png, info);
    out.bitDepth = png_get_bit_depth(png, info);
    out.rowBytes = png_get_rowbytes(png, info);
    // Dividing avoids an overflowing product. With a limit of 1000 and rows of 300 bytes the
    // quotient is 3, so three rows (900 bytes) pass and four are refused. A limit below one row
    // gives 0 and refuses every height.
    if (out.width == 0 || out.height == 0 || out.rowBytes == 0 || out.height > byteLimit / out.rowBytes) {
        state->failure = PngDecodeStatus::tooLarge;
        png_error(png, "image too large");
    }
    out.pixels.resize(out.rowBytes * out.height);
    state->rows.resize(out.height);
    for (uint32_t y = 0; y < out.height; ++y) state->rows[y] = out.pixels.data() + out.rowBytes * y;
    png_read_image(png, state->rows.data());
    // Reads on to the end chunk, so a file cut off after its pixel data still counts as corrupt.
    png_read_end(png, endInfo);
    png_destroy_read_struct(&png, &info, &endInfo);
    return PngDecodeStatus::ok;
}

namespace {

struct JpegError {
    // Must stay the first member: jpegErrorExit casts the manager's address back to the whole
    // JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's standard handler ends the process; this one returns control to decodeJpeg.
[[noreturn]] void jpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegIgnoreMessage(j_common_ptr) {}

} // namespace

std::optional<Image> Image::decodeJpeg(const uint8_t* bytes, size_t length) {
    if (!bytes || length < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
    // Everything the decoder writes lives behind pointers set before the jump point, so an
    // error's longjmp leaves nothing in an indeterminate state.
    struct State {
        jpeg_decompress_struct info{};
        JpegError error{};
        Image image;
        std::vector<uint8_t> row;
    };
    const auto state = std::make_unique<State>();
    jpeg_decompress_struct& info = state->info;
    // jpeg_std_error fills in the whole manager, so the two replacements have to follow it.
    info.err = jpeg_std_error(&state->error.manager);
    state->error.manager.error_exit = jpegErrorExit;
    state->error.manager.output_message = jpegIgnoreMessage;
    // Set before jpeg_create_decompress because that call can fail too. The zeroed info has no
    // memory manager yet, and jpeg_destroy_decompress accepts that.
    if (setjmp(state->error.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    // Chosen after the header is read and before decompression starts. Colour sources are
    // requested as RGB; one libjpeg cannot convert ends in the error jump.
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxDecodedSide ||
        info.image_height > kMaxDecodedSide) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_start_decompress(&info);
    Image& image = state->image;
    image = Image(int(info.output_width), int(info.output_height));
    image.hasAlpha = false;
    image.isGrey = grey;
    const int channels = info.output_components;
    state->row.resize(size_t(info.output_width) * size_t(channels));
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const int y = int(info.output_scanline);
        JSAMPROW rows[1] = {state->row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = image.at(x, y);
            // For x = 2 a colour row is read at byte 6 and a grey row at byte 2, whose single
            // sample fills red, green and blue.
            const uint8_t* s = &state->row[size_t(x) * size_t(channels)];
            p[0] = s[0];
            p[1] = channels == 1 ? s[0] : s[1];
            p[2] = channels == 1 ? s[0] : s[2];
            p[3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // image is a reference into state, so without the move the pixels would be copied.
    return std::move(image);
}

std::optional<Image> Image::readFile(const std::string& path) {
    const std::optional<std::vector<uint8_t>> read = fs::readFile(path);
    if (!read) return std::nullopt;
    const std::vector<uint8_t>& bytes = *read;
    // Whatever lacks the JPEG start marker goes to the PNG decoder, which turns down empty or
    // foreign data itself.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        return decodeJpeg(bytes.data(), bytes.size());
    return decodePng(bytes.data(), bytes.size());
}

} // namespace platform
