// Vertex lists, ovals and clip shapes of the GPU stream engine.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hostrel/graphics/ZCGraphicStreamEngineMetal.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {

// DrawMetalVertices accepts a point list with a single point, while the other kinds need at least
// four values, so this test decides the minimum length as well as the pipeline and the draw
// routine.
bool IsPointKind(std::uint32_t method) { return method == Tag::kPoints || method == Tag::kSquarePoints; }
bool IsLineKind(std::uint32_t method) { return method == Tag::kLineStrip || method == Tag::kStraightLines; }

/** The per-vertex colours of a record, or null when it takes draw_color only. */
struct VertexColours {
    // Stays null with count 0 when the record brings no colours of its own, which makes the index
    // operator fall through to the fallback.
    const std::uint8_t* bytes = nullptr;
    std::size_t count = 0;
    SGSRGBAColor fallback{};

    // Indexes at or past count read the fallback, so a colour block shorter than the vertex list
    // leaves the remaining vertices in draw_color. Bytes 0 to 255 become 0 to 1, so 51 gives 0.2.
    // Reading the fallback through its red member relies on the four channels being consecutive
    // bytes.
    float4 operator[](std::size_t i) const {
        const std::uint8_t* c = i < count ? bytes + 4 * i : &fallback.red;
        return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
    }
};

} // namespace

int ZCGraphicStreamEngineMetal::DrawVertices(const SGSDrawVertices& record) {
    auto* encoder = Encoder();
    if (!encoder) return 0;
    const bool xorMode = (record.flags & LineFlag::kDrawInXORMode) != 0;
    // The pipeline has to match the buffers DrawMetalVertices will bind for the same method:
    // segment records for lines, one position per instance for points, plain positions for filled
    // shapes. Point kinds have no XOR variant here, so the flag does not change them.
    gpu::PipelineState* pipeline;
    if (IsLineKind(record.method))
        pipeline = (xorMode ? renderer->thickLinesXorPipelineState : renderer->thickLinesPipelineState).get();
    else if (IsPointKind(record.method))
        pipeline = renderer->pointSeriesPipelineState.get();
    else
        pipeline = (xorMode ? renderer->vertexesXorPipelineState : renderer->vertexesPipelineState).get();
    encoder->setRenderPipelineState(pipeline);
    SetStencilUse();
    DrawMetalVertices(record);
    return 0;
}

int ZCGraphicStreamEngineMetal::ClipVertices(const SGSDrawVertices& record) {
    // Set before the encoder test, so the frame is marked as having a vertex clip even when there
    // is nothing to draw into. Needs an open frame on the stack.
    GetFrameStack().back().vertices_clip_set = true;
    if (!Encoder()) return 0;
    SetStencilWrite();
    DrawMetalVertices(record);
    return 0;
}

// The record itself is not read: the rectangles come from the latest data block of purpose
// kClipRectangles. With no such block, or one of another type, the list stays empty and nothing is
// drawn into the stencil, though the frame is still marked as clipped.
int ZCGraphicStreamEngineMetal::ClipMultipleRects(const SGSClipMultipleRects&) {
    GetFrameStack().back().rects_clip_set = true;
    if (!Encoder()) return 0;
    std::vector<ZURect<float>> rectangles;
    if (const SGSData* data = GetLatestDataOfPurpose(Tag::kClipRectangles); data && data->type == Tag::kRect) {
        const auto* rects = static_cast<const SGSRect*>(DataElementsOf(*data));
        for (std::int32_t i = 0; rects && i < data->num_elements; ++i) {
            const SGSRect& r = rects[i];
            ZURect<float> f;
            f.top = float(r.y);
            f.left = float(r.x);
            // The stream gives origin and size while DrawMetalRects wants edges: x 10 with w 30
            // becomes left 10 and right 40.
            f.bottom = float(r.y + r.h);
            f.right = float(r.x + r.w);
            rectangles.push_back(f);
        }
    }
    SetStencilWrite();
    DrawMetalRects(rectangles);
    return 0;
}

