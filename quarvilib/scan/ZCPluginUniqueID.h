#pragma once
// The identity of a component across scans: sub-type, vendor name and class identifier.

#include "quarvilib/foundation/strings/ZC16BytesID.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"

namespace qrQuarviV12_6_0_140 {

struct QuarviComponentInfo;

class ZCPluginUniqueID {
public:
    /** Sub-type '????', vendor "Quarvi", a zero class identifier. */
    ZCPluginUniqueID() = default;
    ZCPluginUniqueID(ZCFourCC subType, const ZCFixedStringBase& vendorName, const ZC16BytesID& classID);
    explicit ZCPluginUniqueID(const QuarviComponentInfo& info);

    void setComponentSubType(ZCFourCC subType) { fSubType = subType; }
    /** Zero class identifier and sub-type '????'; the vendor name is not examined. */
    bool IsDefault() const;
    /** Sub-type '????', empty vendor name, zero class identifier. */
    void clear();

    bool operator==(const ZCPluginUniqueID& other) const;
    /** Sub-type (unsigned), then class identifier (unsigned bytes), then vendor name (bytes). */
    bool operator<(const ZCPluginUniqueID& other) const;

private:
    ZCFourCC fSubType = ZCFourCC::kUnknownCode;
    ZCFixedString<63> fVendorName = "Quarvi";
    ZC16BytesID fClassID;
};

/** Whether a description's identity equals the held one. */
class CompareComponentUniqueID {
public:
    explicit CompareComponentUniqueID(const ZCPluginUniqueID& id) : fID(id) {}
    bool operator()(const QuarviComponentInfo& info) const;

private:
    ZCPluginUniqueID fID;
};

} // namespace qrQuarviV12_6_0_140
