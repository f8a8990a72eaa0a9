#include "quarvilib/scan/ZCPluginScannerWithScanView.h"

#include "quarvilib/foundation/errors/ZTErrName.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/scan/ScanMessages.h"

namespace qrQuarviV12_6_0_140::ZSC {

ZCPluginScannerWithScanView::ZCPluginScannerWithScanView(std::unique_ptr<ZCPluginFolderScanner> scanner,
                                                         ZTResContainerType* resources, int16_t filterID)
    : fScanner(std::move(scanner)) {
    ZCScanFilter filter;
    if (const int result = filter.ReadFromResource(resources, filterID); result != 0) {
        EmitMessage("Scan filter resource %d not read: %s\n", int(filterID), ZTErrName(result));
        filter = ZCScanFilter();
    }
    fScanner->SetPluginScanFilterForFolder(filter);
}

int ZCPluginScannerWithScanView::Scan(const std::vector<FM::ZCStPath>& folders, bool fromLocalService,
                                      ZCPluginDiskScannerResults& results) {
    int first = fScanner->BeforeScan();
    if (first != 0) return first;
    for (const FM::ZCStPath& folder : folders) {
        int result = 0;
        if (fromLocalService) {
            fScanner->SetIgnoreOtherFolders(true);
            fScanner->SetPluginFolderPath(folder);
            result = fScanner->GetScanFromSwivex(results);
        } else {
            fScanner->SetPluginFolderPath(folder);
            result = fScanner->ScanFolderForComponents(results);
        }
        if (first == 0) first = result;
    }
    const int after = fScanner->AfterScan();
    if (first == 0) first = after;
    fScanView.FilterScanResults(results);
    return first;
}

int ZCPluginScannerWithScanView::ReadScanViewFromPlugin(ZTResContainerType* plugin) {
    return fScanView.ReadScanViewSpecFromResource(
        plugin, ZCResKey(ZCScanFilter::kResourceType, GetScanFilter().GetScanViewResourceID()));
}

} // namespace qrQuarviV12_6_0_140::ZSC
