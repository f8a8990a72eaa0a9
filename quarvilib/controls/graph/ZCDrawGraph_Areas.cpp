/*
 * Turns stored points, colours and a drawable rectangle into graphic stream commands for filled
 * shapes, and reads and writes the settings of those shapes as XML. A description fills the
 * members first; drawing then takes the current members and rectangle, so a changed rectangle
 * takes effect at the next draw. Filled strips and polygons are gathered in the arrays object from
 * GetArrays, which has to be started before points are added. Lines go out in two steps, the
 * points with writer.Data and then their style with WriteVertices, which is handed no points
 * itself. Where a shape has both, the fill is written before the lines so that the lines lie on
 * top.
 */
#include "quarvilib/controls/graph/ZCDrawGraph_Areas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "quarvilib/controls/graph/DrawClassSupport.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"

namespace qrQuarviV12_6_0_140 {

using namespace DrawClass;

namespace {
constexpr const char* kNoAntialiasing = "NoAntialiasing";
constexpr const char* kOutlineColor = "OutlineColor";
constexpr const char* kOutlineThickness = "OutlineThickness";
constexpr const char* kDataSize = "DataSize";
constexpr const char* kXScale = "XScale";
constexpr const char* kYScale = "YScale";
constexpr const char* kBorderLineThickness = "BorderLineThickness";
constexpr const char* kColors = "Colors";
constexpr const char* kIndex = "Index";
constexpr const char* kImage = "Image";
constexpr const char* kFillColor = "FillColor";

/** The colour elements of one set, in the order they are written. */
constexpr std::pair<const char*, ZCRGBAColor ZCDrawGraph_GradientPipe::GraphColors::*> kSetColors[] = {
    {"BorderLineColorTop", &ZCDrawGraph_GradientPipe::GraphColors::borderLineColorTop},
    {"BorderLineColorBottom", &ZCDrawGraph_GradientPipe::GraphColors::borderLineColorBottom},
    {"FillColorTop", &ZCDrawGraph_GradientPipe::GraphColors::fillColorTop},
    {"FillColorBottom", &ZCDrawGraph_GradientPipe::GraphColors::fillColorBottom},
};

/** True when the child names one colour of the set; reads it. */
bool ReadSetColor(const XML::CXMLElement* child, ZCDrawGraph_GradientPipe::GraphColors& set) {
    // Walks the table that WriteToXML also uses, so a colour added to kSetColors is read and
    // written without further code. An unknown name leaves the set untouched.
    for (const auto& [name, member] : kSetColors) {
        if (child->GetName() == name) {
            XML::ReadFromXML_ZCRGBAColor(child, set.*member);
            return true;
        }
    }
    return false;
}

// Moves the rectangle to the origin and keeps its size; the third value is the height and the
// fourth the width. Top 10, left 20, bottom 110, right 320 gives {0, 0, 100, 300}.
ZURect<int> FrameOfSize(const ZURect<short>& r) { return {0, 0, short(r.bottom - r.top), short(r.right - r.left)}; }
} // namespace

// Polygon.

int ZCDrawGraph_Polygon::ReadFromXML(const XML::CXMLElement* element) {
    if (!element) return eMemNullPointer;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        if (name == kOutlineColor)
            XML::ReadFromXML_ZCRGBAColor(child, m_OutlineColor);
        else if (name == kOutlineThickness)
            m_OutlineThickness = ReadFloat(child);
        else if (name == kNoAntialiasing)
            m_NoAntialiasing = true;
    }
    // The base class gets the same element afterwards and supplies the result code; the children
    // read above cannot make the call fail by themselves.
    return ZCGraphData::ReadFromXML(element);
}

XML::CXMLElement* ZCDrawGraph_Polygon::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    AppendColor(element, kOutlineColor, m_OutlineColor);
    AppendFixed(element, kOutlineThickness, m_OutlineThickness);
    // The flag is stored by the mere presence of its element, which is how ReadFromXML takes it,
    // so nothing is written when it is off.
    if (m_NoAntialiasing) AppendFlag(element, kNoAntialiasing);
    return ZCGraphData::WriteToXML(element);
}

// Keeps the coloured vertices and the outline of the base array in step. Each array is checked on
// its own because their sizes can differ, and neither is ever shortened. Index 5 on empty arrays
// makes both six long, with vertices 0 to 4 in the default opaque black. The index is widened
// before 1 is added, so that with a 64-bit size_t the highest 32-bit index does not wrap to 0.
void ZCDrawGraph_Polygon::SetPoint(std::uint32_t index, const sPointDescription& point) {
    if (m_Vertices.size() <= index) m_Vertices.resize(std::size_t(index) + 1);
    auto& outline = GetElements();
    if (outline.size() <= index) outline.resize(std::size_t(index) + 1);
    m_Vertices[index] = point;
    outline[index] = point.point;
}

