#pragma once
// The rules by which a plug-in scan accepts files and components (types, sub-types, affiliations,
// version ranges), with the scan settings that travel with them.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/resources/ResHandles.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/utils/TBitVector.h"
#include "quarvilib/foundation/utils/ZCVersion.h"
#include "quarvilib/foundation/xml/ZCXMLable.h"

namespace qrQuarviV12_6_0_140 {

struct QuarviComponentInfo;
namespace FM {
class ZCStPath;
}
namespace RM {
class ZCResContainerUser;
}

namespace ZSC {

using RejectReasons = TBitVector<unsigned int>;

/** Reject-reason bits of a scanned file. */
enum ERejectReasonBit : unsigned {
    eRejectNoCompatibleHardware = 13,
    eRejectNoCompatibleSubComponent = 14,
};

class ZCScanFilter : public XML::ZCXMLable {
public:
    using CodeVector = std::vector<ZCFourCC>;
    static constexpr const char* kResourceType = "ScanFilter";

    /** Adds to what the filter holds: every "Thng", "SubComp" and "Affiliation" at any depth. */
    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    using XML::ZCXMLable::ReadFromXML;
    using XML::ZCXMLable::WriteToXML;
    /** The parse result; the filter is read only when the file parses. */
    int ReadFromXMLFile(const FM::ZCStPath& path);
    /** The "ScanFilter" resource of that id; its lookup error, with nothing read. */
    int ReadFromResource(ZTResContainerType* container, int16_t id);

    /** Unless already listed. */
    void AddComponentType(ZCFourCC type);
    void RemoveComponentType(ZCFourCC type);
    bool HasComponentType(ZCFourCC type) const;
    void AddSubcomponent(ZCFourCC subType) { fSubComponents.push_back(subType); }
    void AddAffiliation(ZCFourCC affiliation) { fAffiliations.push_back(affiliation); }
    const CodeVector& GetComponentTypeVector() const { return fComponentTypes; }
    CodeVector& GetComponentTypeVector() { return fComponentTypes; }
    const CodeVector& GetSubComponentVector() const { return fSubComponents; }
    CodeVector& GetSubComponentVector() { return fSubComponents; }
    const CodeVector& GetAffiliationVector() const { return fAffiliations; }
    CodeVector& GetAffiliationVector() { return fAffiliations; }

    const ZCVersion& GetMinAllowedInternalVersion() const { return fMinInternalVersion; }
    const ZCVersion& GetMaxAllowedInternalVersion() const { return fMaxInternalVersion; }
    const ZCVersion& GetMinAllowedAPIVersion() const { return fMinAPIVersion; }
    const ZCVersion& GetMaxAllowedAPIVersion() const { return fMaxAPIVersion; }
    void SetMinAllowedInternalVersion(const ZCVersion& version) { fMinInternalVersion = version; }
    void SetMaxAllowedInternalVersion(const ZCVersion& version) { fMaxInternalVersion = version; }
    void SetMinAllowedAPIVersion(const ZCVersion& version) { fMinAPIVersion = version; }
    void SetMaxAllowedAPIVersion(const ZCVersion& version) { fMaxAPIVersion = version; }

    const ZCFixedString<63>& GetPluginFolderIndicator() const { return fPluginFolderIndicator; }
    void SetPluginFolderIndicator(const char* indicator) { fPluginFolderIndicator = indicator; }
    const ZCFixedString<63>& GetBranchName() const { return fBranchName; }
    uint32_t GetFolderSearchDepth() const { return fFolderSearchDepth; }
    void SetFolderSearchDepth(uint32_t depth) { fFolderSearchDepth = depth; }
    int16_t GetScanViewResourceID() const { return fScanViewResourceID; }
    bool GetCheckInternalVersions() const { return fCheckInternalVersions; }
    void SetCheckInternalVersions(bool check) { fCheckInternalVersions = check; }
    bool GetDisplayPluginsLocateDialog() const { return fDisplayPluginsLocateDialog; }

    /** Type listed, and sub-type listed unless no sub-types are; else bit 13 or 14 is set. */
    bool IsAllowed(const QuarviComponentInfo& info, RejectReasons& reasons) const;
    /** 0, or -8018 when the internal or API version is outside its range. */
    int IsCompatibleVersion(const QuarviComponentInfo& info) const;
    /** The API range only. */
    int IsZPAPICompatibleVersion(const QuarviComponentInfo& info) const;
    /** The codes of the plug-in's "Affiliations" resource 1 ("abcd,efgh"); its lookup error. */
    static int GetAllAffiliationsFromPlugin(RM::ZCResContainerUser& resources, CodeVector& out);
    /** Gives `info` the first filter affiliation the plug-in supports; -8019 when none. */
    int IsPluginAffiliated(RM::ZCResContainerUser& resources, QuarviComponentInfo& info) const;
    /** Through the per-affiliation resources only. */
    int IsPluginZPAPIAffiliated(RM::ZCResContainerUser& resources, QuarviComponentInfo& info) const;

private:
    int FindIndividualAffiliation(RM::ZCResContainerUser& resources, QuarviComponentInfo& info,
                                  uint32_t traceLevel) const;
    int CheckRange(const QuarviComponentInfo& info, const ZCVersion& version, const ZCVersion& minimum,
                   const ZCVersion& maximum, const char* what, const char* boundName) const;

    CodeVector fComponentTypes;
    CodeVector fSubComponents;
    CodeVector fAffiliations;
    ZCVersion fMinInternalVersion;
    ZCVersion fMaxInternalVersion;
    ZCVersion fMinAPIVersion;
    ZCVersion fMaxAPIVersion;
    ZCFixedString<63> fPluginFolderIndicator = "V12PluginFolder";
    ZCFixedString<63> fBranchName;
    uint32_t fFolderSearchDepth = 0;
    int16_t fScanViewResourceID = 1004;
    bool fCheckInternalVersions = true;
    bool fDisplayPluginsLocateDialog = true;
};

} // namespace ZSC
} // namespace qrQuarviV12_6_0_140
