// Streams of each record kind drawn by the engine on the OpenGL ES 3.0 back end, compared with
// stored images.

#include <functional>

#include <gtest/gtest.h>

#include "platform/GpuGLES3.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/hostrel/graphics/GpuEngineRig.h"
#include "tests/quarvilib/foundation/resources/ResourceManagerFixture.h"

namespace graphicstest {
namespace {

// The coordinates in the cases below are laid out for a frame of this size.
constexpr int kWidth = 64, kHeight = 48;

// Owns a device, view, renderer and engine that SetUp connects. Draw turns one stream into one
// presented frame, so a test only has to write records and compare the image it gets back.
class GpuStreamGolden : public tonaro::testing::ResourceManagerFixture {
protected:
    void SetUp() override {
        ResourceManagerFixture::SetUp();
        device = gpu::GLES3Device::create();
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so the view and
        // engine left null here are not reached by Draw.
        if (!device) GTEST_SKIP() << "no OpenGL ES 3.0 context";
        view = std::make_unique<gpu::GLES3View>(*device, kWidth, kHeight);
        ZCPluginGraphicaGSMetal::SetUpRenderer(renderer, device);
        renderer.metalView = view.get();
        renderer.commandQueue = device->newCommandQueue();
        engine = std::make_unique<ZCGraphicStreamEngineMetal>(&renderer, false);
        writeResource("resource_config.yaml", "Extensions: {PNG_: .png}\n");
        platform::Image checker(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t* p = checker.at(x, y);
                // Blue depends on the row alone, which makes the four 4 × 4 quadrants differ:
                // (255, 200, 255) and (0, 0, 255) above, (0, 0, 0) and (255, 200, 0) below. An
                // image drawn mirrored or upside down therefore looks different from an upright
                // one.
                const bool dark = (x / 4 + y / 4) % 2 == 1;
                p[0] = dark ? 0 : 255, p[1] = dark ? 0 : 200, p[2] = y < 4 ? 255 : 0, p[3] = 255;
            }
        const auto file = bundleCopy() / "TheResources" / "PNG_" / "300.png";
        std::filesystem::create_directories(file.parent_path());
        checker.writePng(file.string());
    }

    platform::Image Draw(const std::function<void(ZCGraphicStreamBinaryWriter&)>& body) {
        ZCGraphicStreamBinaryWriter writer(0);
        WriteStream(writer, [&] {
            // Written ahead of the body, so that a record naming a resource id, such as 300 in the
            // image case, comes after the folder it is to be found in.
            writer.SpecialText(Tag::kResourcesBaseURL, bundleCopy().c_str());
            // ZURect takes top, left, bottom, right, so the height comes before the width; the
            // SGSRect given to WriteStream below is x, y, width, height. The opaque fill gives the
            // whole frame a known colour before the case draws.
            writer.DrawSolidRect(ZCRGBAColor{40, 40, 60, 255}, ZURect<short>{0, 0, kHeight, kWidth});
            body(writer);
        }, {0, 0, kWidth, kHeight});
        renderer.commandBuffer = renderer.commandQueue->commandBuffer();
        gpu::RenderPassDescriptor pass;
        view->currentRenderPassDescriptor(pass);
        renderer.commandEncoder = renderer.commandBuffer->renderCommandEncoder(pass);
        const auto& memory = writer.GetStreamMemObj();
        // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void.
        EXPECT_EQ(engine->ExecStream(static_cast<const char*>(memory.GetPtr()), memory.GetPtrSize()), 0);
        // The encoder has to be ended before its command buffer is committed, and the present is
        // queued before the commit. The frame is read back only after these steps.
        renderer.commandEncoder->endEncoding();
        renderer.commandBuffer->presentDrawable();
        renderer.commandBuffer->commit();
        return view->lastPresentedFrame();
    }

