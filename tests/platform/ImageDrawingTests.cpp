/*
 * Tests image decoding, drawing into bitmaps and text measuring on fixtures small enough to work
 * out by hand. PNG fixtures are put together byte by byte, with makePng passing each chunk through
 * appendChunk for its length and checksum, while makeJpeg uses libjpeg. The decoder tests compare
 * pixels and flags and also feed in damaged data, which must give an empty result. The drawing
 * tests fill a BitmapContext and read its bytes back through pixels(), where row 0 is the top
 * although drawing coordinates start at the bottom.
 */
#include <gtest/gtest.h>

// The JPEG fixture is encoded with the library the decoder uses.
#include <cstdio>
#include <jpeglib.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/BitmapContext.h"
#include "platform/Font.h"
#include "platform/Image.h"

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;

// A minimal PNG writer (stored deflate blocks) for colour types the app's writer does not make.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    // Works bit by bit from the low end with the reflected polynomial, so no table is needed.
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // Returned without the final inversion, which callers apply themselves by XOR with 0xFFFFFFFF.
    return crc;
}

void appendBE32(Bytes& out, uint32_t v) {
    // The high byte goes first: 0x01020304 is appended as 1, 2, 3, 4.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void appendChunk(Bytes& png, const char* type, const Bytes& data) {
    // The length counts the data alone, while the checksum covers the four type letters as well.
    appendBE32(png, uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    appendBE32(png, crc32(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

/** An 8-bit PNG of `colourType` (0 grey, 2 RGB, 4 grey + alpha) from raw rows. */
Bytes makePng(int width, int height, uint8_t colourType, const Bytes& pixels) {
    // Any type other than 0 or 2 is treated as two channels. The pixels must hold width * height *
    // channels bytes, since the row copies below don't check.
    const size_t channels = colourType == 0 ? 1 : colourType == 2 ? 3 : 2;
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        raw.insert(raw.end(), pixels.begin() + std::ptrdiff_t(size_t(y) * width * channels),
                   pixels.begin() + std::ptrdiff_t(size_t(y + 1) * width * channels));
    }
    // A zlib header, then one final stored block with its length and the length's complement, low
    // bytes first. The length has 16 bits, so all rows with their filter bytes must fit in 65535
    // bytes. A 2 by 1 RGB image has 1 + 6 = 7.
    Bytes z{0x78,
            0x01,
            0x01,
            uint8_t(raw.size()),
            uint8_t(raw.size() >> 8),
            uint8_t(~raw.size()),
            uint8_t(~raw.size() >> 8)};
    z.insert(z.end(), raw.begin(), raw.end());
    // The Adler-32 checksum that closes a zlib stream, taken over the uncompressed rows including
    // their filter bytes.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw)
        a = (a + c) % 65521, b = (b + a) % 65521;
    appendBE32(z, b << 16 | a);
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    appendBE32(ihdr, uint32_t(width));
    appendBE32(ihdr, uint32_t(height));
    // Bit depth 8 and the colour type, then the default compression and filter methods and no
    // interlacing.
    ihdr.insert(ihdr.end(), {8, colourType, 0, 0, 0});
    appendChunk(png, "IHDR", ihdr);
    appendChunk(png, "IDAT", z);
    appendChunk(png, "IEND", {});
    return png;
}

TEST(Image, DecodesPngsAndTellsAlphaAndGrey) {
    const struct {
        uint8_t colourType;
        Bytes pixels;
        bool alpha, grey;
        uint8_t firstPixel[4];
    } cases[] = {
        {0, {90, 10}, false, true, {90, 90, 90, 255}},
        {2, {1, 2, 3, 4, 5, 6}, false, false, {1, 2, 3, 255}},
        {4, {90, 128, 10, 0}, true, true, {90, 90, 90, 128}},
    };
    for (const auto& c : cases) {
        const Bytes png = makePng(2, 1, c.colourType, c.pixels);
        const auto image = Image::decodePng(png.data(), png.size());
        ASSERT_TRUE(image) << int(c.colourType);
        EXPECT_EQ(image->width, 2);
        EXPECT_EQ(image->hasAlpha, c.alpha) << int(c.colourType);
        EXPECT_EQ(image->isGrey, c.grey) << int(c.colourType);
        // Colours stay as stored: grey 90 with alpha 128 comes back as 90, not scaled down to
        // about 45.
        EXPECT_FALSE(image->premultiplied);
        EXPECT_EQ(Bytes(image->at(0, 0), image->at(0, 0) + 4), Bytes(c.firstPixel, c.firstPixel + 4));
    }
    // A header claiming more than twice the largest texture (4096) a side is refused before
    // any pixel memory is taken.
    const Bytes tiny = makePng(1, 1, 0, {7});
    // Rewrites the size in a valid file. The width is at byte 16, after the 8-byte signature and
    // the chunk's length and type, and the height at 20. The checksum is renewed over 17 bytes
    // from byte 12 (type plus 13 data bytes) and stored at 29, so the file is refused for its size
    // and not for a bad checksum.
    const auto claiming = [&tiny](uint32_t width, uint32_t height) {
        Bytes claimed = tiny;
        for (int i = 0; i < 4; ++i) {
            claimed[16 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
            claimed[20 + size_t(i)] = uint8_t(height >> (24 - 8 * i));
        }
        const uint32_t crc = crc32(&claimed[12], 17) ^ 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i)
            claimed[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
        return claimed;
    };
    // 8193 is one more than 2 * 4096, tried on each side alone, so a small pixel total doesn't
    // excuse one long side.
    for (const auto& [width, height] : {std::pair{40000u, 40000u}, {30000u, 30000u}, {8193u, 1u}, {1u, 8193u}}) {
        const Bytes claimed = claiming(width, height);
        EXPECT_FALSE(Image::decodePng(claimed.data(), claimed.size())) << width << " x " << height;
    }
    const Bytes garbage{0x89, 'P', 'N', 'G', 0, 0};
    EXPECT_FALSE(Image::decodePng(garbage.data(), garbage.size()));
    EXPECT_FALSE(Image::readPng("/nonexistent/x.png"));
}

/** A `width` × `height` JPEG of one RGB colour, or grey when `grey`. */
Bytes makeJpeg(int width, int height, bool grey, const uint8_t rgb[3]) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error manager must be set before the compressor is created, and must live as long as it
    // does.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    // A grey image has one component, so only rgb[0] is used: orange gives the grey value 240.
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set before, and the quality after,
    // as the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    Bytes row(size_t(width) * size_t(info.input_components));
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < info.input_components; ++c)
            row[size_t(x * info.input_components + c)] = rgb[c];
    // The same row is written each time; the library advances next_scanline, which ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress. The library allocated the buffer
    // but leaves freeing it to the caller, so the bytes are copied out first.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

TEST(Image, DecodesJpegsAsOpaqueImages) {
    const uint8_t orange[3] = {240, 120, 10};
    const Bytes colour = makeJpeg(16, 8, false, orange);
    const auto image = Image::decodeJpeg(colour.data(), colour.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 8);
    EXPECT_FALSE(image->hasAlpha);
    EXPECT_FALSE(image->isGrey);
    // JPEG is lossy, so colours may be off by a few units even at quality 95.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(image->at(5, 5)[i], orange[i], 4);
    EXPECT_EQ(image->at(5, 5)[3], 255);
    const Bytes grey = makeJpeg(8, 8, true, orange);
    const auto greyImage = Image::decodeJpeg(grey.data(), grey.size());
    ASSERT_TRUE(greyImage);
    EXPECT_TRUE(greyImage->isGrey);
    EXPECT_NEAR(greyImage->at(1, 1)[2], 240, 4);
    // A file cut inside its header is refused through the decoder's error exit.
    const Bytes cut(colour.begin(), colour.begin() + 20);
    EXPECT_FALSE(Image::decodeJpeg(cut.data(), cut.size()));
    const Bytes notJpeg{0xFF, 0x00, 0x11};
    EXPECT_FALSE(Image::decodeJpeg(notJpeg.data(), notJpeg.size()));

    // Files are told apart by their signatures, not their names.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tonaro-jpeg-" + std::to_string(getpid()) + ".png"))
            .string();
    // JPEG data under a .png name; the process id in the name keeps parallel runs apart.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(colour.data()), std::streamsize(colour.size()));
    const auto fromFile = Image::readFile(path);
    // Removed before the result is asserted, so a failure leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->width, 16);
}

TEST(BitmapContext, ConvertsTheSurfaceIntoEachLayout) {
    // A half-transparent orange pixel: premultiplied (128, 64, 0, 128).
    const struct {
        BitmapContext::Layout layout;
        // Bytes in memory order. For RGB555, 128 and 64 lose their low three bits and become 16
        // and 8, giving 0x4100, stored low byte first. For G8, (77 * 128 + 150 * 64) / 256 is 76.
        Bytes expected;
    } cases[] = {
        {BitmapContext::Layout::RGBA8888, {128, 64, 0, 128}},
        {BitmapContext::Layout::RGBX8888, {128, 64, 0, 255}},
        {BitmapContext::Layout::RGB555, {0x00, 0x41}}, // 16 << 10 | 8 << 5
        {BitmapContext::Layout::G8, {76}},             // (77 R + 150 G + 29 B) / 256
        {BitmapContext::Layout::A8, {128}},
    };
    for (const auto& c : cases) {
        BitmapContext context(1, 1, c.layout);
        ASSERT_TRUE(context.valid());
        // The colour is passed unmultiplied; the context scales it by alpha, so 1 becomes 128 and
        // 0.5 becomes 64.
        context.fillRect(CGRectMake(0, 0, 1, 1), 1, 0.5f, 0, 128 / 255.0f);
        Bytes pixels = context.pixels();
        ASSERT_EQ(pixels.size(), c.expected.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            EXPECT_NEAR(pixels[i], c.expected[i], 1) << i;
    }
    // A zero width gives an invalid context instead of an empty one.
    EXPECT_FALSE(BitmapContext(0, 4, BitmapContext::Layout::A8).valid());
}

TEST(BitmapContext, DrawsImagesUprightWithTheOriginAtTheBottom) {
    Image image(1, 2);
    image.at(0, 0)[0] = 200; // top row red
    image.at(0, 0)[3] = 255;
    image.at(0, 1)[2] = 200; // bottom row blue
    image.at(0, 1)[3] = 255;
    BitmapContext context(1, 4, BitmapContext::Layout::RGBA8888);
    // Moves the rectangle from y 0 to 2 up to y 2 to 4, which is memory rows 0 and 1.
    context.translate(0, 2); // up by two rows: the image fills the top half
    context.drawImage(image, CGRectMake(0, 0, 1, 2));
    const Bytes pixels = context.pixels();
    EXPECT_EQ(pixels[0], 200) << "memory row 0 is the top";
    // Each row is one pixel of 4 bytes, so 4 + 2 is the blue of row 1 and 8 + 3 the alpha of row
    // 2.
    EXPECT_EQ(pixels[4 + 2], 200);
    EXPECT_EQ(pixels[8 + 3], 0) << "bottom half clear";
}

TEST(Font, NamesMapToShippedFacesAndMeasureLines) {
    EXPECT_EQ(Font::fileForName("HelveticaNeue-Bold"),
              "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf");
    EXPECT_EQ(Font::fileForName("Geneva"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(Font::fileForName("American Typewriter"),
              "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    // An unknown name falls back to the Helvetica face rather than failing.
    EXPECT_EQ(Font::fileForName("Unknown"), Font::fileForName("Helvetica"));
    auto mono = Font::named("American Typewriter", 20);
    ASSERT_TRUE(mono);
    EXPECT_NEAR(mono->widthOfLine("abcd"), 2 * mono->widthOfLine("ab"), 1e-9) << "monospaced";
    const CGSize one = mono->measure("ab", {0, 0}, false);
    const CGSize two = mono->measure("ab\nabcd", {0, 0}, false);
    EXPECT_DOUBLE_EQ(two.height, 2 * one.height);
    // The width is that of the widest line, not of the first or the last.
    EXPECT_DOUBLE_EQ(two.width, mono->widthOfLine("abcd"));
    // The limit has room for "ab ab" with half a unit to spare, so the third "ab" wraps and makes
    // two lines. The height limit of 0 doesn't cut the result.
    const CGSize wrapped = mono->measure("ab ab ab", {mono->widthOfLine("ab ab") + 0.5, 0}, true);
    EXPECT_DOUBLE_EQ(wrapped.height, 2 * one.height);
    auto helvetica = Font::named("Helvetica", 12);
    EXPECT_GT(helvetica->widthOfLine("WWW"), helvetica->widthOfLine("iii"));
}

TEST(BitmapContext, TruncatesTheMiddleOfTextTooWideForItsRectangle) {
    auto font = Font::named("Helvetica", 12);
    ASSERT_TRUE(font);
    // Returns the rightmost column with any coverage, or -1 when nothing was drawn. The bitmap is
    // 200 wide and the text rectangle 60, so text running past the rectangle would show.
    const auto coveredColumns = [&](const std::string& text, bool truncate) {
        BitmapContext context(200, 20, BitmapContext::Layout::A8);
        // Together with the scale this maps y to 20 - y, so the text is laid out from the top
        // down.
        context.translate(0, 20);
        context.scale(1, -1);
        context.drawText(text, CGRectMake(0, 0, 60, 20), *font, BitmapContext::TextAlignment::Left, truncate,
                         1, 1, 1, 1);
        const Bytes a = context.pixels();
        int last = -1;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 200; ++x)
                if (a[size_t(y) * 200 + size_t(x)] > 0) last = std::max(last, x);
        return last;
    };
    const std::string text = "a long line of text that does not fit";
    const int truncated = coveredColumns(text, true);
    // Coverage has to end between columns 41 and 59: close to the rectangle's right edge but
    // inside it.
    EXPECT_GT(truncated, 40) << "the end of the line is still drawn";
    EXPECT_LT(truncated, 60);
}

} // namespace
} // namespace platform
