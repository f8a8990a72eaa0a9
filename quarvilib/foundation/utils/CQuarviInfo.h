#pragma once
// A plug-in component's version and library information, read from its XML resource.

#include <cstdint>

#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"
#include "quarvilib/foundation/xml/ZCXMLable.h"

namespace qrQuarviV12_6_0_140 {

/** Elements carrying an "OS" attribute are kept only when the attribute names this platform's
    system (kOSName); elements without one always count. Used by one thread at a time. */
class CQuarviInfo : public XML::ZCXMLable, public ZUValidatable, public RM::ZCResContainerUser {
public:
    static constexpr const char* kOSName = "iOS";
    static constexpr int kCompanyLines = 4;

    /** Bound to the caller's container handle; versions 0, empty texts, level 1. */
    explicit CQuarviInfo(ZTResContainerType*& container);

    /** Reads the record from the XML resource (type, id) of the container; the lookup's code,
        kept as the error code. On failure the fields stay as they were. */
    int ReadFromResource(const ZCFixedString<31>& type, int16_t id);
    /** "Versions" (APIVersion, InternalVersion), "DynamicPluginLibName" (the last one read
        wins), "DynamicPluginLibRelativeLevel", "CompanyInfo" with up to four "string" lines. */
    void SerializeXML(XML::ZCXMLSerializer& serializer) override;
    /** Both versions above 0, a library name and all four company lines. */
    bool IsValidSelf() const override;
    /** Formats the record as a "CQuarviInfo" element; there is no console to show it on. */
    void ReportToBkgConsole() const;

    double fAPIVersion = 0;
    double fInternalVersion = 0;
    ZCFixedString<255> fDynamicPluginLibName;
    uint32_t fDynamicPluginLibRelativeLevel = 1;
    ZCFixedString<255> fCompanyInfo[kCompanyLines];
};

} // namespace qrQuarviV12_6_0_140
