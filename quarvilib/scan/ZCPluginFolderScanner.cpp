#include "quarvilib/scan/ZCPluginFolderScanner.h"

#include <nlohmann/json.hpp>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/errors/ZTErrName.h"
#include "quarvilib/foundation/resources/ZCStResContainer.h"
#include "quarvilib/scan/ScanMessages.h"
#include "quarvilib/scan/TraceScan.h"
#include "quarvilib/scan/ZCRequestAndResponse.h"
#include "quarvilib/scan/ZCSwivexClient.h"

namespace qrQuarviV12_6_0_140::ZSC {

namespace {

constexpr const char* kScanViewFile = "ScanView.txt";
constexpr int kPluginMajorVersion = 12;

bool TraceAt(uint32_t level) {
    return GetTraceScanLevel() >= level;
}

} // namespace

int ZCPluginFolderScanner::Failed(int code) const {
    if (code != 0 && TraceAt(2))
        EmitMessage("Caught an error: %s in folder %s\n", ZTErrName(code), fPluginFolderPath.c_str());
    return code;
}

int ZCPluginFolderScanner::BeforeScanFolder() {
    fScanView.clear();
    if (!fPluginFolderPath.IsFolder()) {
        if (TraceAt(1)) EmitMessage("Plugins folder IS NOT A FODLER!: %s\n", fPluginFolderPath.c_str());
        return eFMIsNotAFolder;
    }
    if (TraceAt(1)) EmitMessage("#Plugins folder: %s\n", fPluginFolderPath.c_str());
    const FM::ZCStPath scanView(fPluginFolderPath, kScanViewFile);
    if (scanView.IsFile()) {
        if (TraceAt(2)) EmitMessage("Found ScanView file\n");
        if (const int result = fScanView.ReadScanViewSpecFromFile(scanView); result != 0) return result;
    }
    return IsScanFilterValid();
}

int ZCPluginFolderScanner::IsScanFilterValid() {
    const char* missing = nullptr;
    if (fScanFilter.GetComponentTypeVector().empty()) missing = "ComponentType vector is empty";
    else if (fScanFilter.GetAffiliationVector().empty()) missing = "Affiliation vector is empty";
    else if (fScanFilter.GetMinAllowedInternalVersion().Empty()) missing = "MinAllowedInternalVersion is empty";
    else if (fScanFilter.GetMaxAllowedInternalVersion().Empty()) missing = "MaxAllowedInternalVersion is empty";
    else if (fScanFilter.GetMinAllowedAPIVersion().Empty()) missing = "MinAllowedAPIVersion is empty";
    else if (fScanFilter.GetMaxAllowedAPIVersion().Empty()) missing = "MaxAllowedAPIVersion is empty";
    if (!missing) return 0;
    if (TraceAt(1)) EmitMessage("%s\n", missing);
    return eGenericErr;
}

void ZCPluginFolderScanner::ReadComponents(ZCScannedFile& file) {
    if (fIgnorePrescanResource || GetAvailableComponentsFromPrescanResource(file) == eRMResNotFound)
        GetAvailableComponentsFromFilePath(file);
}

int ZCPluginFolderScanner::Finish(ZCPluginDiskScannerResults& local, ZCPluginDiskScannerResults& results) {
    if (const int result = AfterScanFolder(local); result != 0) return result;
    results.insert(results.end(), std::make_move_iterator(local.begin()), std::make_move_iterator(local.end()));
    return 0;
}

template <typename Collect>
int ZCPluginFolderScanner::ScanCandidates(ZCPluginDiskScannerResults& results, Collect collect) {
    if (const int result = BeforeScanFolder(); result != 0) return result;
    std::vector<FM::ZCStPath> paths;
    if (const int result = CreateListOfPluginsToScan(paths); result != 0) return result;
    ZCPluginDiskScannerResults local;
    for (const FM::ZCStPath& path : paths) collect(path, local);
    return Finish(local, results);
}

int ZCPluginFolderScanner::ScanFolderForComponents(ZCPluginDiskScannerResults& results) {
    return Failed(ScanCandidates(results, [this](const FM::ZCStPath& path, ZCPluginDiskScannerResults& local) {
        ReadComponents(local.emplace_back(path));
    }));
}

int ZCPluginFolderScanner::ScanFolderForPluginFiles(ZCPluginDiskScannerResults& results) {
    return Failed(ScanCandidates(results, [this](const FM::ZCStPath& path, ZCPluginDiskScannerResults& local) {
        ZCScannedFile file(path);
        RM::ZCStResContainer container(path, 0, 0);
        if (!container.IsUsable()) return;
        if (MyKindOfPluginFile(file.fInfo, file.fRejectReasons) != 0) {
            if (TraceAt(2)) EmitMessage("File is not a plugin %s\n", path.c_str());
            return;
        }
        if (TraceAt(1)) EmitMessage("Found plugin file %s\n", path.c_str());
        local.push_back(std::move(file));
    }));
}

int ZCPluginFolderScanner::ScanOnePluginForComponents(ZCPluginDiskScannerResults& results, const FM::ZCStPath& path) {
    if (const int result = BeforeScan(); result != 0) return Failed(result);
    ZCPluginDiskScannerResults local;
    ReadComponents(local.emplace_back(path));
    return Failed(Finish(local, results));
}

int ZCPluginFolderScanner::MyKindOfPluginFile(QuarviComponentInfo&, RejectReasons&) {
    return -1;
}

int ZCPluginFolderScanner::AfterScanFolder(ZCPluginDiskScannerResults& results) {
    return fScanView.FilterScanResults(results);
}

int ZCPluginFolderScanner::GetScanFromSwivex(ZCPluginDiskScannerResults& results) {
    Swivex::ZCSwivexClient client;
    client.verify_connection();
    if (!client.IsUsable()) return client.GetErrorCode() != 0 ? client.GetErrorCode() : eGenericErr;
    Swivex::ZCRequestAndResponse exchange("scanner.plugin.list");
    nlohmann::json& request = exchange.request();
    request["version"] = nlohmann::json::array({kPluginMajorVersion});
    request["folder"] = nlohmann::json::array({std::string(fPluginFolderPath.c_str())});
    request["depth"] = nlohmann::json::array({fScanFilter.GetFolderSearchDepth()});
    if (fIgnoreOtherFolders) request["ignore-other-folders"] = nlohmann::json::array();
    if (const int result = exchange.send_and_recv(client); result != 0) return result;
    const nlohmann::json& found = exchange.results();
    if (found.is_array())
        for (const nlohmann::json& entry : found)
            if (entry.is_array() && !entry.empty() && entry[0].is_string())
                ScanOnePluginForComponents(results, FM::ZCStPath(entry[0].get<std::string>().c_str()));
    return exchange.error_code();
}

} // namespace qrQuarviV12_6_0_140::ZSC
