#include "quarvilib/scan/ZCPluginUniqueID.h"

#include <cstring>

#include "quarvilib/scan/QuarviComponentInfo.h"

namespace qrQuarviV12_6_0_140 {

ZCPluginUniqueID::ZCPluginUniqueID(ZCFourCC subType, const ZCFixedStringBase& vendorName, const ZC16BytesID& classID)
    : fSubType(subType), fVendorName(vendorName), fClassID(classID) {}

ZCPluginUniqueID::ZCPluginUniqueID(const QuarviComponentInfo& info)
    : ZCPluginUniqueID(info.componentSubType, info.vendorName, info.classID) {}

bool ZCPluginUniqueID::IsDefault() const {
    return fClassID.IsDefault() && uint32_t(fSubType) == ZCFourCC::kUnknownCode;
}

void ZCPluginUniqueID::clear() {
    fSubType = ZCFourCC::kUnknownCode;
    fVendorName.clear();
    fClassID.clear();
}

bool ZCPluginUniqueID::operator==(const ZCPluginUniqueID& other) const {
    return fClassID == other.fClassID && uint32_t(fSubType) == uint32_t(other.fSubType) &&
           std::strcmp(fVendorName.c_str(), other.fVendorName.c_str()) == 0;
}

bool ZCPluginUniqueID::operator<(const ZCPluginUniqueID& other) const {
    if (uint32_t(fSubType) != uint32_t(other.fSubType)) return uint32_t(fSubType) < uint32_t(other.fSubType);
    if (!(fClassID == other.fClassID)) return fClassID < other.fClassID;
    return std::strcmp(fVendorName.c_str(), other.fVendorName.c_str()) < 0;
}

bool CompareComponentUniqueID::operator()(const QuarviComponentInfo& info) const {
    return ZCPluginUniqueID(info) == fID;
}

} // namespace qrQuarviV12_6_0_140