    // Members are destroyed in reverse order: the engine, which was given the renderer's address,
    // goes before the renderer, and the view before the device it was built on.
    std::shared_ptr<gpu::GLES3Device> device;
    std::unique_ptr<gpu::GLES3View> view;
    QuarviMetalRenderer renderer;
    std::unique_ptr<ZCGraphicStreamEngineMetal> engine;
};

// Writes the points first and the record second, since the record carries no points itself and
// draws those already in the stream.
void Vertices(ZCGraphicStreamBinaryWriter& w, SGSGraphicStreamCommandAsType method, std::vector<float> points,
              float width = 3, std::uint32_t flags = 0, SGSRGBAColor colour = {250, 200, 40, 255}) {
    WritePoints(w, std::move(points));
    SGSDrawVertices record = VerticesRecord(method, flags);
    record.stroke_width = width;
    record.draw_color = colour;
    w.DrawVertices(record);
}

// The rectangle is x, y, width, height. A stroke of 0 gives the filled oval only, a positive one
// adds the outline.
SGSDrawOval Oval(SGSRect rect, float stroke) {
    SGSDrawOval oval{};
    oval.header = {Tag::kDrawOval, sizeof(SGSDrawOval)};
    oval.sweep_angle = 360;
    oval.stroke_width = stroke;
    oval.rect = rect;
    oval.slices_num = 32;
    oval.draw_color = {80, 220, 120, 255};
    return oval;
}

struct GoldenCase {
    const char* name;
    std::function<void(ZCGraphicStreamBinaryWriter&)> body;
};

// The cases share one engine and run in order, each with its own command buffer and encoder.
// EXPECT lets the remaining cases run after a mismatch.
TEST_F(GpuStreamGolden, EachRecordKindDrawsItsStoredImage) {
    const GoldenCase cases[] = {
        {"polygon", [](auto& w) { Vertices(w, Tag::kPolygon, {8, 8, 56, 12, 40, 40, 12, 30}); }},
        {"triangle_strip", [](auto& w) { Vertices(w, Tag::kTriangleStrip, {8, 40, 16, 8, 32, 40, 48, 8, 56, 40}); }},
        {"line_strip", [](auto& w) { Vertices(w, Tag::kLineStrip, {6, 40, 20, 8, 40, 36, 58, 10}); }},
        {"straight_lines", [](auto& w) { Vertices(w, Tag::kStraightLines, {6, 6, 58, 42, 6, 42, 58, 6}, 2); }},
        {"round_points", [](auto& w) { Vertices(w, Tag::kPoints, {12, 12, 32, 24, 52, 36}, 8); }},
        {"square_points", [](auto& w) { Vertices(w, Tag::kSquarePoints, {12, 36, 32, 24, 52, 12}, 4); }},
        {"xor_rect", [](auto& w) {
             w.DrawSolidRect(ZCRGBAColor{255, 0, 0, 255}, ZURect<short>{8, 8, 40, 56});
             // Lies wholly inside the red rectangle, leaving a red border 8 pixels wide around the
             // inverted part.
             w.DrawXORRect(ZURect<short>{16, 16, 32, 48});
         }},
        {"oval", [](auto& w) {
             w.DrawOval(Oval({6, 6, 30, 20}, 0));
             w.DrawOval(Oval({30, 20, 28, 24}, 1));
         }},
        {"clip_rect", [](auto& w) {
             // The frame stays open until the lambda returns, so it is closed before WriteStream
             // closes the stream around it.
             ZCStGSFrameStructWriter frame(w, ZURect<int>{0, 0, kHeight, kWidth});
             w.ClipRect(ZURect<short>{10, 10, 30, 40});
             w.DrawSolidRect(ZCRGBAColor{250, 250, 250, 255}, ZURect<short>{0, 0, kHeight, kWidth});
         }},
        {"clip_vertices", [](auto& w) {
             ZCStGSFrameStructWriter frame(w, ZURect<int>{0, 0, kHeight, kWidth});
             WritePoints(w, {32, 4, 60, 44, 4, 44});
             SGSDrawVertices clip = VerticesRecord(Tag::kPolygon);
             // VerticesRecord fills in a draw command; only the command is changed, so the points
             // are still taken as a polygon.
             clip.header.command = Tag::kClipVertices;
             w.ClipVertices(clip);
             w.DrawSolidRect(ZCRGBAColor{250, 250, 250, 255}, ZURect<short>{0, 0, kHeight, kWidth});
         }},
        {"clip_rects", [](auto& w) {
             ZCStGSFrameStructWriter frame(w, ZURect<int>{0, 0, kHeight, kWidth});
             w.ClipMultipleRects({ZURect<short>{4, 4, 20, 20}, ZURect<short>{24, 30, 44, 60}}, ZURect<short>{});
             w.DrawSolidRect(ZCRGBAColor{250, 250, 250, 255}, ZURect<short>{0, 0, kHeight, kWidth});
         }},
        {"image", [](auto& w) {
             w.DrawPNGScaled(300, ZURect<short>{4, 4, 44, 36}, {});
             // The 8 × 8 image at (44, 10) covers x 44 to 52 and y 10 to 18; the clip keeps x 44
             // to 50 and y 12 to 16 of it.
             w.DrawPNGAtPositionClipped(300, ZCPoint2D<short>{44, 10}, ZURect<short>{12, 44, 16, 50}, {});
         }},
        {"rotated_frame", [](auto& w) {
             ZCStGSFrameStructWriter frame(w, ZURect<int>{24, 32, 40, 48});
             // The offsets are half the side of the 16 × 16 frame, negated.
             w.RotateFrame(SGSFrameRotate{{Tag::kRotateFrame, sizeof(SGSFrameRotate)}, 30, -8, -8});
             w.DrawSolidRect(ZCRGBAColor{90, 160, 250, 255}, ZURect<short>{0, 0, 16, 16});
         }},
        {"text", [](auto& w) {
             ZCStGSFrameStructWriter frame(w, ZURect<int>{0, 0, kHeight, kWidth});
             w.Font("Helvetica", 14, ZCRGBAColor{255, 255, 255, 255}, 0);
             w.DrawTheText("Gain", 1, Tag::kHCenter, Tag::kVCenter);
         }},
    };
    for (const GoldenCase& c : cases) {
        const platform::Image frame = Draw(c.body);
        EXPECT_TRUE(tonaro::test::matchesGolden(frame, std::string("gpu_stream_") + c.name + ".png", 8)) << c.name;
    }
}

} // namespace
} // namespace graphicstest
