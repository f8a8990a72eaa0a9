#pragma once
// A colour as the attributes "red", "green", "blue" and "alpha" of the current element.

#include "quarvilib/foundation/utils/ZCRGBAColor.h"

namespace qrQuarviV12_6_0_140::XML {

class ZCXMLSerializer;

/** Each channel through the int convertor; a missing attribute leaves its channel. */
ZCXMLSerializer& SerializeXML(ZCXMLSerializer& serializer, ZCRGBAColor& color);

} // namespace qrQuarviV12_6_0_140::XML
