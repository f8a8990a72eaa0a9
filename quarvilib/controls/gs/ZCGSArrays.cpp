/*
 * Collects vertices and colours in arrays by element kind and writes them to a graphics stream as
 * data records followed by vertex records. The add methods fill an array and note its kind; the
 * getters and writers then read only the array that the noted kind selects. The drawing methods
 * all lead to GetDrawInstructionsArrays, which cuts the chosen range into segments and has
 * GiveVerticesToGS and GiveColorsToGS write each one before its vertex record. The segment is
 * shared state that must be set before those two run. GetDrawInstructionsOval fills the arrays
 * itself, replacing what they held.
 */
#include "quarvilib/controls/gs/ZCGSArrays.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "quarvilib/controls/gs/GraphicStreamGeometry.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {
// These also serve as the number of coordinates per vertex in WriteVertices, so they must stay 2
// and 3.
constexpr std::int32_t k2D = 2;
constexpr std::int32_t k3D = 3;
constexpr double kDegreesPerTurn = 360.0;
} // namespace

// Each kind of point has its own array, and the noted type and dimensions decide which one is
// read. Points of different kinds are therefore not joined into one shape;
// CheckVerticesAndDimensionsConsistancy lets a caller ask before adding.
ZCGSArrays& ZCGSArrays::AddPoint_2Ds(const ZCPoint2D<short>& p) {
    m_Points2Ds.Add(p);
    SetVertices(eShortVerticesType, k2D);
    return *this;
}

ZCGSArrays& ZCGSArrays::AddPoint_3Ds(const ZCPoint3D<short>& p) {
    m_Points3Ds.Add(p);
    SetVertices(eShortVerticesType, k3D);
    return *this;
}

ZCGSArrays& ZCGSArrays::AddPoint_2Df(const ZCPoint2D<float>& p) {
    m_Points2Df.Add(p);
    SetVertices(eFloatVerticesType, k2D);
    return *this;
}

ZCGSArrays& ZCGSArrays::AddPoint_3Df(const ZCPoint3D<float>& p) {
    m_Points3Df.Add(p);
    SetVertices(eFloatVerticesType, k3D);
    return *this;
}

ZCGSArrays& ZCGSArrays::AddPoints_2Ds(const ZCPoint2D<short>* points, std::size_t n, bool borrow) {
    m_Points2Ds.Add(points, n, borrow);
    SetVertices(eShortVerticesType, k2D);
    return *this;
}

ZCGSArrays& ZCGSArrays::AddPoints_3Ds(const ZCPoint3D<short>* points, std::size_t n, bool borrow) {
    m_Points3Ds.Add(points, n, borrow);
    SetVertices(eShortVerticesType, k3D);
    return *this;
}

ZCGSArrays& ZCGSArrays::AddPoints_2Df(const ZCPoint2D<float>* points, std::size_t n, bool borrow) {
    m_Points2Df.Add(points, n, borrow);
    SetVertices(eFloatVerticesType, k2D);
    return *this;
}

ZCGSArrays& ZCGSArrays::AddPoints_3Df(const ZCPoint3D<float>* points, std::size_t n, bool borrow) {
    m_Points3Df.Add(points, n, borrow);
    SetVertices(eFloatVerticesType, k3D);
    return *this;
}

// Adds `c` with a count of `n`. Colours match vertices by index, so a single colour for a whole
// shape needs as many entries as there are vertices, or none at all, with the draw colour used in
// the record.
ZCGSArrays& ZCGSArrays::AddColor_3ub(const ZCRGBColor& c, std::size_t n) {
    m_Colors3ub.Add(c, n);
    m_ColorsType = kRGB;
    return *this;
}

ZCGSArrays& ZCGSArrays::AddColor_4ub(const ZCRGBAColor& c, std::size_t n) {
    m_Colors4ub.Add(c, n);
    m_ColorsType = kRGBA;
    return *this;
}

ZCGSArrays& ZCGSArrays::AddColors_3ub(const ZCRGBColor* colors, std::size_t n, bool borrow) {
    m_Colors3ub.Add(colors, n, borrow);
    m_ColorsType = kRGB;
    return *this;
}

