/*
 * Draws curves as line strips, from a plain strip and a closed curve around a centre to a
 * templated strip with sub-strips, an outer line and optional interpolation. Line settings come
 * from XML children, and each class then hands the same element to its base class, which is where
 * the points are held. Drawing sends the points with writer.Data and then strokes them with
 * WriteVertices, so the data has to be written first. The templated strip settles its colours,
 * sub-strip size and work buffer at the end of ReadFromXML, because these depend on the number of
 * points and on all the colours read.
 */
#include "quarvilib/controls/graph/ZCDrawGraph_LineStrip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "quarvilib/controls/graph/DrawClassSupport.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"

namespace qrQuarviV12_6_0_140 {

using namespace DrawClass;

namespace {
constexpr const char* kLineColor = "LineColor";
constexpr const char* kLineThickness = "LineThickness";
constexpr const char* kNoAntialiasing = "NoAntialiasing";
constexpr const char* kPattern = "Pattern";
constexpr const char* kXOR = "XOR";
constexpr const char* kBits = "Bits";
constexpr std::size_t kPatternDigits = 16;
constexpr std::size_t kMaxSubStrip = 0xFFFF;
} // namespace

// Takes 1 to 16 digits of 0 and 1, the first being the most significant. Shorter texts fill the
// low bits: "1100" gives 12, or 0x000C. For an empty, longer or otherwise malformed text it
// answers false and leaves bits as it was, so the caller can set a default beforehand. The text
// must not be null.
bool ParsePatternBits(const char* text, std::uint16_t& bits) {
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > kPatternDigits || std::strspn(text, "01") != length) return false;
    std::uint16_t value = 0;
    for (std::size_t i = 0; i < length; ++i) value = std::uint16_t((value << 1) | (text[i] == '1'));
    bits = value;
    return true;
}

// Shared line settings.

bool sLineStyle::Read(const XML::CXMLElement* child, ZCGraphDataBase& data, bool takesXOR) {
    // Handles one child and answers whether it was a line setting. The flags are only ever
    // switched on here, so reading a second description into the same object does not clear them.
    const auto& name = child->GetName();
    if (name == kLineColor) {
        // The colour belongs to the graph data, not to the style, so it is copied, changed and set
        // back as a whole.
        ZCRGBAColor color = data.GetColor();
        XML::ReadFromXML_ZCRGBAColor(child, color);
        data.SetGraphColor(color);
    } else if (name == kLineThickness) {
        thickness = ReadFloat(child);
    } else if (name == kNoAntialiasing) {
        noAntialiasing = true;
    } else if (name == kPattern) {
        pattern = true;
    } else if (takesXOR && name == kXOR) {
        xorMode = true;
    } else {
        return false;
    }
    return true;
}

// The colour is passed in because the style does not hold it. Flags that are off leave no element,
// as Read goes by presence alone.
void sLineStyle::Write(XML::CXMLElement* element, const ZCRGBAColor& lineColor) const {
    AppendColor(element, kLineColor, lineColor);
    AppendFixed(element, kLineThickness, thickness);
    if (noAntialiasing) AppendFlag(element, kNoAntialiasing);
    if (pattern) AppendFlag(element, kPattern);
    if (xorMode) AppendFlag(element, kXOR);
}

// Plain line strip.

int ZCDrawGraph_LineStrip::ReadFromXML(const XML::CXMLElement* element) {
    if (!element) return eMemNullPointer;
    // Each child is offered to the style, and what it does not know is skipped here; the base
    // class sees the whole element afterwards.
    for (const XML::CXMLElement* child : element->GetSubElements()) m_Style.Read(child, *this, true);
    return ZCGraphData::ReadFromXML(element);
}

XML::CXMLElement* ZCDrawGraph_LineStrip::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    m_Style.Write(element, GetColor());
    return ZCGraphData::WriteToXML(element);
}

int ZCDrawGraph_LineStrip::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    const auto& points = GetElements();
    writer.Data(points.data(), points.size(), qrGS::Tag::kPoint2D);
    WriteVertices(writer, qrGS::Tag::kLineStrip, m_Style.thickness, m_Style.pattern ? kDashedPattern : kSolidPattern,
                  LineFlags(m_Style.noAntialiasing, m_Style.xorMode), GetColor(), LogicalScale(GetDrawableRect()));
    return eNoErr;
}

