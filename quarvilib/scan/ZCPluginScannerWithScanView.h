#pragma once
// Drives one folder scanner over the plug-in folders with the shell's scan filter and filters the
// merged results with its own scan view.

#include <memory>
#include <vector>

#include "quarvilib/scan/ZCPluginFolderScanner.h"

namespace qrQuarviV12_6_0_140::ZSC {

class ZCPluginScannerWithScanView {
public:
    /** Reads the filter from the "ScanFilter" resource `filterID` of `resources`; a filter that
        cannot be read leaves the defaults and one message. */
    ZCPluginScannerWithScanView(std::unique_ptr<ZCPluginFolderScanner> scanner, ZTResContainerType* resources,
                                int16_t filterID);

    /** BeforeScan, each folder (from the local service when asked), AfterScan, then the scan
        view. A failing folder does not stop the others; the first failure is answered. */
    int Scan(const std::vector<FM::ZCStPath>& folders, bool fromLocalService, ZCPluginDiskScannerResults& results);
    /** The scan view among a plug-in's "ScanFilter" resources under the filter's scan-view id. */
    int ReadScanViewFromPlugin(ZTResContainerType* plugin);

    ZCPluginFolderScanner& GetFolderScanner() { return *fScanner; }
    ZCScanViewSpec& GetScanView() { return fScanView; }
    const ZCScanFilter& GetScanFilter() const { return fScanner->GetPluginScanFilterForFolder(); }

private:
    std::unique_ptr<ZCPluginFolderScanner> fScanner;
    ZCScanViewSpec fScanView;
};

} // namespace qrQuarviV12_6_0_140::ZSC
