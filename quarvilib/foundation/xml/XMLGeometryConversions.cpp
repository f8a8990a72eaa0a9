/*
 * Moves rectangles, sizes, points and colours between plain structs and XML elements, for the
 * number types instantiated at the end. The table-driven readers pair a list of names with a list
 * of field pointers, and one index serves both. Numbers are read by ExtractNumber, except those in
 * colour children, which go through ReadFromXML_Int. Writers put rectangles, points and colours
 * into attributes, and sizes into new child elements.
 */
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"

#include <cstdint>
#include <cstring>
#include <ios>
#include <type_traits>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/StandardExtraction.h"
#include "quarvilib/foundation/xml/XMLNumberConversions.h"

namespace qrQuarviV12_6_0_140::XML {

namespace {

/** Attribute values read into numbers are cut to this many characters. */
using AttribText = ZCFixedString<127>;

/** Reads a present attribute by standard extraction; whether it was present. */
template <typename T> bool readAttribute(const CXMLElement& element, const char* name, T& value) {
    AttribText text;
    // An absent attribute leaves `value` as it was, and the false lets ReadFromXML_ZCPoint try a
    // second name.
    if (!element.GetAttrib(name, text)) return false;
    ExtractNumber(text.c_str(), value);
    return true;
}

/** Calls `read(child, index)` for each child whose name is names[index]. */
template <std::size_t N, typename Read>
void forNamedChildren(const CXMLElement& element, const char* const (&names)[N], Read read) {
    // The children drive the outer loop, so a repeated name is read each time and the last one
    // wins. Children with other names are passed over.
    for (const CXMLElement* child : element.GetSubElements())
        for (std::size_t i = 0; i < N; ++i)
            if (std::strcmp(child->GetName().c_str(), names[i]) == 0) {
                read(*child, i);
                break;
            }
}

/** Each child named names[i] is read into *targets[i] by standard extraction. */
template <std::size_t N, typename T>
void readNamedChildren(const CXMLElement& element, const char* const (&names)[N], T* const (&targets)[N]) {
    // Both arrays share the length N, so tables of different lengths do not compile and the index
    // is valid in either.
    forNamedChildren(element, names, [&](const CXMLElement& child, std::size_t i) {
        ExtractNumber(child.GetText().c_str(), *targets[i]);
    });
}

/** The text a coordinate is written with: decimal, or fixed decimals for floating point. */
template <typename T> ZCFixedString<63> coordinateText(T value) {
    ZCFixedString<63> text;
    // Integers are widened to long long so that all of them are written through the same stream
    // operator.
    if constexpr (std::is_floating_point_v<T>)
        text << value;
    else
        text << static_cast<long long>(value);
    return text;
}

// The new element is handed straight to push_back by WriteToXML_ZCSize, which makes it a child of
// the element being written.
template <typename T> CXMLElement* sizeChild(const char* name, T value) {
    if constexpr (std::is_floating_point_v<T>)
        return new CXMLElement(name, double(value), std::fixed);
    else
        return new CXMLElement(name, value, std::dec);
}

} // namespace

template <typename T> void ReadFromXML_ZURect(const CXMLElement* element, ZURect<T>& rect) {
    if (!element) return;
    static const char* const kNames[] = {"left", "top", "right", "bottom", "width", "height"};
    // Zero stands for "not given", so these two start there and are applied only once everything
    // has been read.
    T width = 0;
    T height = 0;
    // The order must follow kNames, because entry i of one table belongs to entry i of the other.
    T* const targets[] = {&rect.left, &rect.top, &rect.right, &rect.bottom, &width, &height};
    if (element->GetSubElements().empty()) {
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            readAttribute(*element, kNames[i], *targets[i]);
    } else {
        readNamedChildren(*element, kNames, targets);
    }
    // Running this after all fields are read makes the order of names in the XML irrelevant. With
    // left 10, right 50 and width 30, right ends as 40; with width 0 or no width it stays 50.
    if (width != 0) rect.right = T(rect.left + width);
    if (height != 0) rect.bottom = T(rect.top + height);
}

template <typename T> CXMLElement* WriteToXML_ZURect(const ZURect<T>& rect, CXMLElement* element) {
    if (!element) return element;
    element->AddAttrib("left", coordinateText(rect.left).c_str());
    element->AddAttrib("top", coordinateText(rect.top).c_str());
    // The right and bottom edges are not written themselves: left 10 and right 40 go out as left
    // 10 and width 30, from which the reader computes 40 again.
    element->AddAttrib("width", coordinateText(T(rect.right - rect.left)).c_str());
    element->AddAttrib("height", coordinateText(T(rect.bottom - rect.top)).c_str());
    return element;
}

template <typename T> void ReadFromXML_ZCSize(const CXMLElement* element, ZCSize2D<T>& size) {
    if (!element) return;
    static const char* const kNames[] = {"Width", "Height"};
    T* const targets[] = {&size.width, &size.height};
    // An element without children leaves both fields as they were, even if it has attributes of
    // these names.
    readNamedChildren(*element, kNames, targets);
}

template <typename T> CXMLElement* WriteToXML_ZCSize(const ZCSize2D<T>& size, CXMLElement* element) {
    if (!element) return element;
    element->push_back(sizeChild("Width", size.width));
    element->push_back(sizeChild("Height", size.height));
    return element;
}

template <typename T> void ReadFromXML_ZCPoint(const CXMLElement* element, ZCPoint2D<T>& point) {
    if (!element) return;
    if (element->GetSubElements().empty()) {
        // Only the attribute form resets the point; the child form below keeps a coordinate whose
        // child is missing.
        point = {};
        // The presence of "h" decides, not its content, so "x" is not consulted once "h" exists.
        // Each axis chooses for itself, so "h" may be combined with "y".
        if (!readAttribute(*element, "h", point.h)) readAttribute(*element, "x", point.h);
        if (!readAttribute(*element, "v", point.v)) readAttribute(*element, "y", point.v);
        return;
    }
    // The names "x" and "y" are not recognised as children.
    static const char* const kNames[] = {"h", "v"};
    T* const targets[] = {&point.h, &point.v};
    readNamedChildren(*element, kNames, targets);
}

template <typename T> CXMLElement* WriteToXML_ZCPoint(const ZCPoint2D<T>& point, CXMLElement* element) {
    if (!element) return element;
    element->AddAttrib("h", coordinateText(point.h).c_str());
    element->AddAttrib("v", coordinateText(point.v).c_str());
    return element;
}

void ReadFromXML_ZCRGBAColor(const CXMLElement* element, ZCRGBAColor& color) {
    if (!element) return;
    uint8_t* const targets[] = {&color.red, &color.green, &color.blue, &color.alpha};
    if (element->GetSubElements().empty()) {
        static const char* const kAttributes[] = {"red", "green", "blue", "alpha"};
        // Channels without an attribute end at 255, so red 10 alone gives 10, 255, 255, 255.
        color = {255, 255, 255, 255};
        for (std::size_t i = 0; i < std::size(kAttributes); ++i) {
            // A stream reads a uint8_t as a single character and would take "200" as the character
            // 2, so the number goes into a short first. The cast then wraps: 256 becomes 0, 300
            // becomes 44 and -1 becomes 255.
            short value = 0;
            if (readAttribute(*element, kAttributes[i], value)) *targets[i] = uint8_t(value);
        }
        return;
    }
    static const char* const kChildren[] = {"Red", "Green", "Blue", "Alpha"};
    // There is no reset to white in this form: a lone "Red" child changes red and leaves the other
    // three channels alone.
    forNamedChildren(*element, kChildren, [&](const CXMLElement& child, std::size_t i) {
        short value = 0;
        ReadFromXML_Int(&child, value);
        *targets[i] = uint8_t(value);
    });
}

CXMLElement* WriteToXML_ZCRGBAColor(const ZCRGBAColor& color, CXMLElement* element) {
    if (!element) return element;
    // The channels are uint8_t, a character type, so the cast passes them on as numbers.
    element->AddAttrib("red", int(color.red));
    element->AddAttrib("green", int(color.green));
    element->AddAttrib("blue", int(color.blue));
    element->AddAttrib("alpha", int(color.alpha));
    return element;
}

// The templates are defined in this file and not in the header, so other files can link only
// against the types listed here. A new number type needs its own line, for rectangles, sizes and
// points separately.
#define QUARVI_RECT_CONVERSIONS(T)                                                                           \
    template void ReadFromXML_ZURect<T>(const CXMLElement*, ZURect<T>&);                                     \
    template CXMLElement* WriteToXML_ZURect<T>(const ZURect<T>&, CXMLElement*);
QUARVI_RECT_CONVERSIONS(short)
QUARVI_RECT_CONVERSIONS(int)
QUARVI_RECT_CONVERSIONS(double)
#undef QUARVI_RECT_CONVERSIONS

#define QUARVI_SIZE_CONVERSIONS(T)                                                                           \
    template void ReadFromXML_ZCSize<T>(const CXMLElement*, ZCSize2D<T>&);                                   \
    template CXMLElement* WriteToXML_ZCSize<T>(const ZCSize2D<T>&, CXMLElement*);
QUARVI_SIZE_CONVERSIONS(unsigned short)
QUARVI_SIZE_CONVERSIONS(unsigned int)
QUARVI_SIZE_CONVERSIONS(int)
QUARVI_SIZE_CONVERSIONS(double)
#undef QUARVI_SIZE_CONVERSIONS

#define QUARVI_POINT_CONVERSIONS(T)                                                                          \
    template void ReadFromXML_ZCPoint<T>(const CXMLElement*, ZCPoint2D<T>&);                                 \
    template CXMLElement* WriteToXML_ZCPoint<T>(const ZCPoint2D<T>&, CXMLElement*);
QUARVI_POINT_CONVERSIONS(unsigned short)
QUARVI_POINT_CONVERSIONS(short)
QUARVI_POINT_CONVERSIONS(int)
QUARVI_POINT_CONVERSIONS(float)
QUARVI_POINT_CONVERSIONS(double)
#undef QUARVI_POINT_CONVERSIONS

} // namespace qrQuarviV12_6_0_140::XML