// Brings the latest point block to floats, places it with the model-view matrix, and hands it to
// the routine for the record's method. The caller must already have chosen the stencil state.
void ZCGraphicStreamEngineMetal::DrawMetalVertices(const SGSDrawVertices& record) {
    const SGSData* data = GetLatestDataOfPurpose(Tag::kPoint2D);
    std::size_t count = 0;
    const void* elements = data ? DataElementsOf(*data) : nullptr;
    if (elements && (data->type == Tag::kFloat || data->type == Tag::kInt16)) count = std::size_t(data->num_elements);
    // num_elements counts coordinates, two to a point, so four values are the two points a line
    // needs. An odd last value is dropped: 7 elements make 3 points. The test for n below also
    // catches a missing or unsupported block, for which count is still 0, so data is not null
    // after it.
    if (!IsPointKind(record.method) && count < 4) return;
    const std::size_t n = count / 2;
    if (n == 0) return;
    float* values = GetNextAvailableFloatArrayWithLength(2 * n);
    if (data->type == Tag::kFloat)
        std::copy_n(static_cast<const float*>(elements), 2 * n, values);
    else
        std::transform(static_cast<const std::int16_t*>(elements), static_cast<const std::int16_t*>(elements) + 2 * n,
                       values, [](std::int16_t v) { return float(v); });

    // Stroke width follows the UI scale alone, while the geometry follows the pixel scale times
    // the record's own scale.
    const float lineWidth = float(uiScale * record.stroke_width);
    const float sx = float(m_Scale * record.scale.h), sy = float(m_Scale * record.scale.v);
    const float height = float(record.logical_size.h);
    // Multiplied onto the current model-view matrix, so it nests inside whatever the frame has
    // set. It must be undone at the end of this method, because later draws of the frame use the
    // same matrix.
    ApplyModelView(ScaleMatrix({sx, sy, 1}) * TranslationMatrix({0, -height, 0}));
    // The stream's points may wind either way, and a culled face would make part of a shape
    // vanish.
    Encoder()->setCullMode(gpu::CullMode::None);
    if (IsLineKind(record.method))
        DrawThickLines(record, values, n, lineWidth);
    else if (IsPointKind(record.method))
        DrawPointSeries(record, values, n, lineWidth);
    else
        DrawFilled(record, values, n);
    // The inverses in reverse order, so the product with the matrices applied above is the
    // identity: a scale of 2 and a shift of -100 are cancelled by a shift of 100 and a scale of
    // 0.5. The draw routines may return early, but control still comes through here.
    ApplyModelView(TranslationMatrix({0, height, 0}) * ScaleMatrix({1 / sx, 1 / sy, 1}));
}

namespace {

// Colours in the data count only when the record's flag asks for them, whatever colour block the
// stream last sent. A partial colour at the end is ignored: 10 bytes make 2 colours, and the third
// vertex takes draw_color. The result points into the data block and does not copy it.
VertexColours ColoursOf(const ZCGraphicStreamEngineBase& engine, const SGSDrawVertices& record) {
    VertexColours colours;
    colours.fallback = record.draw_color;
    if ((record.flags & LineFlag::kColorsInData) == 0) return colours;
    const SGSData* data = engine.GetLatestDataOfPurpose(Tag::kRGBAColor);
    if (!data) return colours;
    colours.bytes = static_cast<const std::uint8_t*>(DataElementsOf(*data));
    colours.count = colours.bytes ? std::size_t(DataLengthOf(*data)) / 4 : 0;
    return colours;
}

// Normalised device coordinates span 2 units across the view, so half a line's width comes out as
// lineWidth over the view's size: 4 on a view 800 wide gives 0.005, which is 2 of the 800. A
// missing or empty view gives zero instead of a division by zero.
float2 HalfExtent(const gpu::View* view, float lineWidth) {
    if (!view || view->boundsWidth() <= 0 || view->boundsHeight() <= 0) return {};
    return {float(lineWidth / view->boundsWidth()), float(lineWidth / view->boundsHeight())};
}

} // namespace

void ZCGraphicStreamEngineMetal::PositionsAndColours(const SGSDrawVertices& record, const float* values, std::size_t n,
                                                     float4*& positions, float4*& colours) {
    const VertexColours perVertex = ColoursOf(*this, record);
    // A float4 is four floats, hence 4 * n for n vertices, and 16 bytes per vertex where the
    // callers upload slices of these arrays.
    positions = reinterpret_cast<float4*>(GetNextAvailableFloatArrayWithLength(4 * n));
    colours = reinterpret_cast<float4*>(GetNextAvailableFloatArrayWithLength(4 * n));
    for (std::size_t i = 0; i < n; ++i) {
        positions[i] = {values[2 * i], values[2 * i + 1], 0, 1};
        colours[i] = perVertex[i];
    }
}

