#pragma once
// The base of every scanner that turns one plug-in folder into scan results: the order of a
// folder scan, the folder's "ScanView.txt", the filter's validation and the local-service path.
// What a plug-in is and how its components are read is left to derived classes.

#include <vector>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/scan/ZCScanFilter.h"
#include "quarvilib/scan/ScanViewLists.h"
#include "quarvilib/scan/ZCScannedFile.h"

namespace qrQuarviV12_6_0_140::ZSC {

class ZCPluginFolderScanner {
public:
    explicit ZCPluginFolderScanner(const char* name) : fScannerName(name) {}
    virtual ~ZCPluginFolderScanner() = default;

    virtual int BeforeScan() { return 0; }
    /** Every candidate is reported, with what reading it left; appended only after AfterScanFolder. */
    virtual int ScanFolderForComponents(ZCPluginDiskScannerResults& results);
    /** The candidates that are plug-ins of this scanner, without their components. */
    virtual int ScanFolderForPluginFiles(ZCPluginDiskScannerResults& results);
    /** One file, with the scan view as it stands. */
    virtual int ScanOnePluginForComponents(ZCPluginDiskScannerResults& results, const FM::ZCStPath& path);
    virtual int GetAvailableComponentsFromFilePath(ZCScannedFile& file) = 0;
    /** -3000 when the file has no prescan resource. */
    virtual int GetAvailableComponentsFromPrescanResource(ZCScannedFile& file) = 0;
    virtual int MyKindOfPluginFile(QuarviComponentInfo& info, RejectReasons& reasons);
    virtual int AfterScan() { return 0; }
    /** The local service lists the plug-in files; each is scanned alone. */
    virtual int GetScanFromSwivex(ZCPluginDiskScannerResults& results);
    virtual ZCFixedString<31> GetPluginScannerInfo() const = 0;
    virtual uint32_t GetPluginShellType() const = 0;
    virtual ZCFixedString<63> GetScannerName() const { return fScannerName; }
    /** Empties and rereads the scan view, then validates the filter. */
    virtual int BeforeScanFolder();
    /** -1 after the first missing part's message. */
    virtual int IsScanFilterValid();
    virtual int CreateListOfPluginsToScan(std::vector<FM::ZCStPath>& paths) = 0;
    virtual int AfterScanFolder(ZCPluginDiskScannerResults& results);

    void SetPluginFolderPath(const FM::ZCStPath& path) { fPluginFolderPath = path; }
    const FM::ZCStPath& GetPluginFolderPath() const { return fPluginFolderPath; }
    void SetPluginScanFilterForFolder(const ZCScanFilter& filter) { fScanFilter = filter; }
    const ZCScanFilter& GetPluginScanFilterForFolder() const { return fScanFilter; }
    ZCScanFilter& GetPluginScanFilterForFolder() { return fScanFilter; }
    const ZCScanViewSpec& GetScanViewSpecForFolder() const { return fScanView; }
    ZCScanViewSpec& GetScanViewSpecForFolder() { return fScanView; }
    void SetIgnorePrescanResource(bool ignore) { fIgnorePrescanResource = ignore; }
    void SetIgnoreOtherFolders(bool ignore) { fIgnoreOtherFolders = ignore; }
    bool GetIgnoreOtherFolders() const { return fIgnoreOtherFolders; }

private:
    /** Builds the local result with `collect` per candidate, then appends it after AfterScanFolder. */
    template <typename Collect> int ScanCandidates(ZCPluginDiskScannerResults& results, Collect collect);
    void ReadComponents(ZCScannedFile& file);
    int Finish(ZCPluginDiskScannerResults& local, ZCPluginDiskScannerResults& results);
    int Failed(int code) const;

    bool fIgnoreOtherFolders = false;
    FM::ZCStPath fPluginFolderPath;
    ZCScanViewSpec fScanView;
    ZCScanFilter fScanFilter;
    bool fIgnorePrescanResource = true;
    ZCFixedString<63> fScannerName;
};

} // namespace qrQuarviV12_6_0_140::ZSC
