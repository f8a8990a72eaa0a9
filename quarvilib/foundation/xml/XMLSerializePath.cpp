/*
 * Passes a path through the serializer as text, using one sequence for both directions.
 */
#include "quarvilib/foundation/xml/XMLSerializePath.h"

#include <cstring>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/xml/ZCXMLSerializer.h"

namespace qrQuarviV12_6_0_140::XML {

ZCXMLSerializer& SerializeXML(ZCXMLSerializer& serializer, FM::ZCStPath& path) {
    FM::ZTPathText text = path.GetNativePathString();
    serializer.element_content(text);
    // The path is rebuilt only if the text now differs; equal text keeps the object.
    if (serializer.IsReading() && std::strcmp(text.c_str(), path.c_str()) != 0) path = FM::ZCStPath(text.c_str());
    return serializer;
}

} // namespace qrQuarviV12_6_0_140::XML