ZCGSArrays& ZCGSArrays::AddColors_4ub(const ZCRGBAColor* colors, std::size_t n, bool borrow) {
    m_Colors4ub.Add(colors, n, borrow);
    m_ColorsType = kRGBA;
    return *this;
}

// Resets the drawing options along with the data, but leaves the draw colour and the stroke
// pattern as they are. GetDrawInstructionsOval relies on this to draw in the colour set earlier.
void ZCGSArrays::ClearArrays() {
    SetVertices(eNoVerticesType, 0);
    m_ColorsType = 0;
    m_StrokeWidth = 1.0f;
    m_Antialias = true;
    m_XORMode = false;
    m_Points2Ds.Clear();
    m_Points3Ds.Clear();
    m_Points2Df.Clear();
    m_Points3Df.Clear();
    m_Colors3ub.Clear();
    m_Colors4ub.Clear();
    SetRange(0, 0);
    SetSegment(0, 0);
}

const void* ZCGSArrays::GetVerticesPtr() const {
    if (m_VerticesType == eShortVerticesType) return m_Dimensions == k3D ? static_cast<const void*>(m_Points3Ds.Data()) : m_Points2Ds.Data();
    if (m_VerticesType == eFloatVerticesType) return m_Dimensions == k3D ? static_cast<const void*>(m_Points3Df.Data()) : m_Points2Df.Data();
    return nullptr;
}

const void* ZCGSArrays::GetColorPtr() const {
    if (m_ColorsType == kRGB) return m_Colors3ub.Data();
    if (m_ColorsType == kRGBA) return m_Colors4ub.Data();
    return nullptr;
}

std::size_t ZCGSArrays::GetNumVerticesTotal() const {
    if (m_VerticesType == eShortVerticesType) return m_Dimensions == k3D ? m_Points3Ds.Count() : m_Points2Ds.Count();
    if (m_VerticesType == eFloatVerticesType) return m_Dimensions == k3D ? m_Points3Df.Count() : m_Points2Df.Count();
    return 0;
}

// An empty or reversed range means all vertices. A range reaching past the end counts as 0 and is
// not shortened: with 100 vertices, 20 to 50 gives 30, but 90 to 120 gives 0.
std::size_t ZCGSArrays::GetNumVertices() const {
    const std::size_t total = GetNumVerticesTotal();
    if (m_RangeEnd <= m_RangeFirst) return total;
    return total < m_RangeEnd ? 0 : std::size_t(m_RangeEnd - m_RangeFirst);
}

std::size_t ZCGSArrays::GetSingleVerticeSizeInBytes() const {
    if (m_VerticesType == eShortVerticesType) return m_Dimensions == k3D ? sizeof(ZCPoint3D<short>) : sizeof(ZCPoint2D<short>);
    if (m_VerticesType == eFloatVerticesType) return m_Dimensions == k3D ? sizeof(ZCPoint3D<float>) : sizeof(ZCPoint2D<float>);
    return 0;
}

std::size_t ZCGSArrays::GetNumColors() const { return m_ColorsType == kRGB ? m_Colors3ub.Count() : m_Colors4ub.Count(); }

// With nothing noted yet, all kinds are accepted; afterwards both type and dimensions must match.
bool ZCGSArrays::CheckVerticesAndDimensionsConsistancy(std::int32_t verticesType, std::int32_t dimensions) const {
    if (m_VerticesType == eNoVerticesType && m_Dimensions == 0) return true;
    return verticesType == m_VerticesType && dimensions == m_Dimensions;
}

const char* ZCGSArrays::VerticesTypeToString(std::int32_t verticesType) {
    switch (verticesType) {
    case eNoVerticesType: return "No vertices type set";
    case eShortVerticesType: return "eShortVerticesType";
    case eFloatVerticesType: return "eFloatVerticesType";
    default: return "Unknown vertices type";
    }
}

// Defines the drawing methods, which differ only in the method tag stored in the record.
#define QR_GS_ARRAYS_METHOD(Operation, Method)                                                                         \
    int ZCGSArrays::Operation(ZCGraphicStreamBinaryWriter& w, const SGSScale& scale, const SGSSize& size) {            \
        return GetDrawInstructionsArrays(w, Tag::kDrawVertices, Method, scale, size);                                  \
    }
