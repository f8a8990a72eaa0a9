/*
 * Checks how pictures become texture data: the choice of pixel format, conversion and padding to
 * power-of-two sizes, and the reading of packed .pwt files. Image tests fill a platform::Image,
 * run convertImage or convertImageToRaw and compare bytes and sizes. Packed file tests write a
 * file built from tagged chunks and go through the loading order: openPwtFile checks the
 * identifier, readPwtHeader takes sizes and format, and readPwtPixels or forwardPwt finds a later
 * chunk.
 */
#include "Pixwell/Texturing/PWTextureTemplate.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "Pixwell/Texturing/PWTexture.h"
#include "PwtFixtures.h"
#include "platform/Image.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using test::Bytes;
using test::PwtHeader;

// Zero stays zero and exact powers are kept. Above 0x80000000 the next power no longer fits 32
// bits, so the result stays there.
TEST(PWTextureTemplate, MakePowerOfTwoRoundsUpAndSaturates) {
    const struct {
        uint32_t value, expected;
    } cases[] = {
        {0, 0}, {1, 1}, {3, 4}, {4, 4}, {4097, 8192}, {0x7FFFFFFE, 0x80000000u}, {0xB2D05E00u, 0x80000000u}};
    for (const auto& c : cases)
        EXPECT_EQ(PWTextureTemplate::makePowerOfTwo(c.value), c.expected) << c.value;
}

// The first row has alpha and high quality and still gives 7, because it lacks a colour space.
// Grey images split by alpha into 6 and 8. Quality decides between 1 and 2 for 32-bit colour with
// alpha, and between 5 and 4 without it.
TEST(PWTextureTemplate, ChoosesThePixelFormatFromTheImageAndQuality) {
    const struct {
        bool colourSpace, grey, alpha;
        int bits;
        bool highQuality;
        uint8_t expected;
    } cases[] = {
        {false, false, true, 32, true, 7}, {true, true, false, 32, true, 6},
        {true, true, true, 32, true, 8},   {true, false, false, 16, true, 3},
        {true, false, true, 32, true, 1},  {true, false, true, 32, false, 2},
        {true, false, false, 32, true, 5}, {true, false, false, 32, false, 4},
    };
    for (const auto& c : cases) {
        platform::Image image(1, 1);
        image.hasColourSpace = c.colourSpace;
        image.isGrey = c.grey;
        image.hasAlpha = c.alpha;
        image.bitsPerPixel = c.bits;
        PWTextureTemplate texture;
        texture.setHighQuality(c.highQuality);
        texture.readPixelFormat(image);
        EXPECT_EQ(texture.pixelFormat(), c.expected) << "row for format " << int(c.expected);
    }
}

// Two-byte formats are stored low byte first. In format 2 the bytes 0x0F, 0xF8 form 0xF80F, whose
// four-bit parts are 255 >> 4, 128 >> 4, 0 and 255 >> 4.
TEST(PWTextureTemplate, ConvertsOnePixelIntoEveryFormat) {
    // Formats 1 to 5 from an opaque orange pixel; 6 and 8 from grey; 7 from a half-covered mask.
    const struct {
        uint8_t format;
        uint8_t rgba[4];
        Bytes expected;
    } cases[] = {
        {1, {255, 128, 0, 255}, {0xFF, 0x80, 0x00, 0xFF}},
        {2, {255, 128, 0, 255}, {0x0F, 0xF8}},
        {3, {255, 128, 0, 255}, {0x01, 0xFC}},
        {4, {255, 128, 0, 255}, {0x00, 0xFC}},
        {5, {255, 128, 0, 255}, {0xFF, 0x80, 0x00}},
        {6, {100, 100, 100, 255}, {100}},
        {7, {255, 255, 255, 128}, {128}},
        {8, {100, 100, 100, 255}, {100, 255}},
    };
    for (const auto& c : cases) {
        platform::Image image(1, 1);
        std::copy(c.rgba, c.rgba + 4, image.at(0, 0));
        PWTextureTemplate texture;
        texture.setPixelFormat(c.format);
        Bytes out;
        ASSERT_TRUE(texture.convertImage(image, out)) << int(c.format);
        EXPECT_EQ(out, c.expected) << "format " << int(c.format);
        // A 1 × 1 image needs no padding, so the byte size is that of one pixel.
        EXPECT_EQ(texture.getByteSize(), c.expected.size());
    }
}

