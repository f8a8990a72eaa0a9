/*
 * Turns reject-reason bits into display text and totals the components over a scan's results. The
 * two functions are independent and keep no state.
 */
#include "quarvilib/scan/ZCScannedFile.h"

namespace qrQuarviV12_6_0_140::ZSC {

// `bit` is a bit number, not a mask: passing 1 << 2 = 4 for "Not a bundle" would give "Corrupt
// plugin".
const char* ScanRejectReasonText(unsigned bit) {
    switch (bit) {
    case 0: return "Not rejected";
    case eRejectNotABundle: return "Not a bundle";
    case eRejectNotAPlugin: return "Not a plugin";
    case eRejectCorruptPlugin: return "Corrupt plugin";
    case eRejectNotAffiliated: return "Not affiliated";
    case eRejectNoVersionFound: return "No version found";
    case eRejectIncompatibleInternalVersion: return "Incompatible internal version";
    case eRejectIncompatibleVersion: return "Incompatible version";
    case eRejectIncompatiblePlatform: return "Incompatible platform";
    case eRejectNoCompatibleHardware: return "No compatible hardware";
    case eRejectNoCompatibleSubComponent: return "No compatible Sub-Component";
    case eRejectNotAZPAPI: return "Not a ZPAPI";
    case eRejectScanViewInclude: return "ScanView include filter";
    case eRejectScanViewExclude: return "ScanView exclude filter";
    default: return "Unknown";
    }
}

uint32_t ZCPluginDiskScannerResults::GetNumComponents() const {
    uint32_t count = 0;
    // Rejected files count too, since fRejectReasons is not consulted: files with 2, 0 and 3
    // components give 5.
    for (const ZCScannedFile& file : *this) count += file.GetNumComponents();
    return count;
}

} // namespace qrQuarviV12_6_0_140::ZSC