QR_GS_ARRAYS_METHOD(GetDrawInstructionsPolygon, Tag::kPolygon)
QR_GS_ARRAYS_METHOD(GetDrawInstructionsLineStrip, Tag::kLineStrip)
QR_GS_ARRAYS_METHOD(GetDrawInstructionsTriangleStrip, Tag::kTriangleStrip)
QR_GS_ARRAYS_METHOD(GetDrawInstructionsTriangleFan, Tag::kTriangleFan)
QR_GS_ARRAYS_METHOD(GetDrawInstructionsStraightLines, Tag::kStraightLines)
QR_GS_ARRAYS_METHOD(GetDrawInstructionsPoints, Tag::kPoints)
QR_GS_ARRAYS_METHOD(GetDrawInstructionsPointSquares, Tag::kSquarePoints)
#undef QR_GS_ARRAYS_METHOD

int ZCGSArrays::GetDrawInstructionsForClipLine(ZCGraphicStreamBinaryWriter& w, const SGSScale& scale, const SGSSize& size,
                                               SGSGraphicStreamCommandAsType method) {
    // Takes the same path as drawing, segments and colours included; only the record tag differs.
    return GetDrawInstructionsArrays(w, Tag::kClipVertices, method, scale, size);
}

std::uint32_t ZCGSArrays::LineFlags() const {
    std::uint32_t flags = 0;
    if (!m_Antialias) flags |= LineFlag::kNoAntialias;
    // Tells the reader to expect colour data; GiveColorsToGS writes it ahead of each vertex
    // record.
    if (GetNumColors() != 0) flags |= LineFlag::kColorsInData;
    if (m_XORMode) flags |= LineFlag::kDrawInXORMode;
    return flags;
}

// Writes nothing and returns eNoErr when there are no vertices to draw, which includes a range
// past the end. If a later segment fails, the records of the earlier ones have already been given
// to `w`.
int ZCGSArrays::GetDrawInstructionsArrays(ZCGraphicStreamBinaryWriter& w, SGSGraphicStreamCommandAsType recordCode,
                                          SGSGraphicStreamCommandAsType methodCode, const SGSScale& scale,
                                          const SGSSize& size) {
    const bool ranged = m_RangeEnd > m_RangeFirst;
    const std::uint64_t first = ranged ? m_RangeFirst : 0; // without a range, from the first vertex
    const std::uint64_t count = GetNumVertices();
    SGSDrawVertices record{};
    record.header = {recordCode, std::int32_t(sizeof(SGSDrawVertices))};
    record.method = methodCode;
    record.stroke_width = m_StrokeWidth;
    record.stroke_pattern = m_StrokePattern;
    record.flags = LineFlags();
    record.draw_color = ZCRGBAColorToSGSRGBAColor(m_DrawColor);
    record.logical_size = size;
    record.scale = scale;
    // Consecutive segments share one vertex, so a line strip stays joined across the cut. If the
    // limit were 100, 250 vertices would go out as 0 to 100, 99 to 199 and 198 to 250, ends
    // excluded. The limit must be at least 2: with 1, the step back would cancel all progress and
    // the loop would not end.
    for (std::uint64_t done = 0; done < count;) {
        const std::uint64_t n = std::min<std::uint64_t>(count - done, kMaxChunkVertices);
        SetSegment(first + done, first + done + n);
        // Data goes first, since a vertex record carries no elements and draws with the data
        // written before it.
        if (const int code = GiveVerticesToGS(w); code != eNoErr) return code;
        if (const int code = GiveColorsToGS(w, n); code != eNoErr) return code;
        w.DrawVertices(record);
        done += n;
        if (done < count) --done; // the next chunk starts with this one's last vertex
    }
    return eNoErr;
}

// Views the points as a flat run of `Scalar`, so `Point` must hold exactly its coordinates with no
// padding. Segment 20 to 50 of 2D points starts at point 20 and writes 30 x 2 = 60 scalars.
template <typename Point, typename Scalar>
int ZCGSArrays::WriteVertices(ZCGraphicStreamBinaryWriter& w, const GSElementArray<Point>& points) {
    const Point* data = points.Data();
    // A reversed segment becomes an empty one; otherwise the unsigned subtraction below would wrap
    // to a huge count.
    const std::uint64_t end = std::max(m_SegmentEnd, m_SegmentFirst);
    if (!data || end > points.Count()) return eGMNoVertices;
    const SGSGraphicStreamCommandAsType purpose = m_Dimensions == k3D ? Tag::kPoint3D : Tag::kPoint2D;
    w.Data(reinterpret_cast<const Scalar*>(data + m_SegmentFirst), (end - m_SegmentFirst) * std::uint64_t(m_Dimensions), purpose);
    return eNoErr;
}

