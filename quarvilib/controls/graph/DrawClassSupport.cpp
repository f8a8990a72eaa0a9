/*
 * Gives the draw classes their common output and XML helpers. Drawing code gets a scale from
 * LogicalScale and passes it to WriteVertices, which puts it into the record with the 1000 x 1000
 * logical size. The XML helpers build on Append, which returns the new child so that it can be
 * filled in place.
 */
#include "quarvilib/controls/graph/DrawClassSupport.h"

#include <cstdlib>

#include "quarvilib/controls/gs/GraphicStreamGeometry.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"

namespace qrQuarviV12_6_0_140::DrawClass {

qrGS::SGSScale LogicalScale(const ZURect<short>& rect) {
    // A rectangle 200 wide and 100 high gives the scale (0.2, -0.1), so the logical point (1000,
    // 1000) lies 200 across and 100 along the negative vertical axis.
    const short width = short(rect.right - rect.left);
    const short height = short(rect.bottom - rect.top);
    return {float(width * 0.001), float(-(height * 0.001)), 1.0f};
}

std::uint32_t LineFlags(bool noAntialias, bool xorMode) {
    return (noAntialias ? qrGS::LineFlag::kNoAntialias : 0u) | (xorMode ? qrGS::LineFlag::kDrawInXORMode : 0u);
}

void WriteVertices(qrGS::ZCGraphicStreamBinaryWriter& writer, qrGS::SGSGraphicStreamCommandAsType method, float width,
                   std::uint16_t pattern, std::uint32_t flags, const ZCRGBAColor& color, const qrGS::SGSScale& scale) {
    qrGS::SGSDrawVertices record{};
    // The length in the header counts the whole record, header included.
    record.header = {qrGS::Tag::kDrawVertices, std::int32_t(sizeof(qrGS::SGSDrawVertices))};
    record.method = method;
    record.stroke_width = width;
    record.stroke_pattern = pattern;
    record.flags = flags;
    record.draw_color = qrGS::ZCRGBAColorToSGSRGBAColor(color);
    record.logical_size = kLogicalSize;
    record.scale = scale;
    writer.DrawVertices(record);
}

// Leading digits are enough: "12px" reads as 12, and text without a number gives 0.
float ReadFloat(const XML::CXMLElement* element) { return std::strtof(element->GetText().c_str(), nullptr); }

long ReadInteger(const XML::CXMLElement* element) { return std::strtol(element->GetText().c_str(), nullptr, 10); }

XML::CXMLElement* Append(XML::CXMLElement* element, XML::CXMLElement* child) {
    element->push_back(child);
    return child;
}

void AppendFlag(XML::CXMLElement* element, const char* name) { Append(element, new XML::CXMLElement(name, "")); }

void AppendFixed(XML::CXMLElement* element, const char* name, double value) {
    Append(element, new XML::CXMLElement(name, value, std::fixed));
}

void AppendColor(XML::CXMLElement* element, const char* name, const ZCRGBAColor& color) {
    XML::WriteToXML_ZCRGBAColor(color, Append(element, new XML::CXMLElement(name, "")));
}

void AppendColorIfSet(XML::CXMLElement* element, const char* name, const ZCRGBAColor& color) {
    // Leaving black out keeps descriptions short, but a reader must start from opaque black to get
    // the same colour back.
    if (!(color == kOpaqueBlack)) AppendColor(element, name, color);
}

} // namespace qrQuarviV12_6_0_140::DrawClass
