#include "quarvilib/foundation/resources/ComponentXMLResources.h"

#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/resources/ZCResConvertCXMLElement.h"
#include "quarvilib/foundation/resources/ZCResData.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/xml/ZCXMLTemplatizer.h"

namespace qrQuarviV12_6_0_140 {
namespace {

class ZCResConvertTemplatedCXMLElement final : public ZCResConvertCXMLElement {
public:
    ZCResConvertTemplatedCXMLElement() : ZCResConvertCXMLElement(ZCFourCC("XMLT")) {}

    int ConvertFromRawData(RM::ZCResData& data) const override {
        std::string expanded;
        int result = eNoErr;
        {
            PugiXML::ZCXMLTemplatizer templatizer;
            result = templatizer.read_from_mem_obj(data.fRawData);
            if (result == eNoErr) result = templatizer.write_to_str(expanded);
        }
        if (result == eNoErr) result = data.fRawData.Assign(expanded.data(), expanded.size());
        if (result != eNoErr) {
            data.fRawData.DisposePtr();
            return result;
        }
        return ZCResConvertCXMLElement::ConvertFromRawData(data);
    }
};

} // namespace

const std::shared_ptr<const RM::ZCResConvertObj>& templated_xml_res_converter() {
    static const std::shared_ptr<const RM::ZCResConvertObj> converter =
        std::make_shared<ZCResConvertTemplatedCXMLElement>();
    return converter;
}

int GetAndFilterXMLResourceByComponentInfoAfterResolvingTemplates(RM::ZCResContainerUser& user, const ZCResKey& key,
                                                                  const QuarviComponentInfo& /*component*/,
                                                                  XML::CXMLElement*& element, int options) {
    ZCResKey templated = key;
    templated.fConverter = templated_xml_res_converter();
    ZTResourceType* resource = nullptr;
    void* data = nullptr;
    uint64_t size = 0;
    const int result =
        RM::GetResourceAndData(user.ResourceContainer(), templated, resource, data, size, uint32_t(options));
    if (result != eNoErr) return result;
    user.RememberLoadedResource(resource);
    element = static_cast<XML::CXMLElement*>(data);
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140
