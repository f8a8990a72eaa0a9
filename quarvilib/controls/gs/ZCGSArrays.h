#pragma once
// Vertices and per-vertex colours of a shape, written into the graphics stream as data records
// and a vertex record.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quarvilib/controls/gs/GSElementArray.h"
#include "quarvilib/controls/gs/GSGeometryTypes.h"
#include "quarvilib/controls/gs/GraphicStreamRecords.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140::qrGS {

class ZCGraphicStreamBinaryWriter;

/** The work area of a draw pass: Start, add points (and colours), set the attributes, then one
    GetDrawInstructions operation. The last point added decides the kind written (short or
    float, 2 or 3 dimensions), the last colour the colour kind. Arrays keep their capacity
    between passes, so a pass of the same size allocates nothing. Borrowed elements must stay
    alive until the write returns. Copies duplicate arrays and settings. */
class ZCGSArrays {
public:
    enum EVerticesType : std::int32_t { eNoVerticesType = 0, eShortVerticesType = 1, eFloatVerticesType = 2 };
    /** Vertices per vertex record; chunks share their boundary vertex. */
    static constexpr std::size_t kMaxChunkVertices = 0x7FFF;

    // Adding.

    ZCGSArrays& AddPoint_2Ds(const ZCPoint2D<short>& p);
    ZCGSArrays& AddPoint_2Ds(short x, short y) { return AddPoint_2Ds(ZCPoint2D<short>{x, y}); }
    ZCGSArrays& AddPoint_3Ds(const ZCPoint3D<short>& p);
    ZCGSArrays& AddPoint_3Ds(short x, short y, short z) { return AddPoint_3Ds(ZCPoint3D<short>{x, y, z}); }
    ZCGSArrays& AddPoint_2Df(const ZCPoint2D<float>& p);
    ZCGSArrays& AddPoint_2Df(float x, float y) { return AddPoint_2Df(ZCPoint2D<float>{x, y}); }
    ZCGSArrays& AddPoint_3Df(const ZCPoint3D<float>& p);
    ZCGSArrays& AddPoint_3Df(float x, float y, float z) { return AddPoint_3Df(ZCPoint3D<float>{x, y, z}); }
    /** With `borrow`, the kind's view becomes (points, n) and nothing is copied. */
    ZCGSArrays& AddPoints_2Ds(const ZCPoint2D<short>* points, std::size_t n, bool borrow);
    ZCGSArrays& AddPoints_3Ds(const ZCPoint3D<short>* points, std::size_t n, bool borrow);
    ZCGSArrays& AddPoints_2Df(const ZCPoint2D<float>* points, std::size_t n, bool borrow);
    ZCGSArrays& AddPoints_3Df(const ZCPoint3D<float>* points, std::size_t n, bool borrow);
    ZCGSArrays& AddPoints_2Ds(const std::vector<ZCPoint2D<short>>& points) { return AddPoints_2Ds(points.data(), points.size(), false); }
    ZCGSArrays& AddPoints_3Ds(const std::vector<ZCPoint3D<short>>& points) { return AddPoints_3Ds(points.data(), points.size(), false); }
    ZCGSArrays& AddPoints_2Df(const std::vector<ZCPoint2D<float>>& points) { return AddPoints_2Df(points.data(), points.size(), false); }
    ZCGSArrays& AddPoints_3Df(const std::vector<ZCPoint3D<float>>& points) { return AddPoints_3Df(points.data(), points.size(), false); }
    /** n copies of one colour. */
    ZCGSArrays& AddColor_3ub(const ZCRGBColor& c, std::size_t n);
    ZCGSArrays& AddColor_3ub(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::size_t n) { return AddColor_3ub(ZCRGBColor{r, g, b}, n); }
    ZCGSArrays& AddColor_4ub(const ZCRGBAColor& c, std::size_t n);
    ZCGSArrays& AddColor_4ub(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, std::size_t n) {
        return AddColor_4ub(ZCRGBAColor{r, g, b, a}, n);
    }
    ZCGSArrays& AddColors_3ub(const ZCRGBColor* colors, std::size_t n, bool borrow);
    ZCGSArrays& AddColors_4ub(const ZCRGBAColor* colors, std::size_t n, bool borrow);

    // Settings.

    void SetDrawColor(const ZCRGBAColor& c) { m_DrawColor = c; }
    void SetStrokeWidth(float width) { m_StrokeWidth = width; }
    void SetStrokePattern(std::uint16_t pattern) { m_StrokePattern = pattern; }
    /** Vertices [first, end) are written; in force only while end > first. */
    void SetRange(std::uint64_t first, std::uint64_t end) { m_RangeFirst = first, m_RangeEnd = end; }
    void SetSegment(std::uint64_t first, std::uint64_t end) { m_SegmentFirst = first, m_SegmentEnd = end; }
    /** Kinds, width and switches back to their defaults, arrays emptied (capacity kept), views,
        range and segment dropped; draw colour and pattern stay. */
    void ClearArrays();
    void Start() { ClearArrays(); }
    void ReportState() const {}

