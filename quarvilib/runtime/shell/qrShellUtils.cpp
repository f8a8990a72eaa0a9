/*
 * Holds free functions without shared state: two gain conversions and three helpers that look into
 * plug-in files or scan results. GetFlag and IsShellUsesOffload give their answer through `out`
 * and return a status, so a false answer and an error are told apart by the return value.
 */
#include "quarvilib/runtime/shell/qrShellUtils.h"

#include <cmath>
#include <cstring>
#include <string>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/resources/ZCStResContainer.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/BundleRefs.h"
#include "quarvilib/foundation/xml/CMapNames.h"
#include "quarvilib/runtime/ComponentTypes.h"
#include "quarvilib/scan/ZCPluginInstanceProxyForReporter.h"
#include "quarvilib/scan/ZCScannedFile.h"

namespace qrQuarviV12_6_0_140::qrShellUtils {
namespace {

constexpr const char* kFlagsType = "Flags";
constexpr int16_t kFlagsID = 1;
constexpr const char* kCompiledBy = "Compiled by";
constexpr const char* kBuildBreak = " - \n";

bool IsAudioNetworkType(ZCFourCC type) {
    return type == kNativeGFCompType4CC || type == kTIGFCompType4CC || type == kGFExternalProcessorType4CC;
}

} // namespace

double GainTodb(double gain) {
    // The floor also catches 0 and negative gains, which have no logarithm. It sits at about -144
    // dB, so there is no jump there; a gain of 0.5 gives about -6.02.
    return gain < kGainFloor ? kSilenceInDB : 20.0 * std::log10(gain);
}

double dbToGain(double dB) {
    // The factor 0.05 is 1/20. Silence does not come back as 0: -144 dB gives about 6.31e-08.
    return std::pow(10.0, dB * 0.05);
}

int GetFlag(ZTNativeDLLRefType* plugin, const char* name, bool& out) {
    // Cleared first, so each early return leaves a definite false.
    out = false;
    RM::ZCStResContainer container(plugin, 0);
    if (!container.IsUsable()) return container.GetErrorCode();
    XML::CXMLElement* flags = nullptr;
    // The pointer is tested besides the status, because the lookup below needs a real element.
    if (GetXMLResource(container, ZCResKey(kFlagsType, kFlagsID), flags) == 0 && flags != nullptr)
        out = XML::CMapNames(flags, 1).FindElement(name) != nullptr;
    // The lookup is finished before the release, since `flags` comes from this container's
    // resources.
    container.ReleaseAllLoadedResources();
    return container.GetErrorCode();
}

int IsShellUsesOffload(const ZSC::ZCPluginDiskScannerResults& results, bool& out) {
    out = false;
    for (const ZSC::ZCScannedFile& file : results)
        for (const QuarviComponentInfo& component : file.fComponents)
            if (IsAudioNetworkType(component.componentType)) {
                // One match settles the answer, so the scan stops here; empty results leave false.
                out = true;
                return 0;
            }
    return 0;
}

void SetPluginAboutBoxParam(ZCPluginInstanceProxyForReporter& proxy, const FM::ZCStPath& shellPath) {
    proxy.SetPluginValue_c_str("shell_file_name", shellPath.GetLeaf().c_str());
    ZCFixedString<511> version;
    Utils::GetVersionString(shellPath, version, false);
    // A growing string takes the insertion, so the added break is not limited by the 511
    // characters of `version`.
    std::string text = version.c_str();
    // Only the first occurrence is broken, right behind the words: "Compiled by X" becomes
    // "Compiled by - ", a line break and " X". A text without the words is passed on unchanged.
    if (const std::size_t found = text.find(kCompiledBy); found != std::string::npos)
        text.insert(found + std::strlen(kCompiledBy), kBuildBreak);
    proxy.SetPluginValue_c_str("shell_build_number", text.c_str());
}

} // namespace qrQuarviV12_6_0_140::qrShellUtils
