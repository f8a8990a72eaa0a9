#include "quarvilib/foundation/resources/XMLResources.h"

#include <pugixml.hpp>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/resources/ZCResConvertCXMLElement.h"
#include "quarvilib/foundation/resources/ZCResConvertPugiXML.h"
#include "quarvilib/foundation/resources/ZCResKey.h"

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr uint64_t kOneObject = 1;

ZCResKey WithConverter(const ZCResKey& key, const std::shared_ptr<const RM::ZCResConvertObj>& converter) {
    ZCResKey copy = key;
    copy.fConverter = converter;
    return copy;
}

} // namespace

const std::shared_ptr<const RM::ZCResConvertObj>& xml_res_converter() {
    static const std::shared_ptr<const RM::ZCResConvertObj> converter =
        std::make_shared<ZCResConvertCXMLElement>(ZCFourCC("XMLR"));
    return converter;
}

const std::shared_ptr<const RM::ZCResConvertObj>& pugi_xml_res_converter() {
    static const std::shared_ptr<const RM::ZCResConvertObj> converter =
        std::make_shared<ZCResConvertPugiXML>(ZCFourCC("XMLP"));
    return converter;
}

int GetXMLResource(ZTResContainerType* container, const ZCResKey& key, XML::CXMLElement*& element,
                   ZTResourceType*& resource) {
    element = nullptr;
    resource = nullptr;
    void* data = nullptr;
    uint64_t size = 0;
    const int result =
        RM::GetResourceAndData(container, WithConverter(key, xml_res_converter()), resource, data, size, 0);
    if (result == eNoErr) element = static_cast<XML::CXMLElement*>(data);
    return result;
}

int GetXMLResource(RM::ZCResContainerUser& user, const ZCResKey& key, XML::CXMLElement*& element) {
    ZTResourceType* resource = nullptr;
    const int result = GetXMLResource(user.ResourceContainer(), key, element, resource);
    if (result == eNoErr) user.RememberLoadedResource(resource);
    return result;
}

int AddXMLResource(ZTResContainerType* container, const ZCResKey& key, XML::CXMLElement* element,
                   ZTResourceType*& resource) {
    return RM::AddResource(container, WithConverter(key, xml_res_converter()), element, kOneObject, resource, 0);
}

int AddXMLResource(ZTResContainerType* container, const ZCFixedString<31>& type, int16_t identifier,
                   XML::CXMLElement* element, ZTResourceType*& resource) {
    return AddXMLResource(container, ZCResKey(type, identifier), element, resource);
}

int GetPugiXMLResource(ZTResContainerType* container, const ZCResKey& key, pugi::xml_node& node,
                       ZTResourceType*& resource) {
    resource = nullptr;
    void* data = nullptr;
    uint64_t size = 0;
    const int result =
        RM::GetResourceAndData(container, WithConverter(key, pugi_xml_res_converter()), resource, data, size, 0);
    node = result == eNoErr ? static_cast<pugi::xml_document*>(data)->document_element() : pugi::xml_node();
    return result;
}

int GetPugiXMLResource(RM::ZCResContainerUser& user, const ZCResKey& key, pugi::xml_node& node) {
    ZTResourceType* resource = nullptr;
    const int result = GetPugiXMLResource(user.ResourceContainer(), key, node, resource);
    if (result == eNoErr) user.RememberLoadedResource(resource);
    return result;
}

int AddPugiXMLResource(ZTResContainerType* container, const ZCResKey& key, pugi::xml_node* document,
                       ZTResourceType*& resource) {
    return RM::AddResource(container, WithConverter(key, pugi_xml_res_converter()),
                           static_cast<pugi::xml_document*>(document), kOneObject, resource, 0);
}

} // namespace qrQuarviV12_6_0_140
