#pragma once
// Base of GUI objects that read and write their own XML element.

namespace qrQuarviV12_6_0_140 {

namespace XML {
class CXMLElement;
}

/** Reading does nothing and writing answers the element it was given, unless a subclass says more. */
class CXMLable {
public:
    CXMLable() = default;
    CXMLable(const CXMLable&) = default;
    CXMLable& operator=(const CXMLable&) = default;
    virtual ~CXMLable() = default;

    virtual int ReadFromXML(const XML::CXMLElement* /*element*/) { return 0; }
    virtual XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const { return element; }
};

} // namespace qrQuarviV12_6_0_140