void ZCGraphicStreamEngineMetal::DrawThickLines(const SGSDrawVertices& record, const float* values, std::size_t n,
                                                float lineWidth) {
    const bool strip = record.method == Tag::kLineStrip;
    // A strip joins neighbours and separate lines take points in pairs: 5 points make 4 strip
    // segments but 2 separate lines, the fifth point being left out.
    const std::size_t segments = strip ? n - 1 : n / 2;
    if (segments == 0) return;
    const VertexColours colours = ColoursOf(*this, record);
    // A segment record takes 32 bytes, or 8 floats, and its four corner colours take 64 bytes, or
    // 16 floats. The uploads below use the same sizes as strides, so a change to the record's
    // layout must be carried through to them.
    auto* records = reinterpret_cast<MetalThickLineSegment*>(GetNextAvailableFloatArrayWithLength(8 * segments));
    auto* segmentColours = reinterpret_cast<float4*>(GetNextAvailableFloatArrayWithLength(16 * segments));
    double distance = 0;
    for (std::size_t i = 0; i < segments; ++i) {
        const std::size_t a = strip ? i : 2 * i, b = a + 1;
        MetalThickLineSegment& s = records[i];
        // Clears the distances too, since they are filled in below only when the stroke pattern
        // differs from 0xFFFF.
        s = {};
        s.start = {values[2 * a], values[2 * a + 1]};
        s.end = {values[2 * b], values[2 * b + 1]};
        if (record.stroke_pattern != 0xFFFF) {
            const double dx = double(record.scale.h) * (double(s.end.x) - s.start.x);
            const double dy = double(record.scale.v) * (double(s.end.y) - s.start.y);
            const float length = float(std::sqrt(dx * dx + dy * dy));
            // In a strip the distance runs on, so the pattern continues across the joints:
            // segments of length 5 and 10 get 0 to 5 and 5 to 15. Separate lines each start again
            // at 0.
            const double start = strip ? distance : 0;
            s.startDistance = float(start);
            s.endDistance = float(start + length);
            distance += length;
        }
        // Two of the quad's four corners take the colour of the start point and two that of the
        // end point, so differing colours blend along the line.
        segmentColours[4 * i] = segmentColours[4 * i + 1] = colours[a];
        segmentColours[4 * i + 2] = segmentColours[4 * i + 3] = colours[b];
    }
    MetalDrawUniforms uniforms;
    uniforms.halfExtent = HalfExtent(renderer->metalView, lineWidth);
    BindUniforms(uniforms);
    auto* encoder = Encoder();
    // Separate lines go out as one draw of four vertices per segment. A strip is instanced
    // instead, with one instance per segment, and only that path is split by maxItemsPerDraw.
    if (!strip) {
        for (std::size_t i = 0; i < segments; ++i) {
            encoder->setVertexBuffer(Upload(&records[i], 32), 0, 0);
            encoder->setVertexBuffer(Upload(&segmentColours[4 * i], 64), 0, 1);
            encoder->drawPrimitives(gpu::Primitive::TriangleStrip, 0, 4, 1);
        }
        return;
    }
    // At least 1, so that the loop advances even when the limit is 0 or 1. A limit of 10 gives
    // chunks of 5, and 12 segments go out as 5, 5 and 2.
    const std::size_t chunk = std::max<std::uint64_t>(1, maxItemsPerDraw / 2);
    for (std::size_t first = 0; first < segments; first += chunk) {
        const std::size_t m = std::min(chunk, segments - first);
        encoder->setVertexBuffer(Upload(&records[first], 32 * m), 0, 0);
        encoder->setVertexBuffer(Upload(&segmentColours[4 * first], 64 * m), 0, 1);
        encoder->drawPrimitives(gpu::Primitive::TriangleStrip, 0, 4, m);
    }
}

void ZCGraphicStreamEngineMetal::DrawPointSeries(const SGSDrawVertices& record, const float* values, std::size_t n,
                                                 float lineWidth) {
    float4 *positions, *pointColours;
    PositionsAndColours(record, values, n, positions, pointColours);
    const bool square = record.method == Tag::kSquarePoints;
    MetalDrawUniforms uniforms;
    // A point is a fan of triangles about its centre: 4 for a square, 16 for a round one, which
    // means 12 or 48 vertices per instance. The square starts at 45 degrees, which puts its
    // corners on the diagonals and its sides along the axes.
    uniforms.segmentCount = square ? 4 : 16;
    uniforms.angleStep = float(2 * std::numbers::pi / uniforms.segmentCount);
    uniforms.startAngle = square ? float(std::numbers::pi / 4) : 0.0f;
    uniforms.halfExtent = HalfExtent(renderer->metalView, lineWidth);
    // A square's extent is twice that of a round point: where width 4 on a view 800 wide gives a
    // round point 0.005, a square gets 0.01.
    if (square) uniforms.halfExtent = {2 * uniforms.halfExtent.x, 2 * uniforms.halfExtent.y};
    BindUniforms(uniforms);
    auto* encoder = Encoder();
    const std::size_t chunk = std::max<std::uint64_t>(1, maxItemsPerDraw);
    for (std::size_t first = 0; first < n; first += chunk) {
        const std::size_t m = std::min(chunk, n - first);
        encoder->setVertexBuffer(Upload(&positions[first], 16 * m), 0, 0);
        encoder->setVertexBuffer(Upload(&pointColours[first], 16 * m), 0, 1);
        encoder->drawPrimitives(gpu::Primitive::Triangle, 0, std::size_t(3 * uniforms.segmentCount), m);
    }
}