int ZCGSArrays::GiveVerticesToGS(ZCGraphicStreamBinaryWriter& w) {
    if (m_VerticesType == eShortVerticesType && m_Dimensions == k2D) return WriteVertices<ZCPoint2D<short>, short>(w, m_Points2Ds);
    if (m_VerticesType == eShortVerticesType && m_Dimensions == k3D) return WriteVertices<ZCPoint3D<short>, short>(w, m_Points3Ds);
    if (m_VerticesType == eFloatVerticesType && m_Dimensions == k2D) return WriteVertices<ZCPoint2D<float>, float>(w, m_Points2Df);
    if (m_VerticesType == eFloatVerticesType && m_Dimensions == k3D) return WriteVertices<ZCPoint3D<float>, float>(w, m_Points3Df);
    return eGMNoVertices;
}

// Having no colours is not an error, but having too few is. Colours are indexed from the first
// vertex of the array, not of the range, so drawing vertices 20 to 50 needs at least 50 colours.
int ZCGSArrays::GiveColorsToGS(ZCGraphicStreamBinaryWriter& w, std::size_t n) {
    if (n == 0 || (m_ColorsType != kRGB && m_ColorsType != kRGBA)) return eNoErr;
    const auto* colors = static_cast<const std::uint8_t*>(GetColorPtr());
    if (!colors || GetNumColors() < m_SegmentFirst + n) return eGMNoColors;
    // The type constant doubles as the bytes per colour, for the offset as well as the length, so
    // its value must match the colour's layout.
    const std::size_t channels = std::size_t(m_ColorsType);
    w.Data(colors + m_SegmentFirst * channels, n * channels, m_ColorsType == kRGB ? Tag::kRGBColor : Tag::kRGBAColor);
    return eNoErr;
}

// Builds a triangle fan of the centre and slices + 1 rim points, the last rim point closing the
// sweep. With 4 slices, start 0 and sweep 360, the rim runs top, right, bottom, left and top
// again, 6 points in all.
void ZCGSArrays::GetDrawInstructionsOval(ZCGraphicStreamBinaryWriter& w, const ZURect<short>& rect, unsigned slices,
                                         float startDegrees, float sweepDegrees) {
    // Returns before the division by `slices` and before the arrays are cleared, so their contents
    // survive.
    if (slices == 0) return;
    const short rx = short(short(rect.right - rect.left) / 2);
    const short ry = short(short(rect.bottom - rect.top) / 2);
    const double step = sweepDegrees * 2 * std::numbers::pi / kDegreesPerTurn / slices;
    // Angle 0 of the cosine points right; the quarter turn taken off puts 0 degrees at the top. As
    // y grows downwards, larger angles go clockwise.
    double angle = startDegrees * 2 * std::numbers::pi / kDegreesPerTurn - std::numbers::pi / 2;
    ClearArrays();
    m_Points2Df.Reserve(std::size_t(slices) + 2);
    AddPoint_2Df(0, 0);
    for (unsigned i = 0; i <= slices; ++i, angle += step)
        AddPoint_2Df(float(std::cos(angle) * rx), float(std::sin(angle) * ry));
    // The points lie around 0, 0, so a frame placed at the centre moves them into position. For
    // left 10, right 110, top 20, bottom 60, the radii are 50 and 20 and the centre is 60, 40; the
    // top point 0, -20 then falls on 60, 20.
    const int cx = rect.left + rx;
    const int cy = rect.top + ry;
    // ZURect takes top, left, bottom, right, hence y before x. The frame object must exist before
    // the drawing call and live until after it.
    ZCStGSFrameStructWriter frame(w, ZURect<int>{cy, cx, cy, cx});
    GetDrawInstructionsArrays(w, Tag::kDrawVertices, Tag::kTriangleFan, {1, 1, 1}, {0, 0});
}

} // namespace qrQuarviV12_6_0_140::qrGS
