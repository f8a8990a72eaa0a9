#include "quarvilib/foundation/xml/ZCXMLable.h"

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/ZCXMLSerializerReader.h"
#include "quarvilib/foundation/xml/ZCXMLSerializerWriter.h"

namespace qrQuarviV12_6_0_140::XML {

int ZCXMLable::ReadFromXML(const CXMLElement* element) {
    if (element == nullptr) return 0;
    ZCXMLSerializerReader reader(*element);
    SerializeXML(reader);
    return reader.GetErrorCode();
}

CXMLElement* ZCXMLable::WriteToXML(CXMLElement* element) const {
    if (element == nullptr) return nullptr;
    CXMLElement written(*element);
    ZCXMLSerializerWriter writer(written);
    // Writing does not change the record; SerializeXML serves both directions.
    const_cast<ZCXMLable*>(this)->SerializeXML(writer);
    if (writer.GetErrorCode() != 0) return nullptr;
    *element = std::move(written);
    return element;
}

} // namespace qrQuarviV12_6_0_140::XML
