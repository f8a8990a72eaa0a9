#pragma once
// Draw classes that fill areas: a polygon with coloured vertices and an outline, the gradient
// band between two lines, a picture clipped below a curve, and a solid rectangle.

#include <cstdint>
#include <vector>

#include "quarvilib/controls/graph/ZCDrawGraph_LineStrip.h"
#include "quarvilib/controls/graph/ZCGraphData.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"

namespace qrQuarviV12_6_0_140 {

/** A point and its colour. */
struct sPointDescription {
    ZCPoint2D<short> point;
    ZCRGBAColor color{0, 0, 0, 255};

    bool operator==(const sPointDescription&) const = default;
};

/** "DrawPolygon": the vertices (set by SetPoint, not described) fill a polygon in their own
    colours; the outline points of the base array are drawn as an open line over it. */
class ZCDrawGraph_Polygon : public ZCGraphData<ZCPoint2D<short>> {
public:
    explicit ZCDrawGraph_Polygon(ZTResContainerType*& container) : ZCGraphData(container) {}
    std::unique_ptr<ZCGraphDataBase> Clone() const override { return std::make_unique<ZCDrawGraph_Polygon>(*this); }
    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    using ZCGraphData::ReadFromXML;
    using ZCGraphData::WriteToXML;
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;

    /** Extends the vertices and the outline as far as needed, then sets both at index. */
    void SetPoint(std::uint32_t index, const sPointDescription& point);
    const std::vector<sPointDescription>& GetVertices() const { return m_Vertices; }

private:
    std::vector<sPointDescription> m_Vertices;
    bool m_NoAntialiasing = false;
    float m_OutlineThickness = 1.0f;
    ZCRGBAColor m_OutlineColor{0, 0, 0, 255};
};

/** "DrawGradientPipe": the band between the top and the bottom line, shaded from the fill top to
    the fill bottom colour of the colour set in force, with border lines along both. */
class ZCDrawGraph_GradientPipe : public ZCGraphDataBase {
public:
    struct GraphColors {
        ZCRGBAColor borderLineColorTop{0, 0, 0, 255};
        ZCRGBAColor borderLineColorBottom{0, 0, 0, 255};
        ZCRGBAColor fillColorTop{0, 0, 0, 255};
        ZCRGBAColor fillColorBottom{0, 0, 0, 255};
    };
    /** Colour sets a description may ask for. */
    static constexpr std::size_t kMaxColorSets = 256;

    explicit ZCDrawGraph_GradientPipe(ZTResContainerType*& container) : ZCGraphDataBase(container) {}
    /** Everything but the colour index, which starts at 0. */
    ZCDrawGraph_GradientPipe(const ZCDrawGraph_GradientPipe& other);
    std::unique_ptr<ZCGraphDataBase> Clone() const override { return std::make_unique<ZCDrawGraph_GradientPipe>(*this); }
    /** Its own elements only (not the common part); leaves exactly one colour set before the
        "Colors" elements add theirs. */
    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    using ZCGraphDataBase::ReadFromXML;
    using ZCGraphDataBase::WriteToXML;
    /** Nothing without a colour set. */
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;

    int ResizeGraph(unsigned n) override;
    void* GetGraphData() override { return nullptr; }
    std::size_t GetGraphSize() const override { return std::min(m_TopLine.size(), m_BottomLine.size()); }
    std::size_t GetGraphSizeInBytes() const override { return 4 * GetGraphSize(); }
    double GetAmpOfFreq(double x) const override;
    /** The top line, then the bottom line. */
    int GetGraphDataAsGraphicStream(qrGS::ZCGraphicStreamBinaryWriter& writer) override;

    virtual void SetColorIndex(std::uint32_t index);
    virtual void SetColorForIndex(std::uint32_t index, const ZCRGBAColor& borderTop, const ZCRGBAColor& borderBottom,
                                  const ZCRGBAColor& fillTop, const ZCRGBAColor& fillBottom);
    ZCPoint2D<short>* GetTopLine() { return m_TopLine.empty() ? nullptr : m_TopLine.data(); }
    ZCPoint2D<short>* GetBottomLine() { return m_BottomLine.empty() ? nullptr : m_BottomLine.data(); }
    const std::vector<GraphColors>& GetColorSets() const { return m_ColorSets; }
    std::uint32_t GetColorIndex() const { return m_ColorIndex; }

private:
    void readColors(const XML::CXMLElement* element);
    void drawBorder(qrGS::ZCGraphicStreamBinaryWriter& writer, const std::vector<ZCPoint2D<short>>& line,
                    const ZCRGBAColor& color, const qrGS::SGSScale& scale);

    std::vector<ZCPoint2D<short>> m_BottomLine;
    std::vector<ZCPoint2D<short>> m_TopLine;
    double m_XScale = 0;
    double m_YScale = 0;
    bool m_NoAntialiasing = false;
    float m_BorderLineThickness = 1.0f;
    std::vector<GraphColors> m_ColorSets;
    std::uint32_t m_ColorIndex = 0;
};

/** "DrawClippedTexture": a picture shown only below the curve, the curve drawn over it. */
class ZCDrawGraph_ClippedTexture : public ZCGraphData<ZCPoint2D<short>> {
public:
    explicit ZCDrawGraph_ClippedTexture(ZTResContainerType*& container);
    std::unique_ptr<ZCGraphDataBase> Clone() const override { return std::make_unique<ZCDrawGraph_ClippedTexture>(*this); }
    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    using ZCGraphData::ReadFromXML;
    using ZCGraphData::WriteToXML;
    /** A frame with the clip (when there are points) and the picture, then the curve outside it. */
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;
    ZCBaseImage& GetTexture() { return m_Texture; }

private:
    sLineStyle m_Style;
    ZCBaseImage m_Texture;
};

/** "DrawColorRect": the whole drawable rectangle in one colour. */
class ZCDrawGraph_ColorRect : public ZCGraphDataBase {
public:
    explicit ZCDrawGraph_ColorRect(ZTResContainerType*& container) : ZCGraphDataBase(container) {}
    /** The fill colour and the drawable rectangle; the drawn rectangle starts at zero. */
    ZCDrawGraph_ColorRect(const ZCDrawGraph_ColorRect& other);
    std::unique_ptr<ZCGraphDataBase> Clone() const override { return std::make_unique<ZCDrawGraph_ColorRect>(*this); }
    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    using ZCGraphDataBase::ReadFromXML;
    using ZCGraphDataBase::WriteToXML;
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;
    const ZURect<short>& GetDrawnRect() const { return m_DrawnRect; }

private:
    ZCRGBAColor m_FillColor{0, 0, 0, 255};
    ZURect<short> m_DrawnRect{};
};

template <> inline sPointDescription GraphDataDefaultElement<sPointDescription>() { return {}; }

} // namespace qrQuarviV12_6_0_140
