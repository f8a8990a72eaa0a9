/*
 * Loads, saves and draws graphs made of independent items: segments, points, ovals and text labels
 * over a picture. Classes with settings of their own handle their child elements first, then pass
 * the same element to the base class, whose result they return. For drawing, segments and points
 * are gathered in the base class's arrays object, in the order start, stroke width, points with
 * colours, draw call. Ovals and labels skip the arrays and go to the writer one by one while a
 * frame object is alive.
 */
#include "quarvilib/controls/graph/ZCDrawGraph_Series.h"

#include <cmath>

#include "quarvilib/controls/graph/DrawClassSupport.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"

namespace qrQuarviV12_6_0_140 {

using namespace DrawClass;

namespace {
constexpr const char* kLineThickness = "LineThickness";
constexpr const char* kLineColor = "LineColor";
constexpr const char* kPointSize = "PointSize";
constexpr const char* kDrawSquarePoints = "DrawSquarePoints";
constexpr const char* kTextItem = "TextItem";
constexpr const char* kFont = "Font";
constexpr const char* kString = "String";
constexpr const char* kPosition = "Position";
constexpr const char* kImage = "Image";
constexpr const char* kTypeAttribute = "Type";
constexpr const char* kBackGround = "BackGround";
constexpr const char* kImageRect = "ImageRect";
constexpr const char* kFlags = "Flags";
constexpr const char* kRelativeToGraphWin = "RelativeToGraphWin";

/** Reads the child's text as a float into `value` when the child is named `name`. */
bool ReadNamedFloat(const XML::CXMLElement* child, const char* name, float& value) {
    // The result only tells whether the name matched; a matching child overwrites the value
    // whatever its text holds.
    if (child->GetName() != name) return false;
    value = ReadFloat(child);
    return true;
}
} // namespace

// Line series.

int ZCDrawGraph_LineSeries::ReadFromXML(const XML::CXMLElement* element) {
    if (!element) return eMemNullPointer;
    // Without a thickness child the current value stays; with several, the last one wins.
    for (const XML::CXMLElement* child : element->GetSubElements()) ReadNamedFloat(child, kLineThickness, m_LineThickness);
    return ZCGraphData::ReadFromXML(element);
}

XML::CXMLElement* ZCDrawGraph_LineSeries::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    AppendFixed(element, kLineThickness, m_LineThickness);
    return ZCGraphData::WriteToXML(element);
}

int ZCDrawGraph_LineSeries::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    qrGS::ZCGSArrays& arrays = GetArrays();
    arrays.Start();
    arrays.SetStrokeWidth(m_LineThickness);
    std::size_t drawn = 0;
    for (const sLineDescription& line : GetElements()) {
        // Points go in as pairs, so a skipped segment must leave out both ends. Three segments,
        // one of them from (5,5) to (5,5), give two pairs and a count of 2.
        if (line.from == line.to) continue; // no length: nothing to draw
        // Both ends carry the segment's one colour, one colour entry per point, which keeps points
        // and colours in step.
        arrays.AddPoint_2Ds(line.from).AddColor_4ub(line.color, 1);
        arrays.AddPoint_2Ds(line.to).AddColor_4ub(line.color, 1);
        ++drawn;
    }
    // If each segment was skipped, or there were none, no record is written and the result is
    // still success.
    if (drawn > 0) arrays.GetDrawInstructionsStraightLines(writer, LogicalScale(GetDrawableRect()), kLogicalSize);
    return eNoErr;
}

// Point series.

ZCDrawGraph_PointSeries::ZCDrawGraph_PointSeries(const ZCDrawGraph_PointSeries& other)
    : ZCGraphData(other), m_PointSize(other.m_PointSize) {}

int ZCDrawGraph_PointSeries::ReadFromXML(const XML::CXMLElement* element) {
    if (!element) return eMemNullPointer;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        // The element's presence is enough; its text is not looked at. Reading never clears the
        // flag, so an object that already has it set keeps it.
        if (child->GetName() == kDrawSquarePoints) m_DrawSquarePoints = true;
        ReadNamedFloat(child, kPointSize, m_PointSize);
    }
    return ZCGraphData::ReadFromXML(element);
}

