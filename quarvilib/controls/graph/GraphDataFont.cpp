/*
 * Keeps a font description as an XML element and copies it back out on request.
 */
#include "quarvilib/controls/graph/GraphDataFont.h"

namespace qrQuarviV12_6_0_140 {

void GraphDataFont::ReadFromXML(const XML::CXMLElement* element) {
    if (element) m_Description = *element;
}

XML::CXMLElement* GraphDataFont::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    // Copied before the assignment, so the target keeps its own name.
    const XML::CXMLElement::Name name = element->GetName();
    *element = m_Description;
    element->SetName(name.c_str());
    return element;
}

} // namespace qrQuarviV12_6_0_140
