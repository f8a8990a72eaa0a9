// Images and texts of the GPU stream engine: resource textures and their scaling, image
// rectangles and filters, and text drawers.

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "hostrel/graphics/ZCStResContainerGraphicStreamMetal.h"
#include "tests/hostrel/graphics/GpuEngineRig.h"
#include "tests/quarvilib/foundation/resources/ResourceManagerFixture.h"

namespace graphicstest {
namespace {

// Encodes an image by writing it to the scratch path and reading the file back. Each call
// overwrites the scratch file, so the path can be shared between calls.
std::string PngBytesOf(int width, int height, const std::filesystem::path& scratch) {
    platform::Image image(width, height);
    // The cast wraps at 256, so byte 37 (259) becomes 3. Alpha bytes take part in the pattern too.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = std::uint8_t(i * 7);
    image.writePng(scratch.string());
    std::ifstream file(scratch, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/** PNG_2 1203 16 × 12 with PNG_ 1203 8 × 6; PNG_ 1204 8 × 6 only; PNG_ 1205 not an image. */
class MetalTextures : public tonaro::testing::ResourceManagerFixture {
protected:
    void SetUp() override {
        ResourceManagerFixture::SetUp();
        writeResource("resource_config.yaml", "Extensions: {PNG_: .png, PNG_2: .png}\n");
        const auto scratch = home_.path() / "scratch.png";
        writeResource("PNG_2/1203.png", PngBytesOf(16, 12, scratch));
        writeResource("PNG_/1203.png", PngBytesOf(8, 6, scratch));
        writeResource("PNG_/1204.png", PngBytesOf(8, 6, scratch));
        // A file that exists but cannot be decoded, to be told apart from an id such as 999 that
        // has no file.
        writeResource("PNG_/1205.png", "not a picture");
        imageFile = (home_.path() / "file.png").string();
        // Lies outside the resource folders and is reached by its path. The temporary stream is
        // closed at the end of the statement, so the file is complete when a test opens it.
        std::ofstream(imageFile, std::ios::binary) << PngBytesOf(4, 2, scratch);
    }

    /** A stream over the bundle copy's resources. */
    template <typename Body> void Write(ZCGraphicStreamBinaryWriter& writer, Body body) {
        WriteStream(writer, [&] {
            writer.SpecialText(Tag::kResourcesBaseURL, bundleCopy().c_str());
            body();
        });
    }

    // A draw rectangle without width and height asks for the image's own size, and an empty clip
    // means that the image is not clipped.
    static SGSDrawPNG Image(int id, SGSRect draw, SGSRect clip = {}) {
        SGSDrawPNG record{};
        record.header = {Tag::kDrawPNG, sizeof(SGSDrawPNG)};
        record.ResID = id;
        record.draw_rect = draw;
        record.clip_rect = clip;
        // The tests expect this value to arrive in the uniforms as an alpha of 1.
        record.alpha = -1;
        return record;
    }

    std::string imageFile;
};

// Id 1203 exists in both folders and must come from PNG_2: 16 texels wide at a scaling of 0.5,
// which is 8 units. Id 1204 exists only in PNG_ and keeps a scaling of 1.
TEST_F(MetalTextures, ContainerPrefersDoubleResolutionAndCachesOnlyWhatExists) {
    RecordingRig rig;
    FM::ZCStPath folder(bundleCopy().c_str());
    ZCStResContainerGraphicStreamMetal container(*rig.engine, folder, &rig.renderer);
    ASSERT_TRUE(container.IsValidSelf());
    struct Case {
        short id;
        int width;
        double scaling;
    } cases[] = {{1203, 16, 0.5}, {1204, 8, 1.0}};
    for (const Case& c : cases) {
        // The scaling is known only once the image is loaded; until then it is given as 1, even
        // for 1203.
        EXPECT_EQ(container.GetMTLTextureScaling(c.id), 1.0) << "before loading " << c.id;
        gpu::Texture* texture = container.GetMTLTextureOrLoadFromPNG(c.id);
        ASSERT_NE(texture, nullptr) << c.id;
        EXPECT_EQ(texture->width(), c.width);
        EXPECT_EQ(container.GetMTLTextureScaling(c.id), c.scaling);
        EXPECT_EQ(container.GetMTLTextureOrLoadFromPNG(c.id), texture) << "decoded once";
    }
    EXPECT_EQ(container.GetMTLTextureOrLoadFromPNG(999), nullptr);
    EXPECT_EQ(container.GetMTLTextureOrLoadFromPNG(1205), nullptr);
    EXPECT_EQ(container.GetTextureCount(), 3u); // the undecodable one is remembered, the missing one not
    // Two textures for three cached entries, since 1205 is remembered without one.
    EXPECT_EQ(rig.device->liveTextures, 2);
    // Drawers are kept per id: the same id gives the same object again, another id a different
    // one.
    EXPECT_EQ(container.GetTextDrawer(7), container.GetTextDrawer(7));
    EXPECT_NE(container.GetTextDrawer(7), container.GetTextDrawer(8));
}

// A case's expected quad. Corners of all zeros stand for an image that its clip leaves nothing of.
struct ImageCase {
    const char* name;
    int id;
    SGSRect draw, clip;
    double pixelScale;
    float4 firstCorner, lastCorner; // (left, top) and (right, bottom) in pixels
    float2 firstCoordinate;
    gpu::Filter filter;
};

TEST_F(MetalTextures, ImageRectanglesAndFiltersFollowScalingAndClip) {
    // Image 1203 is 8 × 6 units. At (4, 6) and scale 2 it covers pixels (8, 12) to (24, 24), one
    // texel per pixel, and is sampled with Nearest; at scale 3 its 16 texels spread over 24 pixels
    // and the filter is Linear. In the clipped case the left edge moves from 0 to 5 of 20 units,
    // hence the coordinate 0.25. The top edge has the vertical coordinate 1.
    const ImageCase cases[] = {
        {"own size at double resolution, scale 2", 1203, {4, 6, 0, 0}, {}, 2, {8, 12, 0, 1}, {24, 24, 0, 1}, {0, 1}, gpu::Filter::Nearest},
        {"own size at double resolution, scale 3", 1203, {4, 6, 0, 0}, {}, 3, {12, 18, 0, 1}, {36, 36, 0, 1}, {0, 1}, gpu::Filter::Linear},
        {"stretched", 1204, {0, 0, 20, 10}, {}, 1, {0, 0, 0, 1}, {20, 10, 0, 1}, {0, 1}, gpu::Filter::Nearest},
        {"clipped", 1204, {0, 0, 20, 10}, {5, 0, 10, 10}, 1, {5, 0, 0, 1}, {15, 10, 0, 1}, {0.25f, 1}, gpu::Filter::Nearest},
        {"outside its clip", 1204, {0, 0, 20, 10}, {30, 0, 10, 10}, 1, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0}, gpu::Filter::Nearest},
    };
    for (const ImageCase& c : cases) {
        RecordingRig rig;
        rig.engine->SetPixelScale(c.pixelScale);
        ZCGraphicStreamBinaryWriter writer(0);
        Write(writer, [&] { writer.DrawPNG(Image(c.id, c.draw, c.clip)); });
        auto& encoder = rig.Run(writer);
        // An image wholly outside its clip still gives one draw, with all its corners at zero.
        ASSERT_EQ(encoder.draws.size(), 1u) << c.name;
        const auto& d = encoder.draws[0];
        EXPECT_EQ(d.pipeline, gpu::PipelineKind::Texture) << c.name;
        EXPECT_EQ(d.primitive, gpu::Primitive::TriangleStrip) << c.name;
        EXPECT_EQ(d.filter, c.filter) << c.name;
        // Buffer 0 holds the positions, buffer 1 the texture coordinates and buffer 2 the
        // uniforms. Vertices 0 and 3 of the strip are opposite corners.
        EXPECT_EQ(d.as<float4>(0)[0], c.firstCorner) << c.name;
        EXPECT_EQ(d.as<float4>(0)[3], c.lastCorner) << c.name;
        EXPECT_FLOAT_EQ(d.as<float2>(1)[0].x, c.firstCoordinate.x) << c.name;
        EXPECT_FLOAT_EQ(d.as<float2>(1)[0].y, c.firstCoordinate.y) << c.name;
        EXPECT_FLOAT_EQ(d.as<MetalDrawUniforms>(2)->alpha, 1.0f) << c.name;
    }
}

// The missing id comes first in the stream, so this also shows that it does not stop the records
// after it.
TEST_F(MetalTextures, MissingImagesDrawNothingAndFileImagesLoadByName) {
    RecordingRig rig;
    ZCGraphicStreamBinaryWriter writer(0);
    Write(writer, [&] {
        writer.DrawPNG(Image(999, {0, 0, 10, 10}));
        writer.DrawPNGAtPosition(imageFile.c_str(), {3, 2});
    });
    auto& encoder = rig.Run(writer);
    ASSERT_EQ(encoder.draws.size(), 1u);
    EXPECT_EQ(encoder.draws[0].as<float4>(0)[0], (float4{3, 2, 0, 1}));
    EXPECT_EQ(encoder.draws[0].as<float4>(0)[3], (float4{7, 4, 0, 1})); // 4 × 2 texels
}

TEST_F(MetalTextures, ImageWithSeveralClipsIsOneDrawOfTwoTrianglesPerClip) {
    RecordingRig rig;
    ZCGraphicStreamBinaryWriter writer(0);
    Write(writer, [&] {
        // The clips are top, left, bottom, right. The first is 4 wide and 3 high, so its last
        // vertex is (4, 3); the second starts at 50, beyond the 8 × 6 image.
        writer.DrawPNGAtPositionMultipleClips(1204, {0, 0}, {ZURect<short>{0, 0, 3, 4}, ZURect<short>{50, 50, 60, 60}}, {});
    });
    auto& encoder = rig.Run(writer);
    ASSERT_EQ(encoder.draws.size(), 1u);
    const auto& d = encoder.draws[0];
    EXPECT_EQ(d.primitive, gpu::Primitive::Triangle);
    // Six vertices for each clip, including the one that misses: its triangles collapse to zeros
    // instead of being left out.
    EXPECT_EQ(d.count, 12u);
    ASSERT_EQ(d.countOf<float4>(0), 12u);
    const float4* p = d.as<float4>(0);
    EXPECT_EQ(p[0], (float4{0, 0, 0, 1}));
    EXPECT_EQ(p[5], (float4{4, 3, 0, 1}));
    EXPECT_EQ(p[6], (float4{})); // the second clip misses the image
}

// The frame is 50 × 30 units at (10, 10). At scale 2 its right and bottom edges lie at (10 + 50) ·
// 2 = 120 and (10 + 30) · 2 = 80 pixels in the view, while the vertices themselves are relative to
// the frame.
TEST_F(MetalTextures, TextIsPlacedInTheFrameByItsAlignment) {
    RecordingRig rig;
    rig.engine->SetPixelScale(2);
    ZCGraphicStreamBinaryWriter writer(0);
    Write(writer, [&] {
        ZCStGSFrameStructWriter frame(writer, ZURect<int>{10, 10, 40, 60});
        writer.Font("Helvetica", 12, ZCRGBAColor{0, 0, 0, 255}, 0);
        writer.DrawTheText("Level", 42, Tag::kRight, Tag::kBottom);
    });
    auto& encoder = rig.Run(writer);
    ASSERT_EQ(encoder.draws.size(), 1u);
    const auto& d = encoder.draws[0];
    EXPECT_EQ(d.filter, gpu::Filter::Nearest);
    ASSERT_NE(d.texture, nullptr);
    const float4* p = d.as<float4>(0);
    EXPECT_EQ(p[3].x, 100); // right and bottom of the 100 × 60 pixel frame
    EXPECT_EQ(p[3].y, 60);
    EXPECT_EQ(p[3].x - p[0].x, float(d.texture->width())) << "text box of the scaled font";
    const Pixel corner = rig.ToPixel(d, p[3]);
    EXPECT_NEAR(corner.x, 120, 1e-3);
    EXPECT_NEAR(corner.y, 80, 1e-3);
}

/** A drawer whose text box is fixed, 50 × 21. */
class FixedBoxDrawer : public ZCTextDraw_Metal {
public:
    using ZCTextDraw_Metal::ZCTextDraw_Metal;
    // Width and height share one value, the height in the upper 16 bits and the width in the
    // lower. A null text stands for the drawer's own text, and an empty one has a box of 0.
    std::uint32_t CalculateTextBox(const char* text) const override {
        const char* measured = text ? text : GetText().c_str();
        return measured[0] ? (21u << 16) | 50u : 0;
    }
};

// The area is 200 wide and 100 high. Centred, the box starts at (200 − 50) / 2 = 75 and (100 − 21)
// / 2 = 39, the half being dropped; right and bottom give 150 and 79. Codes that are not known
// alignments place it at the left and top.
TEST(MetalTextDrawer, AlignmentCodesPlaceTheTextBox) {
    struct Case {
        std::uint32_t h, v;
        ZURect<short> out;
    } cases[] = {
        {Tag::kHCenter, Tag::kVCenter, {39, 75, 60, 125}}, {Tag::kRight, Tag::kBottom, {79, 150, 100, 200}},
        {Tag::kLeft, Tag::kTop, {0, 0, 21, 50}},           {StreamTag("????"), StreamTag("????"), {0, 0, 21, 50}},
    };
    FixedBoxDrawer drawer(nullptr);
    drawer.SetTextAndRender("fifty");
    for (const Case& c : cases) {
        ZURect<short> out;
        drawer.GetTextureAndRect(ZURect<short>{0, 0, 100, 200}, int(c.h), int(c.v), out);
        EXPECT_EQ(out, c.out);
    }
    // With no text the rectangle collapses, so nothing of the former text's size remains.
    drawer.SetTextAndRender("");
    ZURect<short> out;
    drawer.GetTextureAndRect(ZURect<short>{0, 0, 100, 200}, int(Tag::kLeft), int(Tag::kTop), out);
    EXPECT_EQ(out.Width(), 0);
    EXPECT_EQ(out.Height(), 0);
}

// The render count shows whether work was repeated: equal text or an equal font keeps it, while a
// new colour alone raises it.
TEST(MetalTextDrawer, RendersOnlyWhenTextOrFontChanges) {
    gpu::RecordingDevice device;
    ZCTextDraw_Metal drawer(&device);
    drawer.SetTextAndRender("Gain");
    drawer.SetTextAndRender("Gain");
    EXPECT_EQ(drawer.GetRenderCount(), 1);
    ASSERT_NE(drawer.GetTexture(), nullptr);
    // A copy, so that changing its colour below leaves the drawer's own font alone and the drawer
    // can see the difference.
    PluginViewManager::ZCFontDescription font = drawer.fFont;
    drawer.SetFontDescription(font);
    EXPECT_EQ(drawer.GetRenderCount(), 1);
    font.fColor = {200, 0, 0, 255};
    drawer.SetFontDescription(font);
    EXPECT_EQ(drawer.GetRenderCount(), 2);
    const auto* texels = static_cast<gpu::RecordingTexture*>(drawer.GetTexture());
    bool red = false;
    // Looks for one mostly opaque texel with strong red, which faint edge texels cannot satisfy.
    // Writing the bound as i + 3 also keeps it correct for an empty pixel buffer.
    for (std::size_t i = 0; i + 3 < texels->texels().pixels.size(); i += 4)
        red = red || (texels->texels().pixels[i + 3] > 128 && texels->texels().pixels[i] > 150);
    EXPECT_TRUE(red) << "the new colour is in the texture";
    drawer.SetTextAndRender("Gain and more");
    EXPECT_EQ(drawer.GetRenderCount(), 3);
    // Three renders leave a single live texture, so each new one replaces the one before.
    EXPECT_EQ(device.liveTextures, 1);
}

} // namespace
} // namespace graphicstest
