// Vertex lists, ovals and their GPU geometry on the recording back end.

#include <numbers>

#include <gtest/gtest.h>

#include "tests/hostrel/graphics/GpuEngineRig.h"

namespace graphicstest {
namespace {

// What is expected of one recorded draw; count is the vertices or indices per instance.
struct DrawShape {
    std::size_t count, instances;
    gpu::Primitive primitive;
    bool indexed;
};

// One vertex list and the draws it must give. An empty list of draws means that the record draws
// nothing, and the pipeline is then not looked at.
struct VertexCase {
    const char* name;
    SGSGraphicStreamCommandAsType method;
    std::size_t points;
    std::uint64_t maxItems;
    std::vector<DrawShape> draws;
    gpu::PipelineKind pipeline;
};

// Points that stay within 50 × 40 units however many there are. x changes at every step, so
// neighbours never coincide and no line segment has zero length.
std::vector<float> Zigzag(std::size_t points) {
    std::vector<float> values;
    for (std::size_t i = 0; i < points; ++i) {
        values.push_back(float(i % 50));
        values.push_back(float((i * 7) % 40));
    }
    return values;
}

TEST(GpuVertexDrawing, KindsGiveTheirDrawsChunksAndPipelines) {
    using P = gpu::Primitive;
    using K = gpu::PipelineKind;
    // Polygons and fans of n points give n − 2 triangles. With a limit of 4096, 5000 points split
    // into 4096 and 904, hence 4094 and 902 triangles. A line strip draws one instance per
    // segment, and a limit of 4 allows two of them: 2 + 2 + 1 for six points. Straight lines use
    // the points in pairs and leave out the fifth. A round point has 16 triangles, 48 vertices,
    // and a square one 4 triangles, 12 vertices. The limit of 4'000'000'000 keeps a case in
    // undivided draws.
    const VertexCase cases[] = {
        {"triangle", Tag::kPolygon, 3, 4'000'000'000ULL, {{3, 1, P::Triangle, true}}, K::Vertexes},
        {"two-point polygon", Tag::kPolygon, 2, 4'000'000'000ULL, {}, K::Vertexes},
        {"long polygon", Tag::kPolygon, 5000, 4096, {{3 * 4094, 1, P::Triangle, true}, {3 * 902, 1, P::Triangle, true}}, K::Vertexes},
        {"fan", Tag::kTriangleFan, 4, 4'000'000'000ULL, {{6, 1, P::Triangle, true}}, K::Vertexes},
        {"strip", Tag::kTriangleStrip, 5, 4'000'000'000ULL, {{5, 1, P::TriangleStrip, false}}, K::Vertexes},
        {"strip in chunks", Tag::kTriangleStrip, 5, 3, {{3, 1, P::TriangleStrip, false}, {2, 1, P::TriangleStrip, false}}, K::Vertexes},
        {"unknown kind", StreamTag("xxxx"), 5, 4'000'000'000ULL, {}, K::Vertexes},
        {"line strip", Tag::kLineStrip, 3, 4'000'000'000ULL, {{4, 2, P::TriangleStrip, false}}, K::ThickLines},
        {"line strip in chunks", Tag::kLineStrip, 6, 4, {{4, 2, P::TriangleStrip, false}, {4, 2, P::TriangleStrip, false}, {4, 1, P::TriangleStrip, false}}, K::ThickLines},
        {"one-point line", Tag::kLineStrip, 1, 4'000'000'000ULL, {}, K::ThickLines},
        {"straight lines", Tag::kStraightLines, 5, 4'000'000'000ULL, {{4, 1, P::TriangleStrip, false}, {4, 1, P::TriangleStrip, false}}, K::ThickLines},
        {"round points", Tag::kPoints, 3, 4'000'000'000ULL, {{48, 3, P::Triangle, false}}, K::PointSeries},
        {"one round point", Tag::kPoints, 1, 4'000'000'000ULL, {{48, 1, P::Triangle, false}}, K::PointSeries},
        {"square points in chunks", Tag::kSquarePoints, 3, 2, {{12, 2, P::Triangle, false}, {12, 1, P::Triangle, false}}, K::PointSeries},
    };
    for (const VertexCase& c : cases) {
        // A new rig per case, so the encoder holds this case's draws only and the limit does not
        // carry over.
        RecordingRig rig;
        rig.engine->maxItemsPerDraw = c.maxItems;
        ZCGraphicStreamBinaryWriter writer(0);
        WriteStream(writer, [&] {
            WritePoints(writer, Zigzag(c.points));
            writer.DrawVertices(VerticesRecord(c.method));
        });
        auto& encoder = rig.Run(writer);
        // ASSERT, because the loop below indexes the recorded draws by the expected ones.
        ASSERT_EQ(encoder.draws.size(), c.draws.size()) << c.name;
        for (std::size_t i = 0; i < c.draws.size(); ++i) {
            const auto& d = encoder.draws[i];
            EXPECT_EQ(d.count, c.draws[i].count) << c.name << " draw " << i;
            EXPECT_EQ(d.instances, c.draws[i].instances) << c.name << " draw " << i;
            EXPECT_EQ(d.primitive, c.draws[i].primitive) << c.name << " draw " << i;
            EXPECT_EQ(d.indexed, c.draws[i].indexed) << c.name << " draw " << i;
            EXPECT_EQ(d.pipeline, c.pipeline) << c.name;
            EXPECT_EQ(d.stencil, gpu::StencilKind::Use) << c.name;
            EXPECT_EQ(d.cull, gpu::CullMode::None) << c.name;
        }
    }
}

// Seven points with a limit of 4 split into points 0 to 3 and 4 to 6. The second chunk has its own
// vertex buffer, so its indices start at 0 again and its fan turns around the fifth point.
TEST(GpuVertexDrawing, FansAreIndexedFromEachChunksFirstVertex) {
    RecordingRig rig;
    rig.engine->maxItemsPerDraw = 4;
    ZCGraphicStreamBinaryWriter writer(0);
    WriteStream(writer, [&] {
        WritePoints(writer, Zigzag(7));
        writer.DrawVertices(VerticesRecord(Tag::kPolygon));
    });
    auto& encoder = rig.Run(writer);
    ASSERT_EQ(encoder.draws.size(), 2u);
    EXPECT_EQ(encoder.draws[0].indices, (std::vector<std::uint16_t>{0, 2, 1, 0, 3, 2}));
    EXPECT_EQ(encoder.draws[1].indices, (std::vector<std::uint16_t>{0, 2, 1}));
    // The list holds x and y in turn, so element 8 is the x of point 4.
    EXPECT_FLOAT_EQ(encoder.draws[1].as<float4>(0)[0].x, Zigzag(7)[8]); // the fifth point
}

// The segments are 5 and 4 long, so a broken pattern runs from 0 to 5 and on from 5 to 9 without
// restarting at the corner. A scale of 2 doubles this to 10 and 18. The solid pattern 0xFFFF needs
// no distances and leaves them at 0.
TEST(GpuVertexDrawing, LineStripDistancesFollowThePatternAndTheRecordsScale) {
    struct Case {
        std::uint16_t pattern;
        SGSScale scale;
        float distances[4];
    } cases[] = {{0x00FF, {1, 1, 1}, {0, 5, 5, 9}}, {0xFFFF, {1, 1, 1}, {0, 0, 0, 0}}, {0x0F0F, {2, 2, 1}, {0, 10, 10, 18}}};
    for (const Case& c : cases) {
        RecordingRig rig;
        ZCGraphicStreamBinaryWriter writer(0);
        WriteStream(writer, [&] {
            WritePoints(writer, {0, 0, 3, 4, 3, 8});
            SGSDrawVertices record = VerticesRecord(Tag::kLineStrip, 0, c.pattern);
            record.scale = c.scale;
            writer.DrawVertices(record);
        });
        auto& encoder = rig.Run(writer);
        ASSERT_EQ(encoder.draws.size(), 1u);
        const auto* segments = encoder.draws[0].as<MetalThickLineSegment>(0);
        EXPECT_FLOAT_EQ(segments[0].startDistance, c.distances[0]);
        EXPECT_FLOAT_EQ(segments[0].endDistance, c.distances[1]);
        EXPECT_FLOAT_EQ(segments[1].startDistance, c.distances[2]);
        EXPECT_FLOAT_EQ(segments[1].endDistance, c.distances[3]);
        // The end point stays 8 in the scaled case too: the record's scale enters the distances
        // but not the stored points.
        EXPECT_FLOAT_EQ(segments[1].end.y, 8);
    }
}

TEST(GpuVertexDrawing, ColoursComeFromDataWhileItLastsAndLineWidthsFromTheUIScale) {
    RecordingRig rig;
    rig.engine->SetUIScale(2);
    ZCGraphicStreamBinaryWriter writer(0);
    WriteStream(writer, [&] {
        WritePoints(writer, {0, 0, 10, 0, 20, 0});
        // Two colours for three points, so the data runs out before the last point.
        const std::uint8_t colours[] = {255, 0, 0, 255, 0, 255, 0, 255};
        writer.DataHere(Tag::kRGBAColor, Tag::kUInt8, colours, sizeof colours);
        writer.DrawVertices(VerticesRecord(Tag::kLineStrip, LineFlag::kColorsInData));
    });
    auto& encoder = rig.Run(writer);
    ASSERT_EQ(encoder.draws.size(), 1u);
    // Each segment has four strip corners. Entries 0 and 2 belong to the start and end of the
    // first segment, entry 6 to the end of the second.
    const float4* colours = encoder.draws[0].as<float4>(1);
    EXPECT_EQ(colours[0], (float4{1, 0, 0, 1}));
    EXPECT_EQ(colours[2], (float4{0, 1, 0, 1}));
    EXPECT_EQ(colours[6], (float4{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1})); // third point: draw_color
    const auto& uniforms = *encoder.draws[0].as<MetalDrawUniforms>(2);
    // Half of the 4 pixel line is 2 pixels, and one pixel is 2 / 200 of the clip space's width.
    EXPECT_FLOAT_EQ(uniforms.halfExtent.x, 4.0f / 200); // stroke 2 × UI scale 2 over the view's width
    EXPECT_FLOAT_EQ(uniforms.halfExtent.y, 4.0f / 100);
}

// A square point is a circle of four segments: steps of a quarter turn starting at π / 4 put its
// corners on the diagonals, so its sides are upright. Its half extent is twice that of a round
// point of the same stroke, 4 / 200 against 2 / 200.
TEST(GpuVertexDrawing, PointSeriesUniformsAndXorPipelines) {
    struct Case {
        SGSGraphicStreamCommandAsType method;
        std::uint32_t flags;
        gpu::PipelineKind pipeline;
        int segments;
        float startAngle, extentFactor;
    } cases[] = {
        {Tag::kPoints, LineFlag::kDrawInXORMode, gpu::PipelineKind::PointSeries, 16, 0, 1},
        {Tag::kSquarePoints, 0, gpu::PipelineKind::PointSeries, 4, float(std::numbers::pi / 4), 2},
        {Tag::kLineStrip, LineFlag::kDrawInXORMode, gpu::PipelineKind::ThickLinesXor, 0, 0, 1},
        {Tag::kPolygon, LineFlag::kDrawInXORMode, gpu::PipelineKind::VertexesXor, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RecordingRig rig;
        ZCGraphicStreamBinaryWriter writer(0);
        WriteStream(writer, [&] {
            WritePoints(writer, {0, 0, 10, 0, 20, 10});
            writer.DrawVertices(VerticesRecord(c.method, c.flags));
        });
        auto& encoder = rig.Run(writer);
        ASSERT_EQ(encoder.draws.size(), 1u);
        EXPECT_EQ(encoder.draws[0].pipeline, c.pipeline);
        // Rows with 0 segments check the pipeline only; their angle and extent are not read.
        if (c.segments == 0) continue;
        const auto& u = *encoder.draws[0].as<MetalDrawUniforms>(2);
        EXPECT_EQ(u.segmentCount, c.segments);
        EXPECT_FLOAT_EQ(u.angleStep, float(2 * std::numbers::pi / c.segments));
        EXPECT_FLOAT_EQ(u.startAngle, c.startAngle);
        EXPECT_FLOAT_EQ(u.halfExtent.x, c.extentFactor * 2.0f / 200);
    }
}

// With a logical height of 100 and a vertical scale of −1, data y counts upwards from the bottom:
// y 0 lands on pixel row 100 and y 100 on row 0.
TEST(GpuVertexDrawing, LogicalHeightWithNegativeScaleTurnsDataUpright) {
    RecordingRig rig;
    ZCGraphicStreamBinaryWriter writer(0);
    WriteStream(writer, [&] {
        ZCStGSFrameStructWriter frame(writer, ZURect<int>{0, 0, 100, 100});
        WritePoints(writer, {0, 0, 50, 0, 50, 100});
        SGSDrawVertices record = VerticesRecord(Tag::kPolygon);
        record.logical_size = {100, 100};
        record.scale = {1, -1, 1};
        writer.DrawVertices(record);
        WritePoints(writer, {0, 0, 1, 0, 1, 1});
        // A second record without a logical size shows whether the first one's transformation
        // leaks into what follows in the same frame.
        writer.DrawVertices(VerticesRecord(Tag::kPolygon));
    });
    auto& encoder = rig.Run(writer);
    ASSERT_EQ(encoder.draws.size(), 2u);
    const Pixel origin = rig.ToPixel(encoder.draws[0], encoder.draws[0].as<float4>(0)[0]);
    EXPECT_NEAR(origin.x, 0, 1e-3);
    EXPECT_NEAR(origin.y, 100, 1e-3);
    // Vertex 2 is the data point (50, 100).
    const Pixel top = rig.ToPixel(encoder.draws[0], encoder.draws[0].as<float4>(0)[2]);
    EXPECT_NEAR(top.y, 0, 1e-3);
    EXPECT_EQ(encoder.draws[1].as<MetalDrawUniforms>(2)->modelView, TranslationMatrix({0, -100, 0})); // undone
}

struct OvalCase {
    const char* name;
    std::uint32_t slices;
    float strokeWidth;
    std::size_t indexedCount; // 0: no indexed draw
    bool outline;
};

// The vertices are the centre followed by as many rim points as there are slices, the last
// repeating the first. So 20 slices give 19 triangles, or 57 indices, and 8 give 21. Two slices
// still give one triangle, with both its rim points at the same place; one or none gives no fan.
TEST(GpuOvalDrawing, SlicesGiveAFanFromTheCentreAndStrokeAddsAnOutline) {
    const OvalCase cases[] = {
        {"20 slices", 20, 0, 57, false}, {"outlined", 20, 1, 57, true}, {"negative stroke", 8, -1, 21, false},
        {"two slices", 2, 0, 3, false},  {"one slice", 1, 0, 0, false}, {"no slices", 0, 0, 0, false},
    };
    for (const OvalCase& c : cases) {
        RecordingRig rig;
        ZCGraphicStreamBinaryWriter writer(0);
        WriteStream(writer, [&] {
            SGSDrawOval oval{};
            oval.header = {Tag::kDrawOval, sizeof(SGSDrawOval)};
            oval.sweep_angle = 360;
            oval.stroke_width = c.strokeWidth;
            // x, y, width, height: the centre is (10 + 20, 20 + 15) = (30, 35), and the rim starts
            // at (30, 20).
            oval.rect = {10, 20, 40, 30};
            oval.slices_num = c.slices;
            oval.draw_color = {255, 255, 255, 255};
            writer.DrawOval(oval);
        });
        auto& encoder = rig.Run(writer);
        const std::size_t expected = (c.indexedCount ? 1 : 0) + (c.outline ? 1 : 0);
        ASSERT_EQ(encoder.draws.size(), expected) << c.name;
        if (c.indexedCount) {
            const auto& fan = encoder.draws[0];
            EXPECT_EQ(fan.count, c.indexedCount) << c.name;
            EXPECT_EQ(fan.indices[0], 0) << c.name;
            EXPECT_EQ(fan.indices[1], 2) << c.name;
            EXPECT_EQ(fan.indices[2], 1) << c.name;
            EXPECT_EQ(fan.pipeline, gpu::PipelineKind::Vertexes);
            const float4* v = fan.as<float4>(0);
            const Pixel centre = rig.ToPixel(fan, v[0]);
            EXPECT_NEAR(centre.x, 30, 1e-3) << c.name;
            EXPECT_NEAR(centre.y, 35, 1e-3) << c.name;
            const Pixel first = rig.ToPixel(fan, v[1]);
            EXPECT_NEAR(first.x, 30, 1e-3) << c.name << ": straight above the centre";
            EXPECT_NEAR(first.y, 20, 1e-3) << c.name;
            EXPECT_EQ(v[c.slices], v[1]) << c.name << ": closed";
        }
        // Only the row with a positive stroke has an outline; a negative stroke gives the fan
        // alone. That row also has a fan, so the outline is the second draw.
        if (c.outline) {
            EXPECT_EQ(encoder.draws[1].primitive, gpu::Primitive::LineStrip);
            // Starts after the centre vertex and takes all the rim points. Because the last equals
            // the first, the line strip closes by itself.
            EXPECT_EQ(encoder.draws[1].start, 1u);
            EXPECT_EQ(encoder.draws[1].count, c.slices);
        }
    }
}

} // namespace
} // namespace graphicstest
