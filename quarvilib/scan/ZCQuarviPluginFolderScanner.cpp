#include "quarvilib/scan/ZCQuarviPluginFolderScanner.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/resources/ZCStResContainer.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/scan/CProcessCodeManager.h"
#include "quarvilib/scan/ScanMessages.h"
#include "quarvilib/scan/SubCompTypeScanner.h"
#include "quarvilib/scan/TraceScan.h"

namespace qrQuarviV12_6_0_140::ZSC {

namespace {

bool IsLink(const char* path) {
    struct stat info {};
    return lstat(path, &info) == 0 && S_ISLNK(info.st_mode);
}

/** Plug-ins come as bundles or frameworks. */
bool IsBundleName(const std::filesystem::path& path) {
    return path.extension() == ".bundle" || path.extension() == ".framework";
}

/** Bundles first by name; folders that are no bundles are searched while depth remains. Links
    are listed when they carry a bundle's name and are never entered. */
void CollectBundles(const std::filesystem::path& folder, uint32_t depth, std::vector<FM::ZCStPath>& paths) {
    std::error_code error;
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    for (const std::filesystem::path& entry : entries) {
        if (IsBundleName(entry)) {
            paths.emplace_back(entry.c_str());
        } else if (depth > 0 && !IsLink(entry.c_str()) && std::filesystem::is_directory(entry, error)) {
            CollectBundles(entry, depth - 1, paths);
        }
    }
}

/** The component takes the first description its process code gives; false when there is none. */
bool TakeProcessCodeDescription(QuarviComponentInfo& component, RM::ZCResContainerUser& user) {
    CProcessCodeManager manager;
    if (manager.ReadProcCodeDescForComponent(component, user) != 0 || manager.GetDescriptions().empty()) return false;
    component.compProcCodeDesc = manager.GetDescriptions().front();
    return true;
}

int Reject(ZCScannedFile& file, unsigned bit, int code) {
    file.fRejectReasons.set(bit);
    if (GetTraceScanLevel() >= 2)
        EmitMessage("%s rejected: %s\n", file.fInfo.pluginFilePath.c_str(), ScanRejectReasonText(bit));
    return code;
}

} // namespace

int ZCQuarviPluginFolderScanner::CreateListOfPluginsToScan(std::vector<FM::ZCStPath>& paths) {
    CollectBundles(GetPluginFolderPath().c_str(), GetPluginScanFilterForFolder().GetFolderSearchDepth(), paths);
    return 0;
}

int ZCQuarviPluginFolderScanner::MyKindOfPluginFile(QuarviComponentInfo& info, RejectReasons& reasons) {
    if (IsLink(info.pluginFilePath.c_str())) {
        reasons.set(eRejectNotABundle);
        return eNotAPluginFile;
    }
    RM::ZCStResContainer container(info.pluginFilePath, 0, 0);
    ZTResContainerType* handle = container.GetResContainerRef();
    if (!container.IsUsable() || !RM::DoesResourceExist(handle, ZCResKey(kInfoXMLType, kInfoXMLID))) {
        reasons.set(eRejectNotAPlugin);
        return eNotAPluginFile;
    }
    return 0;
}

int ZCQuarviPluginFolderScanner::GetAvailableComponentsFromFilePath(ZCScannedFile& file) {
    const FM::ZCStPath path = file.fInfo.pluginFilePath;
    if (IsLink(path.c_str())) return Reject(file, eRejectNotABundle, eNotAPluginFile);
    if (!path.IsFolder()) return Reject(file, eRejectNotABundle, eNotAPluginFile);
    RM::ZCStResContainer container(path, 0, 0);
    if (!container.IsUsable()) return Reject(file, eRejectNotAPlugin, eNotAPluginFile);
    ZTResContainerType* handle = container.GetResContainerRef();
    RM::ZCResContainerUser user(handle);
    XML::CXMLElement* info = nullptr;
    if (GetXMLResource(user, ZCResKey(kInfoXMLType, kInfoXMLID), info) != 0 || !info)
        return Reject(file, eRejectNotAPlugin, eNotAPluginFile);
    Read_QuarviComponentInfo_FromXML(*info, file.fInfo);
    file.fInfo.pluginFilePath = path;
    const ZCScanFilter& filter = GetPluginScanFilterForFolder();
    if (filter.IsPluginAffiliated(user, file.fInfo) != 0) return Reject(file, eRejectNotAffiliated, ePluginNotAffiliated);
    if (file.fInfo.pluginInternalVersion.Empty() || file.fInfo.pluginAPIVersion.Empty())
        return Reject(file, eRejectNoVersionFound, ePluginVersionNotAllowed);
    if (filter.GetCheckInternalVersions() && filter.IsCompatibleVersion(file.fInfo) != 0)
        return Reject(file, eRejectIncompatibleVersion, ePluginVersionNotAllowed);

    std::vector<QuarviComponentInfo> built;
    if (const int result = SubCompTypeScanner(file.fInfo).BuildSubComponentList(user, built); result != 0)
        return Reject(file, eRejectCorruptPlugin, result);
    RejectReasons componentReasons;
    for (QuarviComponentInfo& component : built)
        if (filter.IsAllowed(component, componentReasons) && TakeProcessCodeDescription(component, user))
            file.fComponents.Add(component);
    if (file.fComponents.Empty()) file.fRejectReasons = RejectReasons(file.fRejectReasons.to_value() | componentReasons.to_value());
    file.fComponents.Sort();
    ZCScanFilter::GetAllAffiliationsFromPlugin(user, file.fAffiliations);
    user.ReleaseAllLoadedResources();
    return 0;
}

int ZCQuarviPluginFolderScanner::GetAvailableComponentsFromPrescanResource(ZCScannedFile&) {
    return eRMResNotFound;
}

} // namespace qrQuarviV12_6_0_140::ZSC
