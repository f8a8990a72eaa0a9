#pragma once
// The label font of graph data. It stands in for the GUI's text object until that exists: it
// keeps the "Font" description as read and writes it back unchanged.

#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140 {

class GraphDataFont {
public:
    /** Keeps a copy of the element's attributes, text and children. */
    void ReadFromXML(const XML::CXMLElement* element);
    /** Fills `element` with what was read; answers it. */
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const;

private:
    XML::CXMLElement m_Description{"Font", ""};
};

} // namespace qrQuarviV12_6_0_140