// Surround scope.

int ZCDrawGraph_SurroundScope::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    const auto& points = GetElements();
    // All the directions are needed for the control points below, so with fewer points nothing is
    // drawn.
    if (points.size() < kDirections) return eNoErr;
    constexpr float kTwoPi = 6.2831855f;
    // The directions lie at 0, 30, 120, 240 and 330 degrees, in radians. They are unevenly spaced,
    // which is why each control point carries its own angle.
    constexpr float kAngles[kDirections] = {0.0f, 0.52359877f, 2.094395102f, 4.1887902f, 5.75958653f};
    const ZURect<short>& r = GetDrawableRect();
    // Scales a level of 1000 to half the height less a margin of 10 pixels at top and bottom. For
    // a height of 220 the factor is 0.1, so level 1000 gives a radius of 100.
    const float g = float(r.bottom - 20 - r.top) * 0.5f * 0.001f;
    const float cx = float(r.left + r.right) * 0.5f;
    const float cy = float(r.top + r.bottom) * 0.5f;
    float radius[kDirections];
    for (std::size_t i = 0; i < kDirections; ++i) radius[i] = g * float(points[i].h);
    // The ring is opened out into a row: the last direction is repeated one turn earlier, at -30
    // degrees, and the first two one turn later, at 360 and 390. Thus the spline has a neighbour
    // on both sides of each segment, and the curve passes smoothly through the top.
    const ZCPoint2D<float> control[] = {
        {radius[4], kAngles[4] - kTwoPi}, {radius[0], 0.0f},           {radius[1], kAngles[1]},
        {radius[2], kAngles[2]},          {radius[3], kAngles[3]},     {radius[4], kAngles[4]},
        {radius[0], kTwoPi},              {radius[1], kAngles[1] + kTwoPi},
    };
    // The window runs from control[k - 2] to control[k + 1], so k may go no higher than 6 with
    // these eight entries.
    constexpr std::size_t kLastWindowEnd = std::size(control) - 2;

    qrGS::ZCGSArrays& arrays = GetArrays();
    arrays.Start();
    arrays.m_XORMode = m_Style.xorMode;
    arrays.SetStrokePattern(kDashedPattern);
    arrays.SetDrawColor(GetColor());
    arrays.SetStrokeWidth(m_Style.thickness);
    arrays.m_Antialias = !m_Style.noAntialiasing;
    // The point at angle 0, straight above the centre; y grows downwards, so the radius is
    // subtracted. It is used as both first and last point, which closes the curve exactly in spite
    // of rounding in t.
    const auto top = [&] { return ZCPoint2D<short>{short(std::trunc(cx)), short(std::trunc(cy - radius[0]))}; };
    arrays.AddPoint_2Ds(top());
    if (m_StepCount >= 2) {
        // The loop leaves out angle 0 and the full turn, since top() supplies both. With 360 steps
        // it adds 359 points, one degree apart.
        const float step = float(6.283185307179586 / m_StepCount);
        float t = step;
        std::size_t k = 2;
        for (std::uint32_t i = 1; i < m_StepCount; ++i) {
            ZCPoint2D<float> offset{0.0f, 0.0f};
            // When both ends of the segment have a radius below one pixel, the point stays at the
            // centre. The spline would also take in the two outer neighbours and could bend away
            // from it.
            if (!(control[k - 1].h < 1.0f && control[k].h < 1.0f)) offset = CatmullCirclePoint(&control[k - 2], t);
            arrays.AddPoint_2Ds(short(std::trunc(offset.h + cx)), short(std::trunc(cy - offset.v)));
            t += step;
            // Moves on to the next segment once t has passed the end of the present one, by at
            // most one segment per step. With 360 steps, k goes from 2 to 3 as t passes 30
            // degrees.
            if (t > control[k].v && k < kLastWindowEnd) ++k;
        }
    }
    arrays.AddPoint_2Ds(top());
    // Scale 1 and origin 0 keep the points as they are, because they are already in pixels.
    arrays.GetDrawInstructionsLineStrip(writer, {1.0f, 1.0f, 1.0f}, {0, 0});
    return eNoErr;
}

// Templated line strip.

