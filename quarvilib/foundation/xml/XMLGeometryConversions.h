#pragma once
// Rectangles, sizes, points and colours in XML elements. Readers look at the attributes of an
// element without children and at the children of one with any, never both; names are
// case-sensitive; what is not mentioned keeps its value. Writers add attributes (a present one
// is not replaced) or append children, and answer the element; null elements are left alone.

#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"
#include "quarvilib/foundation/utils/ZCSize2D.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140::XML {

class CXMLElement;

/** "left", "top", "right", "bottom", "width", "height"; a width or height other than 0 then
    sets right := left + width, bottom := top + height. For short, int and double. */
template <typename T> void ReadFromXML_ZURect(const CXMLElement* element, ZURect<T>& rect);
/** Adds "left", "top", "width" and "height" (doubles with ten decimals). */
template <typename T> CXMLElement* WriteToXML_ZURect(const ZURect<T>& rect, CXMLElement* element);

/** Children "Width" and "Height" only. For unsigned short, unsigned int, int and double. */
template <typename T> void ReadFromXML_ZCSize(const CXMLElement* element, ZCSize2D<T>& size);
/** Appends the children "Width" and "Height" (doubles with six decimals). */
template <typename T> CXMLElement* WriteToXML_ZCSize(const ZCSize2D<T>& size, CXMLElement* element);

/** Attributes "h" (else "x") and "v" (else "y"), both 0 when missing; children "h" and "v".
    For unsigned short, short, int, float and double. */
template <typename T> void ReadFromXML_ZCPoint(const CXMLElement* element, ZCPoint2D<T>& point);
/** Adds "h" and "v" (floats with five decimals, doubles with ten). */
template <typename T> CXMLElement* WriteToXML_ZCPoint(const ZCPoint2D<T>& point, CXMLElement* element);

/** Attributes "red", "green", "blue", "alpha" over opaque white; children "Red", "Green",
    "Blue", "Alpha". Each is read as a short and its low byte kept. */
void ReadFromXML_ZCRGBAColor(const CXMLElement* element, ZCRGBAColor& color);
/** Adds "red", "green", "blue" and "alpha", 0 to 255. */
CXMLElement* WriteToXML_ZCRGBAColor(const ZCRGBAColor& color, CXMLElement* element);

} // namespace qrQuarviV12_6_0_140::XML
