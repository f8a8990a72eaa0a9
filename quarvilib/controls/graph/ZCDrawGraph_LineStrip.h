#pragma once
// Draw classes that turn point arrays into polylines: the plain line strip, the templated line
// strip with an outer line, dashes, sub-strips and (for float points) interpolation, and the
// polar surround scope.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quarvilib/controls/graph/Splines.h"
#include "quarvilib/controls/graph/ZCGraphData.h"

namespace qrQuarviV12_6_0_140 {

/** The line settings the plain line strip and the clipped texture share: "LineColor" (the graph
    colour), "LineThickness", "NoAntialiasing", "Pattern" and, where taken, "XOR". */
struct sLineStyle {
    bool noAntialiasing = false;
    bool pattern = false;
    bool xorMode = false;
    float thickness = 1.0f;

    /** True when the child was one of the line's elements. */
    bool Read(const XML::CXMLElement* child, ZCGraphDataBase& data, bool takesXOR);
    void Write(XML::CXMLElement* element, const ZCRGBAColor& lineColor) const;
};

/** "DrawLineStrip": one line through short points in the graph colour. */
class ZCDrawGraph_LineStrip : public ZCGraphData<ZCPoint2D<short>> {
public:
    explicit ZCDrawGraph_LineStrip(ZTResContainerType*& container) : ZCGraphData(container) {}
    std::unique_ptr<ZCGraphDataBase> Clone() const override { return std::make_unique<ZCDrawGraph_LineStrip>(*this); }
    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    using ZCGraphData::ReadFromXML;
    using ZCGraphData::WriteToXML;
    /** A data record of all points (also of none), then the line. */
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;

    const sLineStyle& GetStyle() const { return m_Style; }

protected:
    sLineStyle m_Style;
};

/** "DrawSurroundScope": a closed dashed curve through the radii (x values) of the first five
    points, in the directions 0, 30, 120, 240 and 330 degrees from straight up. */
class ZCDrawGraph_SurroundScope : public ZCDrawGraph_LineStrip {
public:
    static constexpr std::uint32_t kDefaultStepCount = 64;
    static constexpr std::size_t kDirections = 5;

    using ZCDrawGraph_LineStrip::ZCDrawGraph_LineStrip;
    std::unique_ptr<ZCGraphDataBase> Clone() const override { return std::make_unique<ZCDrawGraph_SurroundScope>(*this); }
    /** Nothing with fewer than five points. */
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;
    void SetStepCount(std::uint32_t steps) { m_StepCount = steps; }
    std::uint32_t GetStepCount() const { return m_StepCount; }

private:
    std::uint32_t m_StepCount = kDefaultStepCount;
};

/** "DrawLineStripShort" and "DrawLineStripFloat": a line in its own colour with an optional wider
    outer line behind it, its own dash bits, drawn in sub-strips of a fixed size; float points can
    be resampled through an interpolation first. Opaque black counts as "no colour given". */
template <typename Point> class TZCDrawGraph_LineStrip : public ZCGraphData<Point> {
public:
    using Base = ZCGraphData<Point>;
    static constexpr bool kInterpolates = std::is_same_v<Point, ZCPoint2D<float>>;
    static constexpr short kWholeArray = -1;

    explicit TZCDrawGraph_LineStrip(ZTResContainerType*& container) : Base(container) {}
    std::unique_ptr<ZCGraphDataBase> Clone() const override { return std::make_unique<TZCDrawGraph_LineStrip>(*this); }
    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    using Base::ReadFromXML;
    using Base::WriteToXML;
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;

    virtual void ReadFromXML_Interpolation(const XML::CXMLElement* element, sInterpolation& interpolation);
    virtual void WriteToXML_Interpolation(XML::CXMLElement* element, const sInterpolation& interpolation) const;
    /** The graph data's text object, in `color` at `position`, writes `text`. */
    virtual int GetTextDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer, const char* text,
                                        ZCPoint2D<short> position, const ZCRGBAColor& color);
    /** One line (and its outer line) over `count` points from `first` on. */
    virtual int GetDrawInstructionsSubStrip(qrGS::ZCGraphicStreamBinaryWriter& writer, std::size_t first,
                                            std::size_t count);

    void SetLineColor(const ZCRGBAColor& color) { m_LineColor = color; }
    bool GetIsRuntimeLineColor() const { return m_IsRuntimeLineColor; }
    void SetIsRuntimeLineColor(bool runtime) { m_IsRuntimeLineColor = runtime; }
    void SetLineThickness(float thickness) { m_LineThickness = thickness; }
    short GetSubStripSize() const { return m_SubStripSize; }
    void SetSubStripSize(short size) { m_SubStripSize = size; }
    std::uint16_t GetPatternBits() const { return m_PatternBits; }
    bool HasOuterLine() const { return m_OuterLine; }
    const ZCRGBAColor& GetLineColor() const { return m_LineColor; }
    sInterpolation& GetInterpolation() { return m_Interpolation; }
    const std::vector<ZCPoint2D<float>>& GetInterpolatedPoints() const { return m_InterpolatedPoints; }

private:
    std::size_t SubStripLength(std::size_t n) const;

    std::vector<ZCPoint2D<float>> m_InterpolatedPoints;
    sInterpolation m_Interpolation;
    bool m_NoAntialiasing = false;
    bool m_Pattern = false;
    bool m_XOR = false;
    bool m_IsRuntimeLineColor = false;
    ZCRGBAColor m_LineColor{0, 0, 0, 255};
    ZCRGBAColor m_BGLineColor{0, 0, 0, 255};
    float m_LineThickness = 1.0f;
    bool m_OuterLine = false;
    ZCRGBAColor m_OuterLineColor{0, 0, 0, 255};
    ZCRGBAColor m_OuterBGLineColor{0, 0, 0, 255};
    float m_OuterLineThickness = 3.0f;
    std::uint16_t m_PatternBits = 0xAAAA;
    short m_SubStripSize = kWholeArray;
};

extern template class TZCDrawGraph_LineStrip<ZCPoint2D<short>>;
extern template class TZCDrawGraph_LineStrip<ZCPoint2D<float>>;

/** Sixteen '0'/'1' characters, most significant first; false (bits unchanged) for anything else. */
bool ParsePatternBits(const char* text, std::uint16_t& bits);

} // namespace qrQuarviV12_6_0_140