namespace {
constexpr const char* kFGLineColor = "FGLineColor";
constexpr const char* kBGLineColor = "BGLineColor";
constexpr const char* kOuterLineThickness = "OuterLineThickness";
constexpr const char* kOuterFGLineColor = "OuterFGLineColor";
constexpr const char* kOuterBGLineColor = "OuterBGLineColor";
constexpr const char* kSubStripSize = "SubStripSize";
constexpr const char* kInterpolation = "Interpolation";
constexpr const char* kTypeAttribute = "Type";
constexpr const char* kNumPoints = "NumPoints";
constexpr const char* kAdaptToResolution = "AdaptToResolution";
constexpr double kDesignWidth = 1000.0;
} // namespace

template <typename Point> int TZCDrawGraph_LineStrip<Point>::ReadFromXML(const XML::CXMLElement* element) {
    if (!element) return eMemNullPointer;
    // Opaque black stands for a colour that was not given throughout this class. Resetting it
    // first keeps an earlier line colour from being taken for one in this description.
    this->SetGraphColor(kOpaqueBlack);
    const std::pair<const char*, ZCRGBAColor*> colors[] = {
        {kFGLineColor, &m_LineColor},
        {kBGLineColor, &m_BGLineColor},
        {kOuterFGLineColor, &m_OuterLineColor},
        {kOuterBGLineColor, &m_OuterBGLineColor},
    };
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        for (const auto& [colorName, color] : colors)
            if (name == colorName) XML::ReadFromXML_ZCRGBAColor(child, *color);
        if (name == kLineColor) {
            ZCRGBAColor color = this->GetColor();
            XML::ReadFromXML_ZCRGBAColor(child, color);
            this->SetGraphColor(color);
        } else if (name == kLineThickness) {
            m_LineThickness = ReadFloat(child);
        } else if (name == kOuterLineThickness) {
            m_OuterLineThickness = ReadFloat(child);
        } else if (name == kNoAntialiasing) {
            m_NoAntialiasing = true;
        } else if (name == kXOR) {
            m_XOR = true;
        } else if (name == kPattern) {
            m_Pattern = true;
            // The dashed pattern is the default for a Pattern element without usable Bits, as
            // ParsePatternBits changes the value only when it succeeds.
            m_PatternBits = kDashedPattern;
            std::string bits;
            if (child->GetAttrib(kBits, bits)) ParsePatternBits(bits.c_str(), m_PatternBits);
        } else if (name == kSubStripSize) {
            m_SubStripSize = short(ReadInteger(child));
        } else if (name == kInterpolation && kInterpolates) {
            ReadFromXML_Interpolation(child, m_Interpolation);
        }
    }
    // The checks below need the number of points, so the base class has to read its part first.
    const int code = Base::ReadFromXML(element);
    const std::size_t n = this->GetGraphSize();
    // A sub-strip longer than the array is the same as the whole array: size 50 with 20 points is
    // replaced by kWholeArray. Read as unsigned, a negative size becomes a large one and is caught
    // as well.
    if (m_SubStripSize != kWholeArray && std::size_t(std::uint16_t(m_SubStripSize)) > std::uint16_t(n))
        m_SubStripSize = kWholeArray;
    // There must be room for at least as many points as the source has. With 101 interpolated and
    // 200 source points the result is 200, or 301 when adapting to the resolution. The sum is made
    // in 64 bits so that it cannot overflow before the limit is applied.
    const std::int64_t wanted = m_Interpolation.adaptToResolution
                                    ? std::int64_t(m_Interpolation.numberOfPoints) + std::int64_t(n)
                                    : std::max<std::int64_t>(m_Interpolation.numberOfPoints, std::int64_t(n));
    m_Interpolation.numberOfPoints = std::int32_t(std::min<std::int64_t>(wanted, ZCGraphDataBase::kMaxDescribedSize));
    // The buffer is sized here, once, and GetDrawInstructionsSubStrip writes into it without
    // growing it.
    if (m_Interpolation.type != eInterpolationOff)
        m_InterpolatedPoints.assign(std::size_t(std::max(m_Interpolation.numberOfPoints, 0)), ZCPoint2D<float>{});
    // LineColor serves as the foreground colour when FGLineColor is missing or black. A
    // description with only a red LineColor ends with a red m_LineColor and the graph colour back
    // at black. If both line colours are still black, the colour is left to be set at run time.
    if (m_LineColor == kOpaqueBlack) m_LineColor = this->GetColor();
    m_OuterLine = !(m_OuterLineColor == kOpaqueBlack) || !(m_OuterBGLineColor == kOpaqueBlack);
    if (!(m_LineColor == kOpaqueBlack) || !(m_BGLineColor == kOpaqueBlack))
        this->SetGraphColor(kOpaqueBlack);
    else
        m_IsRuntimeLineColor = true;
    return code;
}

