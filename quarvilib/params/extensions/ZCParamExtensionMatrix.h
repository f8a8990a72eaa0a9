#pragma once
// The matrix extension: words a plug-in keeps with a parameter; the library only copies them.

#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/params/ZCParamExtension.h"

namespace qrQuarviV12_6_0_140 {

/** Two words and a list of entries, copied with the extension; no per-setup data. */
class ZCParamExtensionMatrix : public ZCParamExtension {
public:
    using ZCParamExtension::ZCParamExtension;

    /** Only "Type" "Matrix". */
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    /** A copy starts without a data pointer. */
    std::unique_ptr<ZCParamExtension> CreateCopy() const override;

    uint64_t fWords[2] = {0, 0};
    std::vector<uint64_t> fEntries;
};

} // namespace qrQuarviV12_6_0_140