TEST(PWTextureTemplate, PlacesTheImageInTheTopLeftOfAPowerOfTwoTexture) {
    platform::Image image(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = image.at(x, y);
            // Red encodes the position, for example 10 × 1 + 100 × 1 = 110 at (1, 1). Alpha is 255
            // in every image pixel, so a zero alpha in the output can only be padding.
            p[0] = uint8_t(10 * x + 100 * y), p[1] = 7, p[2] = 9, p[3] = 255;
        }
    PWTextureTemplate texture;
    texture.setPixelFormat(PWTextureTemplate::kPixelFormatRGBA8888);
    Bytes out;
    ASSERT_TRUE(texture.convertImage(image, out));
    EXPECT_EQ(texture.size(), (platform::CGSize{4, 2}));
    EXPECT_EQ(texture.contentSize(), (platform::CGSize{3, 2}));
    ASSERT_EQ(out.size(), 4u * 2 * 4);
    EXPECT_EQ(out[0], 0);             // (0, 0): the image's top-left, first in memory
    EXPECT_EQ(out[2 * 4], 20);        // (2, 0)
    // Rows are as long as the texture, 4 pixels, not the image's 3.
    EXPECT_EQ(out[(4 + 1) * 4], 110); // (1, 1)
    EXPECT_EQ(out[3 * 4 + 3], 0);     // column 3 stays clear
}

TEST(PWTextureTemplate, HalvesImagesLargerThanTheLargestTexture) {
    platform::Image image(5000, 100);
    std::fill(image.pixels.begin(), image.pixels.end(), 255);
    PWTextureTemplate texture;
    texture.setPixelFormat(PWTextureTemplate::kPixelFormatRGBA8888);
    Bytes out;
    ASSERT_TRUE(texture.convertImage(image, out));
    // Both sides are halved, although just the width is too large, which keeps the proportions:
    // 5000 × 100 becomes 2500 × 50. Rounding up then gives 4096 × 64.
    EXPECT_EQ(texture.contentSize(), (platform::CGSize{2500, 50}));
    EXPECT_EQ(texture.size(), (platform::CGSize{4096, 64}));
    EXPECT_EQ(out[(49 * 4096 + 2499) * 4 + 3], 255); // last content pixel is covered
    EXPECT_EQ(out[(50 * 4096 + 10) * 4 + 3], 0);     // below the content: clear
}

TEST(PWTextureTemplate, ReadsASizeAndFormatFromAPngWithAlpha) {
    testing::TempHome home;
    const std::string path = (home.path() / "wide.png").string();
    platform::Image image(300, 200);
    ASSERT_TRUE(image.writePng(path));
    EXPECT_EQ(PWTextureTemplate::getPngSize(path), (platform::CGSize{300, 200}));
    EXPECT_EQ(PWTextureTemplate::getPngSize((home.path() / "missing.png").string()), (platform::CGSize{}));
    // Nine bytes are enough to cover PNG's eight-byte signature, so the file is refused for its
    // content and not for being too short.
    test::writeBytes((home.path() / "fake.png").string(), Bytes{'n', 'o', 't', 'a', 'p', 'n', 'g', '!', 0});
    EXPECT_EQ(PWTextureTemplate::getPngSize((home.path() / "fake.png").string()), (platform::CGSize{}));

    PWTexture texture(path);
    Bytes out;
    ASSERT_TRUE(texture.convertImageToRaw(out));
    EXPECT_EQ(texture.pixelFormat(), 1);
    EXPECT_EQ(texture.size(), (platform::CGSize{512, 256}));
    // 512 × 256 × 4 bytes.
    EXPECT_EQ(texture.getByteSize(), 524288u);
    // Comes after the conversion, which sets the two sizes it divides: 200 / 256 = 0.78125 and 300
    // / 512 = 0.5859375.
    texture.calculateDefaultTextureCoords();
    const std::array<float, 8> expected{0, 0.78125f, 0.5859375f, 0.78125f, 0, 0, 0.5859375f, 0};
    EXPECT_EQ(texture.defaultTexCoords(), expected);
}

TEST(PWTextureTemplate, FilteringAndWrappingKeepOnlyTheirAllowedValues) {
    PWTexture texture;
    texture.setFiltering(GL_NEAREST);
    EXPECT_EQ(texture.filtering(), GL_NEAREST);
    // A value outside the allowed set falls back to the default rather than keeping the previous
    // one, which is why GL_NEAREST is set first. Wrapping is tested the same way.
    texture.setFiltering(12345);
    EXPECT_EQ(texture.filtering(), GL_LINEAR);
    texture.setWrapping(GL_REPEAT);
    EXPECT_EQ(texture.wrapping(), GL_REPEAT);
    texture.setWrapping(0x8370 /* GL_MIRRORED_REPEAT */);
    EXPECT_EQ(texture.wrapping(), GL_CLAMP_TO_EDGE);
}

TEST(PWTextureTemplate, DescribesNameGlNameAndSizes) {
    PWTexture texture("/some/where/knob.png");
    // The sizes are set by hand and calculateDefaultTextureCoords is not called, so the text shows
    // (1.0, 1.0) even though the content fills 30 of 32 columns.
    texture.setContentSize({30, 20});
    texture.setSize({32, 32});
    EXPECT_EQ(
        texture.description(),
        "<PWTexture | Name = knob.png | gl# = 0 | size = 30.0x20.0 -> 32.0x32.0 | Coordinates = (1.0, 1.0)>");
    PWTextureTemplate plain;
    EXPECT_EQ(plain.description(), "<PWTextureTemplate | Name =  | gl# = 0 | size = 0.0x0.0 -> 0.0x0.0>");
}

// Packed files