void ZCGraphicStreamEngineMetal::DrawFilled(const SGSDrawVertices& record, const float* values, std::size_t n) {
    // A polygon is filled as a fan about its first vertex, so the fill matches the outline when
    // that vertex sees the whole shape, as in a convex one. Methods other than these two and the
    // triangle strip draw nothing.
    const bool fan = record.method == Tag::kPolygon || record.method == Tag::kTriangleFan;
    if (!fan && record.method != Tag::kTriangleStrip) return;
    float4 *positions, *vertexColours;
    PositionsAndColours(record, values, n, positions, vertexColours);
    BindUniforms({});
    auto* encoder = Encoder();
    const std::size_t chunk = std::max<std::uint64_t>(1, maxItemsPerDraw);
    for (std::size_t first = 0; first < n; first += chunk) {
        const std::size_t m = std::min(chunk, n - first);
        // Fewer than three vertices hold no triangle, and m - 2 below would wrap around, being
        // unsigned.
        if (fan && m < 3) continue;
        encoder->setVertexBuffer(Upload(&vertexColours[first], 16 * m), 0, 1);
        encoder->setVertexBuffer(Upload(&positions[first], 16 * m), 0, 0);
        if (!fan) {
            encoder->drawPrimitives(gpu::Primitive::TriangleStrip, 0, m, 1);
            continue;
        }
        // A fan of m vertices has m - 2 triangles: 5 vertices give (0, 2, 1), (0, 3, 2) and (0, 4,
        // 3).
        const std::size_t indexCount = 3 * (m - 2);
        std::uint16_t* indices = GetNextAvailableUint16ArrayWithLength(indexCount);
        for (std::size_t i = 1; i + 1 < m; ++i) {
            indices[3 * (i - 1)] = 0;
            indices[3 * (i - 1) + 1] = std::uint16_t(i + 1);
            indices[3 * (i - 1) + 2] = std::uint16_t(i);
        }
        encoder->drawIndexedPrimitives(gpu::Primitive::Triangle, indexCount, Upload(indices, 2 * indexCount), 0, 1);
    }
}

void ZCGraphicStreamEngineMetal::DrawMetalRects(const std::vector<ZURect<float>>& rectangles) {
    const float s = float(m_Scale);
    // Only the pixel scale applies here, without the shift by logical height that vertex lists
    // get. It is undone after the block for a non-empty list, so an empty list also leaves the
    // matrix as it was.
    ApplyModelView(ScaleMatrix({s, s, 1}));
    const std::size_t n = rectangles.size();
    if (n > 0) {
        // Four corners of four floats make 16 floats or 64 bytes per rectangle, and its two
        // triangles take 6 indices or 12 bytes.
        auto* positions = reinterpret_cast<float4*>(GetNextAvailableFloatArrayWithLength(16 * n));
        auto* colours = reinterpret_cast<float4*>(GetNextAvailableFloatArrayWithLength(16 * n));
        std::uint16_t* indices = GetNextAvailableUint16ArrayWithLength(6 * n);
        for (std::size_t k = 0; k < n; ++k) {
            const ZURect<float>& r = rectangles[k];
            positions[4 * k] = {r.left, r.bottom, 0, 1};
            positions[4 * k + 1] = {r.left, r.top, 0, 1};
            positions[4 * k + 2] = {r.right, r.bottom, 0, 1};
            positions[4 * k + 3] = {r.right, r.top, 0, 1};
            // Corners are shared through the indices: the second rectangle starts at 4 and is
            // drawn as (4, 6, 5) and (5, 6, 7).
            const std::uint16_t b = std::uint16_t(4 * k);
            const std::uint16_t quad[6] = {b, std::uint16_t(b + 2), std::uint16_t(b + 1), std::uint16_t(b + 1),
                                           std::uint16_t(b + 2), std::uint16_t(b + 3)};
            std::copy(std::begin(quad), std::end(quad), indices + 6 * k);
            for (int i = 0; i < 4; ++i) colours[4 * k + i] = {1, 1, 1, 1};
        }
        auto* encoder = Encoder();
        encoder->setVertexBuffer(Upload(colours, 64 * n), 0, 1);
        BindUniforms({});
        encoder->setVertexBuffer(Upload(positions, 64 * n), 0, 0);
        encoder->drawIndexedPrimitives(gpu::Primitive::Triangle, 6 * n, Upload(indices, 12 * n), 0, 1);
    }
    ApplyModelView(ScaleMatrix({1 / s, 1 / s, 1}));
}