XML::CXMLElement* ZCDrawGraph_PointSeries::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    // This is the graph colour from the base class; drawing takes each point's own colour instead.
    AppendColor(element, kLineColor, GetColor());
    AppendFixed(element, kPointSize, m_PointSize);
    AppendFlag(element, kDrawSquarePoints); // always, whatever the flag
    return ZCGraphData::WriteToXML(element);
}

int ZCDrawGraph_PointSeries::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    const qrGS::SGSScale scale = LogicalScale(GetDrawableRect());
    qrGS::ZCGSArrays& arrays = GetArrays();
    arrays.Start();
    // The point size travels as the stroke width, for dots and squares alike.
    arrays.SetStrokeWidth(m_PointSize);
    for (const sPointDescription& point : GetElements()) arrays.AddPoint_2Ds(point.point).AddColor_4ub(point.color, 1);
    // The flag reads the other way round: set, it draws dots; cleared (as in every clone), squares.
    if (m_DrawSquarePoints)
        arrays.GetDrawInstructionsPoints(writer, scale, kLogicalSize);
    else
        arrays.GetDrawInstructionsPointSquares(writer, scale, kLogicalSize);
    return eNoErr;
}

// Oval series.

int ZCDrawGraph_OvalSeries::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    const ZURect<short>& r = GetDrawableRect();
    const qrGS::SGSScale scale = LogicalScale(r);
    const short height = short(r.bottom - r.top);
    // The edges are in the order top, left, bottom, right, so the frame is an empty rectangle at
    // the area's bottom left: an area from top 10 to bottom 110 gives {100, 0, 100, 0}. The named
    // local lives until the return and so spans all the ovals.
    qrGS::ZCStGSFrameStructWriter frame(writer, ZURect<int>{height, 0, height, 0});
    for (const sOvalDescription& oval : GetElements()) {
        const ZURect<short>& o = oval.rect;
        // Empty and inverted rectangles are skipped, so the width and height below are at least 1
        // before scaling.
        if (!(o.left < o.right && o.top < o.bottom)) continue;
        qrGS::SGSDrawOval record{};
        record.header = {qrGS::Tag::kDrawOval, std::int32_t(sizeof(qrGS::SGSDrawOval))};
        // A full turn from angle 0 makes a closed oval rather than an arc.
        record.sweep_angle = 360.0f;
        record.start_angle = 0.0f;
        record.stroke_width = 1.0f;
        record.rotation = oval.rotation;
        // The record takes left, top, width and height, not four edges. Each is scaled and cut
        // towards zero separately: with a horizontal scale of 0.5, left 5 and right 12 give left 2
        // and width 3, so the right edge lands on 5 although 12 alone would scale to 6. A width of
        // 1 becomes 0 at that scale.
        record.rect = {std::int32_t(std::trunc(scale.h * float(o.left))), std::int32_t(std::trunc(scale.v * float(o.top))),
                       std::int32_t(std::trunc(scale.h * float(o.right - o.left))),
                       std::int32_t(std::trunc(scale.v * float(o.bottom - o.top)))};
        record.slices_num = kSlices;
        record.draw_color = {oval.color.red, oval.color.green, oval.color.blue, oval.color.alpha};
        writer.DrawOval(record);
    }
    return eNoErr;
}

// Text.

ZCDrawGraph_Text::ZCDrawGraph_Text(ZTResContainerType*& container) : ZCGraphData(container), m_BackgroundImage(container) {}

