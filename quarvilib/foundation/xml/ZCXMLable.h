#pragma once
// Base of the records that read and write themselves as XML through one SerializeXML.

namespace pugi {
class xml_node;
} // namespace pugi

namespace qrQuarviV12_6_0_140::XML {

class CXMLElement;
class ZCXMLSerializer;
class ZCXMLSerializerBase;

/** A record describes its XML form in SerializeXML; ReadFromXML and WriteToXML run it with a
    reader or a writer over one element. Every operation has a default body. */
class ZCXMLable {
public:
    ZCXMLable() = default;
    ZCXMLable(const ZCXMLable&) = default;
    ZCXMLable& operator=(const ZCXMLable&) = default;
    virtual ~ZCXMLable() = default;

    virtual void SerializeXML(ZCXMLSerializer&) {}
    virtual void SerializeXMLBase(ZCXMLSerializerBase&) {}
    /** Fills the fields found below the element; 0, or eXMLNestingTooDeep when records nest
        deeper than the serializer's limit (the fields read before stay). */
    virtual int ReadFromXML(const CXMLElement* element);
    /** Appends the record's children and attributes to the element and answers it; when
        records nest too deep the element is left as it was and null is answered. */
    virtual CXMLElement* WriteToXML(CXMLElement* element) const;
    virtual void ReadFromXML(pugi::xml_node&) {}
    virtual void WriteToXML(pugi::xml_node&) const {}
};

} // namespace qrQuarviV12_6_0_140::XML