int ZCGraphicStreamEngineMetal::DrawOval(const SGSDrawOval& record) {
    auto* encoder = Encoder();
    if (!encoder) return 0;
    SetStencilUse();
    encoder->setRenderPipelineState(renderer->vertexesPipelineState.get());
    // The edges are scaled and then truncated, and the radii are halved as whole numbers. With
    // scale 1.5, x 1 and w 3, left is 1 and right is 6, so rx is 2 and the centre lies at 3. As
    // the scale is already in these pixels, the model-view matrix only needs a translation.
    const short top = short(std::trunc(record.rect.y * m_Scale)), left = short(std::trunc(record.rect.x * m_Scale));
    const short bottom = short(std::trunc((record.rect.y + record.rect.h) * m_Scale));
    const short right = short(std::trunc((record.rect.x + record.rect.w) * m_Scale));
    const float rx = float((right - left) / 2), ry = float((bottom - top) / 2);
    const float cx = left + rx, cy = top + ry;
    const std::size_t N = record.slices_num;
    const float twoPi = float(2 * std::numbers::pi);
    const float step = N ? (record.sweep_angle * twoPi / 360) / float(N) : 0;
    // Taking off 90 degrees puts a start angle of 0 at the top edge of the rectangle, where y is
    // -ry from the centre.
    float theta = record.start_angle * twoPi / 360 - float(std::numbers::pi / 2);
    const float r = record.rotation * twoPi / 360;
    const float cr = std::cos(r), sr = std::sin(r);
    auto* positions = reinterpret_cast<float4*>(GetNextAvailableFloatArrayWithLength(4 * (N + 1)));
    auto* colours = reinterpret_cast<float4*>(GetNextAvailableFloatArrayWithLength(4 * (N + 1)));
    positions[0] = {0, 0, 0, 1};
    for (std::size_t k = 0; k < N; ++k, theta += step) {
        const float c = std::cos(theta), s = std::sin(theta);
        // The point is put on the upright ellipse first and then rotated, so rotation tilts the
        // whole oval, axes included.
        positions[k + 1] = {cr * c * rx - sr * s * ry, sr * c * rx + cr * s * ry, 0, 1};
    }
    // Closes the rim. With 36 slices over 360 degrees the last point falls at 350 and is replaced
    // by the one at 0, so the last triangle spans 340 to 360 and the outline ends where it began.
    if (N >= 1) positions[N] = positions[1];
    const float4 colour{record.draw_color.red / 255.0f, record.draw_color.green / 255.0f,
                        record.draw_color.blue / 255.0f, record.draw_color.alpha / 255.0f};
    std::fill(colours, colours + N + 1, colour);
    // N rim points make N - 1 triangles about the centre: N = 4 gives (0, 2, 1), (0, 3, 2) and (0,
    // 4, 3). Below 2 there are none, and the test keeps the unsigned subtraction from wrapping.
    const std::size_t indexCount = N >= 2 ? 3 * (N - 1) : 0;
    std::uint16_t* indices = GetNextAvailableUint16ArrayWithLength(std::max<std::size_t>(indexCount, 1));
    for (std::size_t i = 0; i + 1 < N; ++i) {
        indices[3 * i] = 0;
        indices[3 * i + 1] = std::uint16_t(i + 2);
        indices[3 * i + 2] = std::uint16_t(i + 1);
    }
    ApplyModelView(TranslationMatrix({cx, cy, 0}));
    encoder->setVertexBuffer(Upload(colours, 16 * (N + 1)), 0, 1);
    BindUniforms({});
    encoder->setVertexBuffer(Upload(positions, 16 * (N + 1)), 0, 0);
    if (indexCount) encoder->drawIndexedPrimitives(gpu::Primitive::Triangle, indexCount, Upload(indices, 2 * indexCount), 0, 1);
    // Starts at vertex 1 to leave out the centre. The stroke width only switches this outline on;
    // its value does not set a thickness.
    if (record.stroke_width > 0 && N >= 1) encoder->drawPrimitives(gpu::Primitive::LineStrip, 1, N, 1);
    ApplyModelView(TranslationMatrix({-cx, -cy, 0}));
    return 0;
}

} // namespace qrQuarviV12_6_0_140::qrGS