int ZCDrawGraph_Polygon::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    const qrGS::SGSScale scale = LogicalScale(GetDrawableRect());
    qrGS::ZCGSArrays& arrays = GetArrays();
    arrays.Start();
    arrays.m_Antialias = false;
    // The fill uses the points in m_Vertices, while the line below uses those of the base array; a
    // point changed in only one of them moves only the fill or only the outline.
    for (const sPointDescription& vertex : m_Vertices) arrays.AddPoint_2Ds(vertex.point).AddColor_4ub(vertex.color, 1);
    arrays.GetDrawInstructionsPolygon(writer, scale, kLogicalSize);
    const auto& outline = GetElements();
    writer.Data(outline.data(), outline.size(), qrGS::Tag::kPoint2D);
    WriteVertices(writer, qrGS::Tag::kLineStrip, m_OutlineThickness, kSolidPattern, LineFlags(m_NoAntialiasing, false),
                  m_OutlineColor, scale);
    return eNoErr;
}

// Gradient pipe.

ZCDrawGraph_GradientPipe::ZCDrawGraph_GradientPipe(const ZCDrawGraph_GradientPipe& other)
    : ZCGraphDataBase(other), m_BottomLine(other.m_BottomLine), m_TopLine(other.m_TopLine), m_XScale(other.m_XScale),
      m_YScale(other.m_YScale), m_NoAntialiasing(other.m_NoAntialiasing),
      m_BorderLineThickness(other.m_BorderLineThickness), m_ColorSets(other.m_ColorSets) {}

// Colour elements that stand directly under the element go into set 0, because m_ColorIndex is
// reset before the loop; those inside a Colors element go into the set it names. An error does not
// stop the loop: the remaining children are still read and the last error is returned.
int ZCDrawGraph_GradientPipe::ReadFromXML(const XML::CXMLElement* element) {
    if (!element) return eMemNullPointer;
    if (m_ColorSets.empty()) m_ColorSets.emplace_back();
    // Set 0 survives with the colours it had, so a colour the description leaves out keeps its
    // earlier value.
    m_ColorSets.resize(1);
    m_ColorIndex = 0;
    int code = eNoErr;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        if (name == kNoAntialiasing) {
            m_NoAntialiasing = true;
        } else if (name == kDataSize) {
            const long n = ReadInteger(child);
            // The sign is tested before the conversion to an unsigned type, where -1 would turn
            // into a huge size. A refused size empties both lines instead of keeping the old
            // points.
            if (n < 0 || std::size_t(n) > kMaxDescribedSize) {
                ResizeGraph(0);
                code = eOutOfRangeNumber;
            } else if (const int resized = ResizeGraph(unsigned(n)); resized != eNoErr) {
                code = resized;
            }
        } else if (name == kXScale) {
            // Text that is not a number gives 0 from strtod, and a scale of 0 makes
            // GetDrawInstructions derive it from the drawable rectangle.
            m_XScale = std::strtod(child->GetText().c_str(), nullptr);
        } else if (name == kYScale) {
            m_YScale = std::strtod(child->GetText().c_str(), nullptr);
        } else if (name == kBorderLineThickness) {
            m_BorderLineThickness = ReadFloat(child);
        } else if (name == kColors) {
            readColors(child);
        } else {
            // Names that are not colours of a set end up here too and are skipped, since the
            // result is not used.
            ReadSetColor(child, m_ColorSets[m_ColorIndex]);
        }
    }
    return code;
}

void ZCDrawGraph_GradientPipe::readColors(const XML::CXMLElement* element) {
    int index = 0;
    // A negative index or one past the cap would grow the sets without bound: it is ignored.
    if (!element->GetAttrib(kIndex, index) || index < 0 || std::size_t(index) >= kMaxColorSets) return;
    // Sets that are skipped over are created in opaque black: Index 3 after a single set gives
    // four sets, with 1 and 2 at their defaults. A later element with the same index overwrites
    // just the colours it names.
    if (m_ColorSets.size() <= std::size_t(index)) m_ColorSets.resize(std::size_t(index) + 1);
    for (const XML::CXMLElement* child : element->GetSubElements()) ReadSetColor(child, m_ColorSets[index]);
}

XML::CXMLElement* ZCDrawGraph_GradientPipe::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    Append(element, new XML::CXMLElement(kDataSize, unsigned(m_TopLine.size()), nullptr));
    AppendFixed(element, kBorderLineThickness, m_BorderLineThickness);
    if (m_NoAntialiasing) AppendFlag(element, kNoAntialiasing);
    // Set i is written with Index i, and readColors puts it back in the same place. Set 0 is
    // written this way as well, not as loose colour elements.
    for (std::size_t i = 0; i < m_ColorSets.size(); ++i) {
        XML::CXMLElement* colors = Append(element, new XML::CXMLElement(kColors, ""));
        colors->SetAttrib(kIndex, int(i));
        for (const auto& [name, member] : kSetColors) AppendColor(colors, name, m_ColorSets[i].*member);
    }
    return element;
}

