#pragma once
// The small readers and writers of the meters' "ExtensionClass" content.
#include <cstring>
#include <iterator>

#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140::MeterXML {

inline bool Named(const XML::CXMLElement& element, const char* name) {
    return std::strcmp(element.GetName().c_str(), name) == 0;
}

/** The element's text as a number; 0 for text that is none. */
inline double Number(const XML::CXMLElement& element) {
    return ZUStod(element.GetText().c_str());
}

/** choice := the position of the element's text among `names`; another text changes nothing. */
template <std::size_t N> void ReadChoice(const XML::CXMLElement& element, const char* const (&names)[N], int32_t& choice) {
    for (std::size_t i = 0; i < N; ++i)
        if (element.GetText() == names[i]) choice = int32_t(i);
}

inline XML::CXMLElement& AppendChild(XML::CXMLElement& parent, const char* name) {
    auto* child = new XML::CXMLElement(name, "");
    parent.push_back(child);
    return *child;
}

/** A child holding the number in fixed notation with six decimals. */
inline XML::CXMLElement& AppendNumber(XML::CXMLElement& parent, const char* name, double value) {
    auto* child = new XML::CXMLElement(name, value, std::fixed);
    parent.push_back(child);
    return *child;
}

} // namespace qrQuarviV12_6_0_140::MeterXML
