#pragma once
// Small XML helpers shared by the control classes.

#include <string>

#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140::ControlXML {

/** Appends a new child of that name and text to the parent; answers the child. */
inline XML::CXMLElement* AppendChild(XML::CXMLElement& parent, const char* name, const char* text = "") {
    auto* child = new XML::CXMLElement(name, text);
    parent.push_back(child);
    return child;
}

/** The attribute's text, empty when it is missing. */
inline std::string Attribute(const XML::CXMLElement& element, const char* name) {
    std::string value;
    element.GetAttrib(name, value);
    return value;
}

} // namespace qrQuarviV12_6_0_140::ControlXML