template <typename Point>
void TZCDrawGraph_LineStrip<Point>::ReadFromXML_Interpolation(const XML::CXMLElement* element,
                                                              sInterpolation& interpolation) {
    // An Interpolation element alone switches interpolation on; this type stays when the Type
    // attribute is missing or not in the table.
    interpolation.type = eInterpolationSpline2;
    sInterpolation::Name typeName;
    if (element->GetAttrib(kTypeAttribute, typeName)) {
        const auto found = interpolation.namesToTypes.find(typeName);
        if (found != interpolation.namesToTypes.end()) interpolation.type = found->second;
    }
    int numPoints = 0;
    // A negative or huge count would size the work buffer without bound: it is ignored.
    if (element->GetAttrib(kNumPoints, numPoints) && numPoints >= 0 &&
        unsigned(numPoints) <= ZCGraphDataBase::kMaxDescribedSize)
        interpolation.numberOfPoints = numPoints;
    interpolation.adaptToResolution = element->AttribExists(kAdaptToResolution);
    // The check prevents a division by zero. A count of 100 gives a step of 10 and then 101
    // points, since both x = 0 and x = 1000 are included. If NumPoints was missing or refused, the
    // count already held is used.
    if (interpolation.numberOfPoints != 0) {
        interpolation.step = float(kDesignWidth / interpolation.numberOfPoints);
        interpolation.numberOfPoints = std::int32_t(std::ceil(kDesignWidth / interpolation.step) + 1.0);
    }
}

template <typename Point>
void TZCDrawGraph_LineStrip<Point>::WriteToXML_Interpolation(XML::CXMLElement* element,
                                                             const sInterpolation& interpolation) const {
    const auto name = interpolation.typesToNames.find(interpolation.type);
    if (name != interpolation.typesToNames.end()) element->SetAttrib(kTypeAttribute, name->second.c_str());
    element->SetAttrib(kNumPoints, int(interpolation.numberOfPoints));
    // Reading only tests whether this attribute exists and does not look at its value, so it must
    // be left out when the setting is off.
    if (interpolation.adaptToResolution) element->SetAttrib(kAdaptToResolution, "True");
}

template <typename Point> XML::CXMLElement* TZCDrawGraph_LineStrip<Point>::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    AppendColorIfSet(element, kLineColor, this->GetColor());
    AppendColorIfSet(element, kFGLineColor, m_LineColor);
    AppendColorIfSet(element, kBGLineColor, m_BGLineColor);
    AppendColorIfSet(element, kOuterFGLineColor, m_OuterLineColor);
    AppendColorIfSet(element, kOuterBGLineColor, m_OuterBGLineColor);
    AppendFixed(element, kLineThickness, m_LineThickness);
    if (m_OuterLine) AppendFixed(element, kOuterLineThickness, m_OuterLineThickness);
    if (m_NoAntialiasing) AppendFlag(element, kNoAntialiasing);
    if (m_Pattern) {
        XML::CXMLElement* pattern = Append(element, new XML::CXMLElement(kPattern, ""));
        // Bits are written only when they differ from the dashed default that reading assumes
        // without them.
        if (m_PatternBits != kDashedPattern) {
            char bits[kPatternDigits + 1] = {};
            // Bit 15 comes first, matching ParsePatternBits: 0x000C is written as
            // 0000000000001100. The extra zeroed character ends the string.
            for (std::size_t i = 0; i < kPatternDigits; ++i) bits[i] = (m_PatternBits >> (15 - i)) & 1 ? '1' : '0';
            pattern->SetAttrib(kBits, bits);
        }
    }
    if (m_XOR) AppendFlag(element, kXOR);
    if (kInterpolates && m_Interpolation.type != eInterpolationOff)
        WriteToXML_Interpolation(Append(element, new XML::CXMLElement(kInterpolation, "")), m_Interpolation);
    if (m_SubStripSize != kWholeArray)
        Append(element, new XML::CXMLElement(kSubStripSize, int(m_SubStripSize), nullptr));
    return Base::WriteToXML(element);
}