// Both lines have to get the same length. Should the second resize fail, the top line already has
// its new size; GetGraphSize takes the smaller of the two, so the fill loop still stays inside
// both.
int ZCDrawGraph_GradientPipe::ResizeGraph(unsigned n) {
    return CatchErrorCodes([&] {
        m_TopLine.resize(n);
        m_BottomLine.resize(n);
        return int(eNoErr);
    });
}

// Answers the v of the first top line point whose h is not below x, without interpolating. The
// binary search needs the top line in ascending h. With points at h 0, 500 and 1000, x = 300 gives
// the v of the point at 500; x = 1001 or an empty line gives 500, the middle of the range.
double ZCDrawGraph_GradientPipe::GetAmpOfFreq(double x) const {
    constexpr double kMiddleOfRange = 500.0;
    const auto found = std::lower_bound(m_TopLine.begin(), m_TopLine.end(), x,
                                        [](const ZCPoint2D<short>& point, double at) { return double(point.h) < at; });
    return found == m_TopLine.end() ? kMiddleOfRange : double(found->v);
}

int ZCDrawGraph_GradientPipe::GetGraphDataAsGraphicStream(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    // The lock is held until both lines are written, so that they belong to the same state.
    ParamLockScope guard(*this);
    for (const auto* line : {&m_TopLine, &m_BottomLine})
        writer.DataHere(reinterpret_cast<const short*>(line->data()), 2 * line->size(), qrGS::Tag::kPoint2D);
    return eNoErr;
}

void ZCDrawGraph_GradientPipe::SetColorIndex(std::uint32_t index) {
    // An index without a set is ignored and the current set stays in force.
    if (index < m_ColorSets.size()) m_ColorIndex = index;
}

void ZCDrawGraph_GradientPipe::SetColorForIndex(std::uint32_t index, const ZCRGBAColor& borderTop,
                                                const ZCRGBAColor& borderBottom, const ZCRGBAColor& fillTop,
                                                const ZCRGBAColor& fillBottom) {
    // The order of the braces follows the members of GraphColors, so the two must be changed
    // together. Unlike a Colors element, this call does not add sets.
    if (index < m_ColorSets.size()) m_ColorSets[index] = {borderTop, borderBottom, fillTop, fillBottom};
}

int ZCDrawGraph_GradientPipe::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    // A newly constructed pipe has no colour sets while its index is 0; this check keeps the
    // access below in range.
    if (m_ColorIndex >= m_ColorSets.size()) return eNoErr;
    const GraphColors& c = m_ColorSets[m_ColorIndex];
    const ZURect<short>& r = GetDrawableRect();
    const float h = float(m_XScale != 0 ? m_XScale : (r.right - r.left) * 0.001);
    // Top minus bottom is negative for a rectangle whose y grows downwards, so larger values are
    // drawn higher. For a height of 200 the factor is -0.2, and a value of 1000 spans 200 units
    // upwards.
    const float v = float(m_YScale != 0 ? m_YScale : (r.top - r.bottom) * 0.001);
    const qrGS::SGSScale scale{h, v, 1.0f};
    const std::size_t n = GetGraphSize();
    qrGS::ZCGSArrays& arrays = GetArrays();
    arrays.Start();
    arrays.m_Antialias = false;
    // Top and bottom points alternate, as a triangle strip needs: three pairs T0 B0 T1 B1 T2 B2
    // make four triangles that fill the band. The different colours at the two edges give the
    // shading between them.
    for (std::size_t i = 0; i < n; ++i) {
        arrays.AddPoint_2Ds(m_TopLine[i]).AddColor_4ub(c.fillColorTop, 1);
        arrays.AddPoint_2Ds(m_BottomLine[i]).AddColor_4ub(c.fillColorBottom, 1);
    }
    arrays.GetDrawInstructionsTriangleStrip(writer, scale, kLogicalSize);
    // A thickness of 0 leaves the fill without borders.
    if (m_BorderLineThickness == 0) return eNoErr;
    drawBorder(writer, m_TopLine, c.borderLineColorTop, scale);
    drawBorder(writer, m_BottomLine, c.borderLineColorBottom, scale);
    return eNoErr;
}

