#include "quarvilib/params/extensions/ZCParamExtensionMatrix.h"

#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140 {

XML::CXMLElement* ZCParamExtensionMatrix::WriteToXML(XML::CXMLElement* element) const {
    if (element != nullptr) element->SetAttrib("Type", "Matrix");
    return element;
}

std::unique_ptr<ZCParamExtension> ZCParamExtensionMatrix::CreateCopy() const {
    auto copy = std::make_unique<ZCParamExtensionMatrix>(*this);
    copy->SetDataPtr(nullptr);
    return copy;
}

} // namespace qrQuarviV12_6_0_140
