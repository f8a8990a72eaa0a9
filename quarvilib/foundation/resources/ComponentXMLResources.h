#pragma once
// XML resources of a plug-in component, fetched with their templates expanded.

#include <memory>

namespace qrQuarviV12_6_0_140 {

struct QuarviComponentInfo;
struct ZCResKey;
namespace RM {
class ZCResConvertObj;
class ZCResContainerUser;
} // namespace RM
namespace XML {
class CXMLElement;
}

/** The element-tree converter that first expands the template language of the stored text
    ("XMLT"); a document the expansion refuses loads nothing. */
const std::shared_ptr<const RM::ZCResConvertObj>& templated_xml_res_converter();

/** The key's tree with its templates expanded; the user remembers the resource and releases it
    later. Every part of the tree applies to any component. On failure the element is left as
    it was. The tree is shared with every other holder of the resource: a resource already
    loaded through another element-tree converter is answered as that one built it. */
int GetAndFilterXMLResourceByComponentInfoAfterResolvingTemplates(RM::ZCResContainerUser& user, const ZCResKey& key,
                                                                  const QuarviComponentInfo& component,
                                                                  XML::CXMLElement*& element, int options = 0);

} // namespace qrQuarviV12_6_0_140
