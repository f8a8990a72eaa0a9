#pragma once
// XML resources fetched already parsed, as element trees or pugixml documents, and added.

#include <cstdint>
#include <memory>

#include "quarvilib/foundation/resources/ResHandles.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace pugi {
class xml_node;
class xml_document;
} // namespace pugi

namespace qrQuarviV12_6_0_140 {

struct ZCResKey;
namespace RM {
class ZCResConvertObj;
class ZCResContainerUser;
} // namespace RM
namespace XML {
class CXMLElement;
}

/** The library's element-tree converter ("XMLR"). */
const std::shared_ptr<const RM::ZCResConvertObj>& xml_res_converter();
/** The library's pugixml converter ("XMLP"). */
const std::shared_ptr<const RM::ZCResConvertObj>& pugi_xml_res_converter();

// The caller's key is never changed: a copy carries the converter. A resource loaded first
// through one converter stays in its charge for every later request of its type and identifier.
// The trees belong to their resources, are shared by every holder and are read-only.

/** The key's tree; the caller releases the resource handle, never the element. Both outputs are
    cleared first. */
int GetXMLResource(ZTResContainerType* container, const ZCResKey& key, XML::CXMLElement*& element,
                   ZTResourceType*& resource);
/** On the user's container; the user remembers the resource and releases it later. */
int GetXMLResource(RM::ZCResContainerUser& user, const ZCResKey& key, XML::CXMLElement*& element);
/** The resource takes the element (heap-allocated) and makes its bytes; when the add fails the
    element stays the caller's. */
int AddXMLResource(ZTResContainerType* container, const ZCResKey& key, XML::CXMLElement* element,
                   ZTResourceType*& resource);
int AddXMLResource(ZTResContainerType* container, const ZCFixedString<31>& type, int16_t identifier,
                   XML::CXMLElement* element, ZTResourceType*& resource);
/** The document element of the key's document; the null node on failure. */
int GetPugiXMLResource(ZTResContainerType* container, const ZCResKey& key, pugi::xml_node& node,
                       ZTResourceType*& resource);
int GetPugiXMLResource(RM::ZCResContainerUser& user, const ZCResKey& key, pugi::xml_node& node);
/** The resource takes the document, which must be a heap pugi::xml_document; when the add
    fails it stays the caller's. */
int AddPugiXMLResource(ZTResContainerType* container, const ZCResKey& key, pugi::xml_node* document,
                       ZTResourceType*& resource);

} // namespace qrQuarviV12_6_0_140