int ZCDrawGraph_Text::ReadFromXML(const XML::CXMLElement* element) {
    if (!element) return eMemNullPointer;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        if (name == kTextItem) {
            TextObject item;
            for (const XML::CXMLElement* part : child->GetSubElements()) {
                if (part->GetName() == kFont)
                    item.ReadFromXML(part);
                else if (part->GetName() == kString)
                    item.SetText(part->GetText().c_str());
                else if (part->GetName() == kPosition)
                    XML::ReadFromXML_ZCPoint(part, item.fPosition);
            }
            // Items are added behind those already in the list, in document order, even when the
            // entry had no font, string or position.
            GetElements().push_back(item);
        } else if (name == kImage) {
            // Pictures of another type are ignored.
            if (child->GetAttribString(kTypeAttribute) == kBackGround) m_BackgroundImage.ReadFromXML(child);
        } else if (name == kImageRect) {
            XML::ReadFromXML_ZURect(child, m_ImageRect);
        } else if (name == kFlags) {
            if (child->SubElement(kRelativeToGraphWin)) m_RelativeToGraphWin = true;
        }
    }
    return ZCGraphData::ReadFromXML(element);
}

XML::CXMLElement* ZCDrawGraph_Text::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    for (const TextObject& item : GetElements()) {
        XML::CXMLElement* entry = Append(element, new XML::CXMLElement(kTextItem, ""));
        item.WriteToXML(Append(entry, new XML::CXMLElement(kFont, "")));
        Append(entry, new XML::CXMLElement(kString, item.GetText().c_str()));
        XML::WriteToXML_ZCPoint(item.fPosition, Append(entry, new XML::CXMLElement(kPosition, "")));
    }
    // An own resource ID of -1 means there is no picture to save.
    if (m_BackgroundImage.GetOwnResID() != -1) {
        XML::CXMLElement* image = Append(element, new XML::CXMLElement(kImage, ""));
        m_BackgroundImage.WriteToXML(image);
        // Reading skips an image without this type, so the attribute is needed for the picture to
        // load again.
        image->SetAttrib(kTypeAttribute, kBackGround);
    }
    const ZURect<short>& r = m_ImageRect;
    // One edge above zero is enough to save the rectangle; the default, all zeros, is left out.
    if (r.top > 0 || r.left > 0 || r.bottom > 0 || r.right > 0)
        XML::WriteToXML_ZURect(r, Append(element, new XML::CXMLElement(kImageRect, "")));
    if (m_RelativeToGraphWin) AppendFlag(Append(element, new XML::CXMLElement(kFlags, "")), kRelativeToGraphWin);
    return ZCGraphData::WriteToXML(element);
}

int ZCDrawGraph_Text::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    const ZURect<short>& r = m_ImageRect;
    qrGS::ZCStGSFrameStructWriter frame(writer, ZURect<int>{r.top, r.left, r.bottom, r.right});
    // The picture is written before the labels so that they lie over it.
    writer.DrawPNG(m_BackgroundImage.GetOwnResID(), TBitVector<unsigned int>());
    // The call is virtual, so a derived class can change how a single label is drawn.
    for (std::uint32_t i = 0; i < GetElements().size(); ++i) GetDrawInstructionsTextItem(writer, i);
    return eNoErr;
}

// The index is not checked here and must be below the number of items.
int ZCDrawGraph_Text::GetDrawInstructionsTextItem(qrGS::ZCGraphicStreamBinaryWriter& writer, std::uint32_t i) {
    return GetElements()[i].GetDrawInstructions(writer);
}

void ZCDrawGraph_Text::SetText(std::uint32_t i, const TextObject& text) {
    // Gaps are filled with copies of the given item: on an empty list, index 2 yields three equal
    // items. For an existing index the loop does nothing and only that item is replaced.
    auto& items = GetElements();
    while (items.size() <= i) items.push_back(text);
    items[i] = text;
}

void ZCDrawGraph_Text::SetText(std::uint32_t i, const ZCFixedStringBase& text) {
    auto& items = GetElements();
    // The size test keeps resize from cutting off a longer list. With one item and index 3, items
    // 1 to 3 are added as defaults and only item 3 gets the text; an existing item keeps its other
    // settings. Widening before adding 1 avoids a 32-bit wrap to 0 at the highest index where
    // size_t is 64 bits.
    if (items.size() <= i) items.resize(std::size_t(i) + 1);
    items[i].SetText(text.c_str());
}

} // namespace qrQuarviV12_6_0_140
