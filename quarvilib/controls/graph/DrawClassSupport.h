#pragma once
// Shared pieces of the draw classes: the logical 1000 x 1000 space, vertex records and the
// small XML elements of their descriptions.

#include <cstdint>

#include "quarvilib/controls/gs/GraphicStreamRecords.h"
#include "quarvilib/controls/gs/GraphicStreamTags.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140::DrawClass {

inline constexpr ZCRGBAColor kOpaqueBlack{0, 0, 0, 255};
inline constexpr std::uint16_t kSolidPattern = 0xFFFF;
inline constexpr std::uint16_t kDashedPattern = 0xAAAA;
inline constexpr qrGS::SGSSize kLogicalSize{1000, 1000};

/** Logical units to frame units: width / 1000 across, -height / 1000 up (sides cut to 16 bits). */
qrGS::SGSScale LogicalScale(const ZURect<short>& rect);
std::uint32_t LineFlags(bool noAntialias, bool xorMode);
/** A DrawVertices record over the data record written before it, in the logical space. */
void WriteVertices(qrGS::ZCGraphicStreamBinaryWriter& writer, qrGS::SGSGraphicStreamCommandAsType method, float width,
                   std::uint16_t pattern, std::uint32_t flags, const ZCRGBAColor& color, const qrGS::SGSScale& scale);

// XML.

float ReadFloat(const XML::CXMLElement* element);
/** The element's text as an integer (0 when it is none). */
long ReadInteger(const XML::CXMLElement* element);
/** Appends `child` (owned by `element` afterwards) and answers it. */
XML::CXMLElement* Append(XML::CXMLElement* element, XML::CXMLElement* child);
void AppendFlag(XML::CXMLElement* element, const char* name);
/** Fixed notation, six decimals. */
void AppendFixed(XML::CXMLElement* element, const char* name, double value);
void AppendColor(XML::CXMLElement* element, const char* name, const ZCRGBAColor& color);
/** Appends the colour unless it is opaque black. */
void AppendColorIfSet(XML::CXMLElement* element, const char* name, const ZCRGBAColor& color);

} // namespace qrQuarviV12_6_0_140::DrawClass
