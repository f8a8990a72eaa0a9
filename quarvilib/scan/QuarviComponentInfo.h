#pragma once
// The description of one plug-in component: where it lives, its codes, names and versions.

#include <cstdint>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZC16BytesID.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/utils/ZCVersion.h"
#include "quarvilib/scan/CProcCodeDesc.h"

namespace qrQuarviV12_6_0_140 {

/** A plain value; the codes are '????' by default, the affiliation 'ksQR'. */
struct QuarviComponentInfo {
    ZCFourCC componentType = ZCFourCC::kUnknownCode;
    ZCFourCC componentSubType = ZCFourCC::kUnknownCode;
    uint32_t pluginType = 0;
    FM::ZCStPath pluginFilePath;
    ZCFourCC componentAffiliation = MakeFourCC("ksQR");
    ZCFixedString<63> shortName;
    /** Not part of the XML form. */
    ZCFixedString<63> secondName;
    ZCVersion pluginInternalVersion;
    ZCVersion pluginAPIVersion;
    ZCVersion pluginExternalVersion;
    /** The first description of the component's process code; its channel counts name the
        component's layout. */
    ProcessMemory::CProcCodeDesc compProcCodeDesc;
    ZCFixedString<63> vendorName = "Quarvi";
    /** Not part of the XML form. */
    ZCFixedString<63> categoryName;
    ZC16BytesID classID;

    /** Short name (fixed-string order) when the names differ, then sub-type, then type. */
    static bool SortByNameAndSubCompPredicate(const QuarviComponentInfo& a, const QuarviComponentInfo& b);
};

namespace XML {
class CXMLElement;
}

/** Fields from the element's children of their names; others keep their values. */
void Read_QuarviComponentInfo_FromXML(const XML::CXMLElement& element, QuarviComponentInfo& info);
/** One child per field, the second name left out. */
void Write_QuarviComponentInfo_ToXML(const QuarviComponentInfo& info, XML::CXMLElement& element);

} // namespace qrQuarviV12_6_0_140
