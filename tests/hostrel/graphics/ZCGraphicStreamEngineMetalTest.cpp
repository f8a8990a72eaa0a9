// The GPU stream engine on the recording back end: transforms, clips, stencil, pool, message.

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "tests/hostrel/graphics/GpuEngineRig.h"

namespace graphicstest {
namespace {

// Both axes are checked even when the first is off, and a thousandth of a pixel absorbs float
// error from the matrix products without hiding a rounding mistake, which would be a whole pixel.
void ExpectNear(Pixel actual, Pixel expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// Writes a right triangle with corners (x, y), (x + 10, y) and (x + 10, y + 10). The points must
// go into the stream before the record that draws them. Tests read vertex 0 as the given corner: x
// = 10, y = 20 gives (10, 20) first and (20, 30) third.
void WritePolygonAt(ZCGraphicStreamBinaryWriter& writer, float x, float y) {
    WritePoints(writer, {x, y, x + 10, y, x + 10, y + 10});
    writer.DrawVertices(VerticesRecord(Tag::kPolygon));
}

TEST(GpuStreamMatrices, FormulasMapAsDocumented) {
    // The scales are 2 / 200 = 0.01 and 2 / -100 = -0.02. With the negative height, y = 0 lands on
    // -1 and y = -100 on 1, so the sign of the height decides which way the picture runs.
    const float4x4 o = OrthogonalMatrix({200, -100}, -1, 1);
    EXPECT_EQ(o.columns[0], (float4{0.01f, 0, 0, 0}));
    EXPECT_EQ(o.columns[1], (float4{0, -0.02f, 0, 0}));
    EXPECT_EQ(o.columns[2], (float4{0, 0, -1, 0}));
    EXPECT_EQ(o.columns[3], (float4{-1, -1, 0, 1}));
    const float a = 0.3f;
    // A positive angle about z takes (1, 0) to (cos a, -sin a), the opposite sense to the usual
    // mathematical rotation. The frame rotation test below depends on which way a turn goes.
    const float4 turned = RotationMatrix({0, 0, 1}, a) * float4{1, 0, 0, 1};
    EXPECT_NEAR(turned.x, std::cos(a), 1e-6);
    EXPECT_NEAR(turned.y, -std::sin(a), 1e-6);
    // The rightmost matrix acts first: (1, 1, 1) is scaled to (2, 3, 4), then moved to (3, 5, 7).
    // Swapping the two factors would give (4, 9, 16) instead.
    const float4 moved = TranslationMatrix({1, 2, 3}) * ScaleMatrix({2, 3, 4}) * float4{1, 1, 1, 1};
    EXPECT_EQ(moved, (float4{3, 5, 7, 1}));
}

TEST(GpuStreamEngine, StreamProjectsPixelsFromTheTopLeftCorner) {
    RecordingRig rig;
    ZCGraphicStreamBinaryWriter writer(0);
    WriteStream(writer, [&] { WritePolygonAt(writer, 10, 20); });
    auto& encoder = rig.Run(writer);
    ASSERT_EQ(encoder.draws.size(), 1u);
    const auto& draw = encoder.draws[0];
    // Buffer slot 2 holds the uniforms of a draw and slot 0 its positions; the other tests read
    // the recorded draws by the same slots.
    EXPECT_EQ(draw.as<MetalDrawUniforms>(2)->projection, OrthogonalMatrix({200, -100}, -1, 1));
    ExpectNear(rig.ToPixel(draw, draw.as<float4>(0)[0]), {10, 20}, "first vertex");
    ExpectNear(rig.ToPixel(draw, draw.as<float4>(0)[2]), {20, 30}, "third vertex");
    EXPECT_EQ(rig.engine->GetScissorStack().size(), 0u);
}

TEST(GpuStreamEngine, FramesTranslateByRoundedScaledOrigins) {
    // Scaled origins round to the nearest whole pixel with halves going away from zero: 1 * 2.5 =
    // 2.5 becomes 3, and -1 * 2.5 = -2.5 becomes -3. Truncation would give 2 and -2, so the 2.5
    // cases tell the two apart, on both sides of zero.
    struct Case {
        int x, y;
        double scale;
        Pixel expected;
    } cases[] = {{10, 20, 1.5, {15, 30}}, {1, 0, 2.5, {3, 0}}, {-1, 1, 2.5, {-3, 3}}, {3, 3, 1.0, {3, 3}}};
    for (const Case& c : cases) {
        RecordingRig rig;
        // The scale is a setting of the engine and is not written to the stream, so it has to be
        // in place before the stream runs.
        rig.engine->SetPixelScale(c.scale);
        ZCGraphicStreamBinaryWriter writer(0);
        WriteStream(writer, [&] {
            {
                // ZURect takes top, left, bottom, right, hence y before x. The frame lasts as long
                // as this object, so the braces around it decide which polygons are inside.
                ZCStGSFrameStructWriter frame(writer, ZURect<int>{c.y, c.x, c.y + 10, c.x + 10});
                WritePolygonAt(writer, 0, 0);
            }
            WritePolygonAt(writer, 0, 0);
        });
        auto& encoder = rig.Run(writer);
        ASSERT_EQ(encoder.draws.size(), 2u);
        ExpectNear(rig.ToPixel(encoder.draws[0], encoder.draws[0].as<float4>(0)[0]), c.expected, "in the frame");
        // The second polygon has the same local coordinates but must land at the origin, which
        // shows that the end of the frame took its translation back.
        ExpectNear(rig.ToPixel(encoder.draws[1], encoder.draws[1].as<float4>(0)[0]), {0, 0}, "after the frame");
    }
}

TEST(GpuStreamEngine, RotatedFrameTurnsClockwiseAndItsSiblingIsUpright) {
    RecordingRig rig;
    ZCGraphicStreamBinaryWriter writer(0);
    WriteStream(writer, [&] {
        {
            ZCStGSFrameStructWriter frame(writer, ZURect<int>{20, 50, 60, 90});
            // The turn is 90 degrees about the frame's own origin. The local point (10, 0) goes to
            // (0, 10), and the frame's place at left 50, top 20 makes that (50, 30).
            writer.RotateFrame(SGSFrameRotate{{Tag::kRotateFrame, sizeof(SGSFrameRotate)}, 90, 0, 0});
            WritePolygonAt(writer, 10, 0);
            // Locals are destroyed in reverse order, so the child frame ends before its rotated
            // parent, keeping the frames in the stream properly nested.
            ZCStGSFrameStructWriter child(writer, ZURect<int>{0, 0, 5, 5});
            WritePolygonAt(writer, 0, 0);
        }
        ZCStGSFrameStructWriter sibling(writer, ZURect<int>{20, 50, 60, 90});
        WritePolygonAt(writer, 10, 0);
    });
    auto& encoder = rig.Run(writer);
    ASSERT_EQ(encoder.draws.size(), 3u);
    ExpectNear(rig.ToPixel(encoder.draws[0], encoder.draws[0].as<float4>(0)[0]), {50, 30}, "turned by 90");
    // Index 1 is the child's polygon, so the sibling's is index 2. It has the same rectangle and
    // point as the turned frame but no rotation: 50 + 10 = 60 and 20. A rotation left over from
    // the first frame would put it at (50, 30).
    ExpectNear(rig.ToPixel(encoder.draws[2], encoder.draws[2].as<float4>(0)[0]), {60, 20}, "sibling");
}

// The rectangles are x, y, width, height. Each clip is relative to the frame it is set in, while
// the expected scissor is in pixels of the whole target.
struct ScissorCase {
    const char* name;
    SGSRect outerClip;
    SGSRect innerFrame;
    SGSRect innerClip;
    gpu::ScissorRect inner;
};

TEST(GpuStreamEngine, ClipRectsNarrowInNestedFramesAndComeBackAtTheirEnds) {
    // In the first case the inner clip starts at (20, 20) on the target and is cut by the outer
    // one, which ends at x = 110, y = 60, leaving 90 x 40. The inner frame is only 50 wide, so a
    // frame by itself does not clip. In the last case the clip starts at x = 150, past the outer
    // clip, and the empty intersection is the all-zero rectangle.
    const ScissorCase cases[] = {
        {"inside", {10, 10, 100, 50}, {20, 20, 50, 50}, {0, 0, 200, 200}, {20, 20, 90, 40}},
        {"narrower", {10, 10, 100, 50}, {20, 20, 50, 50}, {5, 5, 10, 10}, {25, 25, 10, 10}},
        {"outside", {10, 10, 100, 50}, {0, 0, 10, 10}, {150, 80, 10, 10}, {0, 0, 0, 0}},
    };
    for (const ScissorCase& c : cases) {
        RecordingRig rig;
        ZCGraphicStreamBinaryWriter writer(0);
        auto rect = [](const SGSRect& r) { return ZURect<short>{short(r.y), short(r.x), short(r.y + r.h), short(r.x + r.w)}; };
        auto frameRect = [](const SGSRect& r) { return ZURect<int>{r.y, r.x, r.y + r.h, r.x + r.w}; };
        WriteStream(writer, [&] {
            {
                ZCStGSFrameStructWriter outer(writer, ZURect<int>{0, 0, 100, 200});
                writer.ClipRect(rect(c.outerClip));
                {
                    ZCStGSFrameStructWriter inner(writer, frameRect(c.innerFrame));
                    writer.ClipRect(rect(c.innerClip));
                    WritePolygonAt(writer, 0, 0);
                }
                WritePolygonAt(writer, 0, 0);
            }
            WritePolygonAt(writer, 0, 0);
        });
        auto& encoder = rig.Run(writer);
        ASSERT_EQ(encoder.draws.size(), 3u) << c.name;
        EXPECT_EQ(encoder.draws[0].scissor, c.inner) << c.name;
        // After the inner frame the outer clip applies again unchanged, and after both frames the
        // scissor is the full 200 x 100 target.
        EXPECT_EQ(encoder.draws[1].scissor, (gpu::ScissorRect{10, 10, 100, 50})) << c.name;
        EXPECT_EQ(encoder.draws[2].scissor, (gpu::ScissorRect{0, 0, 200, 100})) << c.name;
        EXPECT_TRUE(rig.engine->GetScissorStack().empty()) << c.name;
    }
}

TEST(GpuStreamEngine, EveryClipOfAFrameEndsWithItSoSiblingsDrawUnclipped) {
    RecordingRig rig;
    ZCGraphicStreamBinaryWriter writer(0);
    WriteStream(writer, [&] {
        {
            ZCStGSFrameStructWriter clipped(writer, ZURect<int>{0, 0, 100, 200});
            writer.ClipRect({0, 0, 50, 50});
            // A second clip in the same frame narrows the first instead of replacing it, and the
            // frame's end has to drop both. Dropping just one would leave the sibling clipped to
            // 50 x 50.
            writer.ClipRect({0, 0, 20, 20});
            WritePolygonAt(writer, 0, 0);
        }
        ZCStGSFrameStructWriter sibling(writer, ZURect<int>{0, 0, 100, 200});
        WritePolygonAt(writer, 0, 0);
    });
    auto& encoder = rig.Run(writer);
    ASSERT_EQ(encoder.draws.size(), 2u);
    EXPECT_EQ(encoder.draws[0].scissor, (gpu::ScissorRect{0, 0, 20, 20}));
    EXPECT_EQ(encoder.draws[1].scissor, (gpu::ScissorRect{0, 0, 200, 100}));
    EXPECT_TRUE(rig.engine->GetScissorStack().empty());
}

TEST(GpuStreamEngine, ClipShapesWriteStencilOneAndTheFrameEndResetsTheReference) {
    for (bool rectangles : {false, true}) {
        RecordingRig rig;
        ZCGraphicStreamBinaryWriter writer(0);
        WriteStream(writer, [&] {
            {
                ZCStGSFrameStructWriter frame(writer, ZURect<int>{0, 0, 100, 200});
                if (rectangles) {
                    writer.ClipMultipleRects({ZURect<short>{0, 0, 10, 20}, ZURect<short>{30, 40, 50, 60}}, ZURect<short>{});
                } else {
                    WritePoints(writer, {0, 0, 50, 0, 50, 50});
                    // A clip polygon uses the same record as a drawn one; the command in its
                    // header alone makes it a clip.
                    SGSDrawVertices clip = VerticesRecord(Tag::kPolygon);
                    clip.header.command = Tag::kClipVertices;
                    writer.ClipVertices(clip);
                }
                WritePolygonAt(writer, 0, 0);
            }
            WritePolygonAt(writer, 0, 0);
        });
        auto& encoder = rig.Run(writer);
        ASSERT_EQ(encoder.draws.size(), 3u) << rectangles;
        // The shape is a draw of its own and comes first: it writes 1 to the stencil, and the
        // polygon in the frame is then tested against that 1. That makes three draws from two
        // polygons.
        const auto& shape = encoder.draws[0];
        EXPECT_EQ(shape.pipeline, gpu::PipelineKind::Stencil);
        EXPECT_EQ(shape.stencil, gpu::StencilKind::Draw);
        EXPECT_EQ(shape.stencilReference, 1u);
        EXPECT_EQ(encoder.draws[1].stencil, gpu::StencilKind::Use);
        EXPECT_EQ(encoder.draws[1].stencilReference, 1u);
        EXPECT_EQ(encoder.draws[2].stencilReference, 0u);
        if (rectangles) {
            // Each rectangle has four vertices and two triangles that share vertices 1 and 2; the
            // second rectangle's indices are the first's plus 4. Vertex 0 is the left bottom
            // corner and the last of the four the right top, so vertex 7 is (60, 30).
            EXPECT_EQ(shape.indices, (std::vector<std::uint16_t>{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7}));
            ExpectNear(rig.ToPixel(shape, shape.as<float4>(0)[0]), {0, 10}, "left bottom of the first");
            ExpectNear(rig.ToPixel(shape, shape.as<float4>(0)[7]), {60, 30}, "right top of the second");
        }
    }
}

TEST(GpuStreamEngine, RepeatedFramesReuseThePoolAndALargerOneGrowsItByTheDifference) {
    RecordingRig rig;
    auto frameOf = [](int polygons) {
        auto writer = std::make_unique<ZCGraphicStreamBinaryWriter>(0);
        WriteStream(*writer, [&] {
            for (int i = 0; i < polygons; ++i) WritePolygonAt(*writer, float(i), 0);
        });
        return writer;
    };
    auto two = frameOf(2), four = frameOf(4);
    rig.Run(*two);
    const long afterFirst = rig.device->buffersCreated;
    EXPECT_EQ(afterFirst, 8); // uniforms, colours, positions and indices per polygon
    rig.Run(*two);
    EXPECT_EQ(rig.device->buffersCreated, afterFirst);
    rig.Run(*four);
    // Four polygons need 4 * 4 = 16 buffers. The 8 already pooled are used again and 8 are
    // created; a pool that started afresh would have reached 24.
    EXPECT_EQ(rig.device->buffersCreated, 16);
    // Going back to the small stream must not shrink the pool, or the large one after it would
    // create buffers again.
    rig.Run(*two);
    rig.Run(*four);
    EXPECT_EQ(rig.device->buffersCreated, 16);
    EXPECT_EQ(rig.engine->GetPooledBufferCount(), 16u);
    // The pool belongs to the engine, so destroying the engine must release every buffer.
    rig.engine.reset();
    EXPECT_EQ(rig.device->liveBuffers, 0);
}

TEST(GpuStreamEngine, EngineMessageIsDrawnLastOnlyUnderItsFlag) {
    for (bool flag : {false, true}) {
        RecordingRig rig;
        // Replaces the rig's engine, because the flag is given at construction; the new one still
        // draws through the rig's renderer.
        rig.engine = std::make_unique<ZCGraphicStreamEngineMetal>(&rig.renderer, flag);
        ZCGraphicStreamBinaryWriter writer(0);
        WriteStream(writer, [&] { WritePolygonAt(writer, 0, 0); });
        auto& encoder = rig.Run(writer);
        EXPECT_EQ(rig.engine->HasMessageDrawer(), flag);
        ASSERT_EQ(encoder.draws.size(), flag ? 2u : 1u);
        if (!flag) continue;
        const auto& message = encoder.draws.back();
        EXPECT_EQ(message.pipeline, gpu::PipelineKind::Texture);
        EXPECT_EQ(message.filter, gpu::Filter::Nearest);
        ASSERT_NE(message.texture, nullptr);
        // Corners 0 and 3 are opposite ends of the message's rectangle, already in pixels.
        // Opposite edges of a centred rectangle add up to the full size, as 60 + 140 = 200 would;
        // a tolerance of 1 on the sum lets the centre be half a pixel off.
        const float4* corners = message.as<float4>(0);
        EXPECT_GE(corners[0].x, 0);
        EXPECT_LE(corners[3].x, 200);
        EXPECT_GE(corners[0].y, 0);
        EXPECT_LE(corners[3].y, 100);
        EXPECT_NEAR(corners[0].x + corners[3].x, 200, 1); // centred in 200 x 100
        EXPECT_NEAR(corners[0].y + corners[3].y, 100, 1);
        EXPECT_FLOAT_EQ(message.as<MetalDrawUniforms>(2)->alpha, 1.0f);
    }
}

} // namespace
} // namespace graphicstest
