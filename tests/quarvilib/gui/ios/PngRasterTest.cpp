/*
 * Decodes small generated PNG images and damaged variants of them, checking the raster's layout,
 * the returned status and the state of the output after a failure. The byte sequences come from
 * the shared helpers, and the decoder gets a byte limit with every call. Success must keep the
 * stored channel count, while failure must leave an empty raster.
 */
#include <gtest/gtest.h>

#include "../PngBytes.h"
#include "platform/Image.h"

namespace {

constexpr size_t kLimit = 64u << 20;

} // namespace

TEST(PngRaster, DecodesAsStoredWithoutTransforms) {
    for (int channels : {1, 3, 4}) {
        const auto bytes = guitest::EncodePng(5, 3, channels);
        platform::PngRaster raster;
        ASSERT_EQ(platform::decodePngRaster(bytes.data(), bytes.size(), kLimit, raster), platform::PngDecodeStatus::ok);
        EXPECT_EQ(raster.width, 5u);
        EXPECT_EQ(raster.height, 3u);
        EXPECT_EQ(raster.channels, channels);
        EXPECT_EQ(raster.bitDepth, 8);
        EXPECT_EQ(raster.rowBytes, size_t(5 * channels));
        // Rows are tightly packed: with 3 channels a row has 15 bytes, so this reads index 15 * 2
        // + 3 * 4 = 42.
        EXPECT_EQ(raster.pixels[raster.rowBytes * 2 + size_t(channels) * 4], 6); // x 4, y 2, sample 0
    }
}

TEST(PngRaster, DamagedInputEndsTheDecodeWithAStatus) {
    const auto good = guitest::EncodePng(64, 64, 4);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        platform::PngDecodeStatus status;
    };
    // Twenty bytes end inside the header chunk, just after the width. The 65535 x 65535 header
    // asks for about 4.29 billion pixels, far beyond kLimit even at one byte each.
    const Case cases[] = {
        {"truncated in the pixels", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)),
         platform::PngDecodeStatus::corrupt},
        {"truncated in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20),
         platform::PngDecodeStatus::corrupt},
        {"wrong CRC", guitest::WithWrongIdatCrc(good), platform::PngDecodeStatus::corrupt},
        {"65535 x 65535 header", guitest::PngHeaderOfSize(65535, 65535), platform::PngDecodeStatus::tooLarge},
        {"a header without pixels", guitest::PngHeaderOfSize(0, 5), platform::PngDecodeStatus::corrupt},
        {"not a PNG", std::vector<uint8_t>(100, 'x'), platform::PngDecodeStatus::corrupt},
        {"empty", {}, platform::PngDecodeStatus::corrupt},
    };
    for (const Case& c : cases) {
        platform::PngRaster raster;
        // A leftover value, to prove that a failed decode resets the raster and does not just
        // leave it alone.
        raster.width = 9;
        EXPECT_EQ(platform::decodePngRaster(c.bytes.data(), c.bytes.size(), kLimit, raster), c.status) << c.what;
        EXPECT_TRUE(raster.pixels.empty()) << c.what;
        EXPECT_EQ(raster.width, 0u) << c.what;
    }
    platform::PngRaster raster;
    // The limit is inclusive: the image needs 64 * 64 * 4 = 16384 bytes, so 16383 is too little
    // and 16384 is enough.
    EXPECT_EQ(platform::decodePngRaster(good.data(), good.size(), 64 * 64 * 4 - 1, raster),
              platform::PngDecodeStatus::tooLarge);
    EXPECT_EQ(platform::decodePngRaster(good.data(), good.size(), 64 * 64 * 4, raster), platform::PngDecodeStatus::ok);
}