    // Queries.

    const void* GetVerticesPtr() const;
    const void* GetColorPtr() const;
    std::size_t GetNumVerticesTotal() const;
    /** What a write covers: the range's length (0 when the points end before it), else all. */
    std::size_t GetNumVertices() const;
    std::size_t GetSingleVerticeSizeInBytes() const;
    std::size_t GetVerticesSizeInBytes() const { return GetNumVertices() * GetSingleVerticeSizeInBytes(); }
    /** RGB colours when that kind is active, else RGBA colours. */
    std::size_t GetNumColors() const;
    std::size_t GetSingleColorSizeInBytes() const { return m_ColorsType == kRGB ? 3 : 4; }
    std::size_t GetColorsSizeInBytes() const { return GetNumColors() * GetSingleColorSizeInBytes(); }
    bool CheckVerticesAndDimensionsConsistancy(std::int32_t verticesType, std::int32_t dimensions) const;
    static const char* VerticesTypeToString(std::int32_t verticesType);

    // Writing: 0, eGMNoVertices or eGMNoColors.

    int GetDrawInstructionsPolygon(ZCGraphicStreamBinaryWriter& w, const SGSScale& scale, const SGSSize& size);
    int GetDrawInstructionsLineStrip(ZCGraphicStreamBinaryWriter& w, const SGSScale& scale, const SGSSize& size);
    int GetDrawInstructionsTriangleStrip(ZCGraphicStreamBinaryWriter& w, const SGSScale& scale, const SGSSize& size);
    int GetDrawInstructionsTriangleFan(ZCGraphicStreamBinaryWriter& w, const SGSScale& scale, const SGSSize& size);
    int GetDrawInstructionsStraightLines(ZCGraphicStreamBinaryWriter& w, const SGSScale& scale, const SGSSize& size);
    int GetDrawInstructionsPoints(ZCGraphicStreamBinaryWriter& w, const SGSScale& scale, const SGSSize& size);
    int GetDrawInstructionsPointSquares(ZCGraphicStreamBinaryWriter& w, const SGSScale& scale, const SGSSize& size);
    int GetDrawInstructionsForClipLine(ZCGraphicStreamBinaryWriter& w, const SGSScale& scale, const SGSSize& size,
                                       SGSGraphicStreamCommandAsType method);
    /** A fan from the centre over `slices` + 1 points of the arc (0 degrees at the top,
        clockwise), inside a frame at the centre; nothing for 0 slices. */
    void GetDrawInstructionsOval(ZCGraphicStreamBinaryWriter& w, const ZURect<short>& rect, unsigned slices,
                                 float startDegrees, float sweepDegrees);
    /** Writes the vertices in chunks, each its point record, colour record and vertex record. */
    int GetDrawInstructionsArrays(ZCGraphicStreamBinaryWriter& w, SGSGraphicStreamCommandAsType recordCode,
                                  SGSGraphicStreamCommandAsType methodCode, const SGSScale& scale, const SGSSize& size);
    /** The point record of the current segment. */
    int GiveVerticesToGS(ZCGraphicStreamBinaryWriter& w);
    /** The colour record of n colours from the segment's first. */
    int GiveColorsToGS(ZCGraphicStreamBinaryWriter& w, std::size_t n);

    bool m_Antialias = true;
    bool m_XORMode = false;

private:
    static constexpr std::int32_t kRGB = 3;
    static constexpr std::int32_t kRGBA = 4;

    void SetVertices(std::int32_t type, std::int32_t dimensions) { m_VerticesType = type, m_Dimensions = dimensions; }
    std::uint32_t LineFlags() const;
    template <typename Point, typename Scalar> int WriteVertices(ZCGraphicStreamBinaryWriter& w, const GSElementArray<Point>& points);

    GSElementArray<ZCPoint2D<short>> m_Points2Ds;
    GSElementArray<ZCPoint3D<short>> m_Points3Ds;
    GSElementArray<ZCPoint2D<float>> m_Points2Df;
    GSElementArray<ZCPoint3D<float>> m_Points3Df;
    GSElementArray<ZCRGBColor> m_Colors3ub;
    GSElementArray<ZCRGBAColor> m_Colors4ub;
    std::int32_t m_VerticesType = eNoVerticesType;
    std::int32_t m_ColorsType = 0;
    std::int32_t m_Dimensions = 0;
    std::uint64_t m_RangeFirst = 0, m_RangeEnd = 0;
    ZCRGBAColor m_DrawColor{};
    float m_StrokeWidth = 1.0f;
    std::uint16_t m_StrokePattern = 0xFFFF; // solid
    std::uint64_t m_SegmentFirst = 0, m_SegmentEnd = 0;
};

} // namespace qrQuarviV12_6_0_140::qrGS
