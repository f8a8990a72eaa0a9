#pragma once
// The maker's folder scanner: plug-in bundles of the folder, their description ("InfoXML" 1000),
// affiliation and versions checked by the filter, and their sub-components as components.

#include "quarvilib/scan/ZCPluginFolderScanner.h"

namespace qrQuarviV12_6_0_140::ZSC {

class ZCQuarviPluginFolderScanner : public ZCPluginFolderScanner {
public:
    static constexpr const char* kInfoXMLType = "InfoXML";
    static constexpr int16_t kInfoXMLID = 1000;

    explicit ZCQuarviPluginFolderScanner(const char* name = "ZCQuarviPluginFolderScanner")
        : ZCPluginFolderScanner(name) {}

    /** Rejects what is no plug-in bundle (bit 2 for links, 3), not affiliated (5), without a
        version (6) or outside the filter's versions (9); keeps the allowed components that have a
        process-code description (each with its first one), sorted. */
    int GetAvailableComponentsFromFilePath(ZCScannedFile& file) override;
    /** No prescan resources here: -3000. */
    int GetAvailableComponentsFromPrescanResource(ZCScannedFile& file) override;
    int MyKindOfPluginFile(QuarviComponentInfo& info, RejectReasons& reasons) override;
    ZCFixedString<31> GetPluginScannerInfo() const override { return "Quarvi plug-in scanner"; }
    uint32_t GetPluginShellType() const override { return 0; }
    /** The ".bundle" and ".framework" entries down to the filter's depth, links included (they
        are rejected), never followed. */
    int CreateListOfPluginsToScan(std::vector<FM::ZCStPath>& paths) override;
};

} // namespace qrQuarviV12_6_0_140::ZSC