class PackedFile : public ::testing::Test {
protected:
    // Reuses one file name, so a later call replaces the file behind any texture made earlier in
    // the same test.
    std::string write(const Bytes& bytes) {
        const std::string path = (home.path() / "t.pwt").string();
        test::writeBytes(path, bytes);
        return path;
    }
    testing::TempHome home;
};

// Each refused row changes one header field from its default, so a failure points at that field's
// check. 4096 is the largest side allowed, and a length of 10 is one short of the header's 11
// bytes.
TEST_F(PackedFile, HeaderOutsideItsLimitsIsRefused) {
    const struct {
        const char* what;
        PwtHeader header;
        bool accepted;
    } cases[] = {
        {"valid", {}, true},
        {"largest side", {.width = 4096}, true},
        {"texture width 8192", {.width = 8192}, false},
        {"content height 4097", {.contentHeight = 4097}, false},
        {"kind 2", {.kind = 2}, true},
        {"kind 3", {.kind = 3}, false},
        {"second byte not zero", {.zero = 1}, false},
        {"pixel format 9", {.pixelFormat = 9}, false},
        {"length 10", {.length = 10}, false},
    };
    for (const auto& c : cases) {
        PWTextureTemplate texture;
        PWTexture probe(write(test::headerChunk(c.header)));
        auto file = probe.openPwtFile();
        // Files with a bad header still open, because opening looks at the identifier and leaves
        // the fields to readPwtHeader.
        ASSERT_TRUE(file) << c.what;
        EXPECT_EQ(texture.readPwtHeader(file.get()), c.accepted) << c.what;
    }
}

TEST_F(PackedFile, AFileWithoutTheIdentifierDoesNotOpen) {
    PWTexture texture(write(Bytes{'P', 'N', 'G', 0, 0, 0, 0}));
    EXPECT_FALSE(texture.openPwtFile());
}

TEST_F(PackedFile, PixelsMustCoverTheTextureAndLieWithinTheFile) {
    // The texture is wider than its content on purpose. Pixels must cover 4 × 2 × 2 = 16 bytes;
    // the 15 in the second row would be enough for the 3 × 2 content but are refused.
    const PwtHeader header{.pixelFormat = 4, .width = 4, .height = 2, .contentWidth = 3, .contentHeight = 2};
    const Bytes pixels = test::patternPixels(8, 2);
    const struct {
        const char* what;
        Bytes file;
        bool accepted;
    } cases[] = {
        {"exact", test::concat({test::headerChunk(header), test::chunk("PIX", pixels)}), true},
        {"short length", test::concat({test::headerChunk(header), test::chunk("PIX", Bytes(15, 0))}), false},
        {"zero length", test::concat({test::headerChunk(header), test::chunk("PIX", {})}), false},
        {"length past the end",
         test::concat({test::headerChunk(header), test::chunk("PIX", pixels, 0x7FFFFFF0)}), false},
        {"after another chunk",
         test::concat(
             {test::headerChunk(header), test::chunk("FNT", Bytes(5, 1)), test::chunk("PIX", pixels)}),
         true},
    };
    for (const auto& c : cases) {
        PWTexture texture(write(c.file));
        auto file = texture.openPwtFile();
        // The header has to be read first, since its sizes and format determine how many bytes
        // readPwtPixels requires.
        ASSERT_TRUE(file && texture.readPwtHeader(file.get())) << c.what;
        const auto read = texture.readPwtPixels(file.get());
        EXPECT_EQ(read.has_value(), c.accepted) << c.what;
        if (read && c.accepted) {
            EXPECT_EQ(*read, pixels) << c.what;
        }
    }
}

TEST_F(PackedFile, ForwardingToAMissingChunkStopsAtTheEnd) {
    const Bytes bytes = test::concat({test::headerChunk({}), test::chunk("PIX", Bytes(64, 3))});
    PWTexture texture(write(bytes));
    auto file = texture.openPwtFile();
    ASSERT_TRUE(file);
    EXPECT_FALSE(PWTextureTemplate::forwardPwt(file.get(), "FNT"));
    EXPECT_LE(std::ftell(file.get()), long(bytes.size()));
    // The failed search for FNT has already passed the PIX chunk, so finding it now shows that a
    // search does not depend on where the last one stopped.
    ASSERT_TRUE(PWTextureTemplate::forwardPwt(file.get(), "PIX"));
    // The position is just behind the PIX tag, at its length field: 3 + 4 + 11 bytes of header
    // chunk, then the 3-byte tag.
    EXPECT_EQ(std::ftell(file.get()), 3 + 4 + 11 + 3);
    // A chunk whose length runs past the end ends the search.
    PWTexture broken(write(test::concat(
        {test::headerChunk({}), test::chunk("XYZ", Bytes(4, 0), 1000), test::chunk("PIX", Bytes(64, 3))})));
    auto brokenFile = broken.openPwtFile();
    EXPECT_FALSE(PWTextureTemplate::forwardPwt(brokenFile.get(), "PIX"));
}

} // namespace
} // namespace tonaro