void ZCDrawGraph_GradientPipe::drawBorder(qrGS::ZCGraphicStreamBinaryWriter& writer,
                                          const std::vector<ZCPoint2D<short>>& line, const ZCRGBAColor& color,
                                          const qrGS::SGSScale& scale) {
    // The whole line is written here, while the fill stops at the shorter of the two lines.
    writer.Data(line.data(), line.size(), qrGS::Tag::kPoint2D);
    WriteVertices(writer, qrGS::Tag::kLineStrip, m_BorderLineThickness, kSolidPattern,
                  LineFlags(m_NoAntialiasing, false), color, scale);
}

// Clipped texture.

ZCDrawGraph_ClippedTexture::ZCDrawGraph_ClippedTexture(ZTResContainerType*& container)
    : ZCGraphData(container), m_Texture(container) {}

int ZCDrawGraph_ClippedTexture::ReadFromXML(const XML::CXMLElement* element) {
    if (!element) return eMemNullPointer;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (child->GetName() == kImage)
            m_Texture.ReadFromXML(child);
        else
            m_Style.Read(child, *this, false);
    }
    return ZCGraphData::ReadFromXML(element);
}

XML::CXMLElement* ZCDrawGraph_ClippedTexture::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    // An own resource ID of -1 counts as no picture, so no Image element is made for it.
    if (m_Texture.GetOwnResID() != -1) m_Texture.WriteToXML(Append(element, new XML::CXMLElement(kImage, "")));
    m_Style.Write(element, GetColor());
    return ZCGraphData::WriteToXML(element);
}

int ZCDrawGraph_ClippedTexture::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    const ZURect<short>& r = GetDrawableRect();
    const qrGS::SGSScale scale = LogicalScale(r);
    const auto& points = GetElements();
    {
        // The frame ends with this block, when the writer object is destroyed. The curve is
        // written after the closing brace so that the clip does not cut its stroke.
        qrGS::ZCStGSFrameStructWriter frame(writer, FrameOfSize(r));
        if (!points.empty()) {
            qrGS::ZCGSArrays& arrays = GetArrays();
            arrays.Start();
            arrays.m_Antialias = false;
            // One area height below the bottom edge, in logical units; an area without height
            // has no such line, and a non-finite value never reaches the 16-bit conversion.
            const double below = scale.v != 0 ? double(short(r.bottom - r.top)) / scale.v : 0.0;
            // The clamp has to come before the cast, since converting a double outside the range
            // of short is undefined. Height 200 with scale.v -0.2 gives -1000; with -0.001 it
            // gives -200000, which becomes -32768.
            const short bottom = short(std::clamp(std::trunc(below), double(std::numeric_limits<short>::min()),
                                                  double(std::numeric_limits<short>::max())));
            // Each curve point is paired with one straight below it, which makes a strip from the
            // curve down. Points (0, 300) and (500, 700) with bottom -1000 give (0, -1000), (0,
            // 300), (500, -1000), (500, 700).
            for (const ZCPoint2D<short>& p : points) arrays.AddPoint_2Ds(p.h, bottom).AddPoint_2Ds(p);
            arrays.GetDrawInstructionsForClipLine(writer, scale, kLogicalSize, qrGS::Tag::kTriangleStrip);
        }
        // The picture follows the clip because the clip is meant to apply to it. Without points no
        // clip is written and the picture is drawn in the whole frame.
        writer.DrawPNG(m_Texture.GetOwnResID(), TBitVector<unsigned int>());
    }
    writer.Data(points.data(), points.size(), qrGS::Tag::kPoint2D);
    WriteVertices(writer, qrGS::Tag::kLineStrip, m_Style.thickness, kSolidPattern,
                  LineFlags(m_Style.noAntialiasing, false), GetColor(), scale);
    return eNoErr;
}

// Colour rectangle.

ZCDrawGraph_ColorRect::ZCDrawGraph_ColorRect(const ZCDrawGraph_ColorRect& other)
    : ZCGraphDataBase(other), m_FillColor(other.m_FillColor) {}

int ZCDrawGraph_ColorRect::ReadFromXML(const XML::CXMLElement* element) {
    if (!element) return eMemNullPointer;
    // Without a FillColor element the present colour is kept, and the result is still eNoErr.
    if (const XML::CXMLElement* fill = element->SubElement(kFillColor)) XML::ReadFromXML_ZCRGBAColor(fill, m_FillColor);
    return eNoErr;
}

XML::CXMLElement* ZCDrawGraph_ColorRect::WriteToXML(XML::CXMLElement* element) const {
    if (element) AppendColor(element, kFillColor, m_FillColor);
    return element;
}

int ZCDrawGraph_ColorRect::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    const ZURect<short>& r = GetDrawableRect();
    // Recomputed at each draw, so GetDrawnRect answers an all-zero rectangle until the first draw
    // and the size of the last one after that.
    m_DrawnRect = {0, 0, short(r.bottom - r.top), short(r.right - r.left)};
    writer.DrawSolidRect(m_FillColor, m_DrawnRect);
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140
