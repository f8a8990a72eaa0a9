/*
 * Links the serializer interface to the geometry conversions, which work on elements. Each
 * SerializeXML overload supplies one lambda for reading and one for writing, and a shared helper
 * finds the current element and runs the lambda that fits the direction. The overloads differ only
 * in the pair of conversions they call.
 */
#include "quarvilib/foundation/xml/XMLSerializeGeometry.h"

#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/foundation/xml/ZCXMLSerializerReader.h"
#include "quarvilib/foundation/xml/ZCXMLSerializerWriter.h"

namespace qrQuarviV12_6_0_140::XML {
namespace {

/** Runs `read` on the reader's current element or `write` on the writer's, when there is one;
    a serializer of another kind has no element to give. */
template <typename Read, typename Write>
ZCXMLSerializer& WithCurrentElement(ZCXMLSerializer& serializer, Read read, Write write) {
    // The direction is settled before the type: a serializer that says it is reading is never
    // tried as a writer, even when the cast to a reader fails.
    if (serializer.IsReading()) {
        // The pointer form of dynamic_cast gives null for another type, so such a serializer falls
        // through to the return without an exception.
        if (const auto* reader = dynamic_cast<const ZCXMLSerializerReader*>(&serializer))
            if (const CXMLElement* element = reader->GetCurrentElement()) read(element);
    } else if (const auto* writer = dynamic_cast<const ZCXMLSerializerWriter*>(&serializer)) {
        // The writer is used as const, yet it hands out a mutable element, which is what the write
        // lambda needs.
        if (CXMLElement* element = writer->GetCurrentElement()) write(element);
    }
    return serializer;
}

} // namespace

// The lambdas run, if at all, before the helper returns, so capturing `rect` by reference is
// enough. Note the argument order: element first for reading, value first for writing.
template <typename T> ZCXMLSerializer& SerializeXML(ZCXMLSerializer& serializer, ZURect<T>& rect) {
    return WithCurrentElement(
        serializer, [&](const CXMLElement* e) { ReadFromXML_ZURect(e, rect); },
        [&](CXMLElement* e) { WriteToXML_ZURect(rect, e); });
}

template <typename T> ZCXMLSerializer& SerializeXML(ZCXMLSerializer& serializer, ZCSize2D<T>& size) {
    return WithCurrentElement(
        serializer, [&](const CXMLElement* e) { ReadFromXML_ZCSize(e, size); },
        [&](CXMLElement* e) { WriteToXML_ZCSize(size, e); });
}

template <typename T> ZCXMLSerializer& SerializeXML(ZCXMLSerializer& serializer, ZCPoint2D<T>& point) {
    return WithCurrentElement(
        serializer, [&](const CXMLElement* e) { ReadFromXML_ZCPoint(e, point); },
        [&](CXMLElement* e) { WriteToXML_ZCPoint(point, e); });
}

// Sizes are instantiated for unsigned integers, rectangles and points for signed ones; all three
// also for double.
template ZCXMLSerializer& SerializeXML<short>(ZCXMLSerializer&, ZURect<short>&);
template ZCXMLSerializer& SerializeXML<int>(ZCXMLSerializer&, ZURect<int>&);
template ZCXMLSerializer& SerializeXML<double>(ZCXMLSerializer&, ZURect<double>&);
template ZCXMLSerializer& SerializeXML<unsigned short>(ZCXMLSerializer&, ZCSize2D<unsigned short>&);
template ZCXMLSerializer& SerializeXML<unsigned int>(ZCXMLSerializer&, ZCSize2D<unsigned int>&);
template ZCXMLSerializer& SerializeXML<double>(ZCXMLSerializer&, ZCSize2D<double>&);
template ZCXMLSerializer& SerializeXML<short>(ZCXMLSerializer&, ZCPoint2D<short>&);
template ZCXMLSerializer& SerializeXML<int>(ZCXMLSerializer&, ZCPoint2D<int>&);
template ZCXMLSerializer& SerializeXML<double>(ZCXMLSerializer&, ZCPoint2D<double>&);

} // namespace qrQuarviV12_6_0_140::XML
