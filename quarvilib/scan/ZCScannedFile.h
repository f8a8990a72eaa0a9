#pragma once
// The files a plug-in scan met: each with its own description, why it was rejected (0: it was
// not), its components and the affiliations it declares.

#include <vector>

#include "quarvilib/scan/QuarviComponentInfo.h"
#include "quarvilib/scan/ZCQuarviComponentInfoList.h"
#include "quarvilib/scan/ZCScanFilter.h"

namespace qrQuarviV12_6_0_140::ZSC {

/** Reject-reason bits besides the scan filter's. */
enum EScanRejectBit : unsigned {
    eRejectNotABundle = 2,
    eRejectNotAPlugin = 3,
    eRejectCorruptPlugin = 4,
    eRejectNotAffiliated = 5,
    eRejectNoVersionFound = 6,
    eRejectIncompatibleInternalVersion = 7,
    eRejectIncompatibleVersion = 9,
    eRejectIncompatiblePlatform = 12,
    eRejectNotAZPAPI = 15,
    eRejectScanViewInclude = 18,
    eRejectScanViewExclude = 19,
};

/** The text of one reject-reason bit; "Unknown" for bits without one. */
const char* ScanRejectReasonText(unsigned bit);

class ZCScannedFile {
public:
    explicit ZCScannedFile(const FM::ZCStPath& path) { fInfo.pluginFilePath = path; }
    uint32_t GetNumComponents() const { return fComponents.GetNumComponents(); }

    QuarviComponentInfo fInfo;
    RejectReasons fRejectReasons;
    ZCQuarviComponentInfoList fComponents;
    std::vector<ZCFourCC> fAffiliations;
};

class ZCPluginDiskScannerResults : public std::vector<ZCScannedFile> {
public:
    /** Over all files. */
    uint32_t GetNumComponents() const;
};

} // namespace qrQuarviV12_6_0_140::ZSC
