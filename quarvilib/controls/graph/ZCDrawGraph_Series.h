#pragma once
// Draw classes of independent items: coloured line segments, points, ovals, and text labels over
// a background picture.

#include <cstdint>

#include "quarvilib/controls/graph/ZCDrawGraph_Areas.h"
#include "quarvilib/controls/graph/ZCGraphData.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "quarvilib/gui/ios/ZCTextObject.h"

namespace qrQuarviV12_6_0_140 {

/** A segment from one point to another in one colour. */
struct sLineDescription {
    ZCPoint2D<short> from;
    ZCPoint2D<short> to;
    ZCRGBAColor color{0, 0, 0, 255};
};

/** An oval's bounding rectangle (logical units), colour and rotation in degrees. */
struct sOvalDescription {
    ZURect<short> rect;
    ZCRGBAColor color;
    float rotation = 0.0f;
};

template <> inline sLineDescription GraphDataDefaultElement<sLineDescription>() { return {}; }

/** Sets element `index` of `elements`, appending default ones before it as needed. */
template <typename T> void SetSeriesElement(std::vector<T>& elements, std::uint32_t index, const T& element) {
    if (elements.size() <= index) elements.resize(std::size_t(index) + 1, GraphDataDefaultElement<T>());
    elements[index] = element;
}

/** "DrawLineSeries": one StraightLines record of all segments that have a length. */
class ZCDrawGraph_LineSeries : public ZCGraphData<sLineDescription> {
public:
    explicit ZCDrawGraph_LineSeries(ZTResContainerType*& container) : ZCGraphData(container) {}
    std::unique_ptr<ZCGraphDataBase> Clone() const override { return std::make_unique<ZCDrawGraph_LineSeries>(*this); }
    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    using ZCGraphData::ReadFromXML;
    using ZCGraphData::WriteToXML;
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;
    void SetLine(std::uint32_t index, const sLineDescription& line) { SetSeriesElement(GetElements(), index, line); }

private:
    float m_LineThickness = 2.0f;
};

/** "DrawPointSeries": dots or small squares, each in its own colour. */
class ZCDrawGraph_PointSeries : public ZCGraphData<sPointDescription> {
public:
    explicit ZCDrawGraph_PointSeries(ZTResContainerType*& container) : ZCGraphData(container) {}
    /** The point size; the square-points flag starts cleared. */
    ZCDrawGraph_PointSeries(const ZCDrawGraph_PointSeries& other);
    std::unique_ptr<ZCGraphDataBase> Clone() const override { return std::make_unique<ZCDrawGraph_PointSeries>(*this); }
    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    using ZCGraphData::ReadFromXML;
    using ZCGraphData::WriteToXML;
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;
    /** Replaces point index (appending default points before it as needed). */
    void AddPoint(std::uint32_t index, const sPointDescription& point) { SetSeriesElement(GetElements(), index, point); }
    bool GetDrawSquarePoints() const { return m_DrawSquarePoints; }

private:
    float m_PointSize = 1.0f;
    bool m_DrawSquarePoints = false;
};

/** "DrawOvalSeries": each oval with a proper rectangle, inside a frame at the area's bottom left. */
class ZCDrawGraph_OvalSeries : public ZCGraphData<sOvalDescription> {
public:
    static constexpr std::uint32_t kSlices = 20;

    explicit ZCDrawGraph_OvalSeries(ZTResContainerType*& container) : ZCGraphData(container) {}
    std::unique_ptr<ZCGraphDataBase> Clone() const override { return std::make_unique<ZCDrawGraph_OvalSeries>(*this); }
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;
    void SetOval(std::uint32_t index, const sOvalDescription& oval) { SetSeriesElement(GetElements(), index, oval); }
};

/** "DrawText": a background picture and text labels, in frame units. */
class ZCDrawGraph_Text : public ZCGraphData<PluginViewManager::ZCTextObject> {
public:
    using TextObject = PluginViewManager::ZCTextObject;

    explicit ZCDrawGraph_Text(ZTResContainerType*& container);
    std::unique_ptr<ZCGraphDataBase> Clone() const override { return std::make_unique<ZCDrawGraph_Text>(*this); }
    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    using ZCGraphData::ReadFromXML;
    using ZCGraphData::WriteToXML;
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;
    virtual int GetDrawInstructionsTextItem(qrGS::ZCGraphicStreamBinaryWriter& writer, std::uint32_t i);

    /** Null past the end. */
    TextObject* GetText(std::uint32_t i) { return i < GetElements().size() ? &GetElements()[i] : nullptr; }
    /** i must be valid. */
    const TextObject& GetText(std::uint32_t i) const { return GetElements()[i]; }
    /** Appends copies of `text` up to i, then item i := `text`. */
    void SetText(std::uint32_t i, const TextObject& text);
    /** Appends default items up to i, then sets item i's text. */
    void SetText(std::uint32_t i, const ZCFixedStringBase& text);
    /** The list must not be empty. */
    void PopBack() { GetElements().pop_back(); }
    void Clear() { GetElements().clear(); }

    ZCBaseImage& GetBackgroundImage() { return m_BackgroundImage; }
    const ZURect<short>& GetImageRect() const { return m_ImageRect; }
    bool IsRelativeToGraphWin() const { return m_RelativeToGraphWin; }

private:
    ZCBaseImage m_BackgroundImage;
    ZURect<short> m_ImageRect{};
    bool m_RelativeToGraphWin = false;
};

} // namespace qrQuarviV12_6_0_140