template <typename Point> std::size_t TZCDrawGraph_LineStrip<Point>::SubStripLength(std::size_t n) const {
    // 0, negative sizes and arrays beyond 16-bit counts are drawn whole: sub-strips of 0 never advance.
    if (m_SubStripSize <= 0 || n > kMaxSubStrip) return n;
    return std::size_t(m_SubStripSize);
}

template <typename Point> int TZCDrawGraph_LineStrip<Point>::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    const std::size_t n = this->GetGraphSize();
    // Needed for more than speed: with no points the sub-strip length could be 0, and the loop
    // below would not advance.
    if (n == 0) return eNoErr;
    const std::size_t s = SubStripLength(n);
    std::size_t first = 0;
    // Draws full sub-strips, then the rest. Ten points with length 4 give strips at 0 and 4 and a
    // last one of two points at 8. If the array has become shorter than one sub-strip, the loop is
    // skipped and all the points go out as the rest.
    for (; first + s <= n; first += s) GetDrawInstructionsSubStrip(writer, first, s);
    if (first < n) GetDrawInstructionsSubStrip(writer, first, n - first);
    return eNoErr;
}

template <typename Point>
int TZCDrawGraph_LineStrip<Point>::GetDrawInstructionsSubStrip(qrGS::ZCGraphicStreamBinaryWriter& writer,
                                                               std::size_t first, std::size_t count) {
    const Point* points = this->GetElements().data() + first;
    // CalcPointsForSpline takes float points only, so this branch has to be dropped at compile
    // time for ZCPoint2D<short>; an ordinary if would not compile.
    if constexpr (kInterpolates) {
        // Each sub-strip is interpolated by itself, and no curve joins it to the next. With an
        // empty buffer the source points are drawn unchanged.
        if (m_Interpolation.type != eInterpolationOff && !m_InterpolatedPoints.empty()) {
            count = std::size_t(CalcPointsForSpline(points, m_InterpolatedPoints.data(), int(count),
                                                    int(m_InterpolatedPoints.size()), m_Interpolation.step,
                                                    float(kDesignWidth), m_Interpolation.type,
                                                    m_Interpolation.adaptToResolution));
            count = std::min(count, m_InterpolatedPoints.size());
            points = m_InterpolatedPoints.data();
        }
    }
    // The points are written before the next sub-strip is computed, because all sub-strips share
    // the one work buffer.
    writer.Data(points, count, qrGS::Tag::kPoint2D);
    const qrGS::SGSScale scale = LogicalScale(this->GetDrawableRect());
    const std::uint32_t flags = LineFlags(m_NoAntialiasing, m_XOR);
    const std::uint16_t pattern = m_Pattern ? m_PatternBits : kSolidPattern;
    // The outer line is stroked first and the inner one over it, both from the points just
    // written, so a thicker outer line shows as an edge on either side.
    if (m_OuterLine)
        WriteVertices(writer, qrGS::Tag::kLineStrip, m_OuterLineThickness, pattern, flags, m_OuterLineColor, scale);
    WriteVertices(writer, qrGS::Tag::kLineStrip, m_LineThickness, pattern, flags, m_LineColor, scale);
    return eNoErr;
}

template <typename Point>
int TZCDrawGraph_LineStrip<Point>::GetTextDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer, const char* text,
                                                           ZCPoint2D<short> position, const ZCRGBAColor& color) {
    // The label is bound by reference, so the colour, text and position set here remain in it
    // after the call.
    PluginViewManager::ZCTextObject& label = this->GetFont();
    label.SetTextColor(color);
    label.SetText(text);
    label.fPosition = position;
    return label.GetDrawInstructions(writer);
}

// The member functions are defined in this source file, so other sources can link only against the
// point types instantiated here; a further type needs its own line.
template class TZCDrawGraph_LineStrip<ZCPoint2D<short>>;
template class TZCDrawGraph_LineStrip<ZCPoint2D<float>>;

} // namespace qrQuarviV12_6_0_140
