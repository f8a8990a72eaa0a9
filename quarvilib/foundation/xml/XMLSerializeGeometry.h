#pragma once
// Rectangles, sizes and points in the serializer's current element, in the forms of the
// geometry conversions (XMLGeometryConversions.h).

#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZCSize2D.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140::XML {

class ZCXMLSerializer;

/** Reading fills the value from the current element, writing adds it there; nothing without a
    current element. Rectangles of short, int and double. */
template <typename T> ZCXMLSerializer& SerializeXML(ZCXMLSerializer& serializer, ZURect<T>& rect);
/** Sizes of unsigned short, unsigned int and double. */
template <typename T> ZCXMLSerializer& SerializeXML(ZCXMLSerializer& serializer, ZCSize2D<T>& size);
/** Points of short, int and double. */
template <typename T> ZCXMLSerializer& SerializeXML(ZCXMLSerializer& serializer, ZCPoint2D<T>& point);

} // namespace qrQuarviV12_6_0_140::XML
