// The toolbar's about command: the plug-in's picture and lines in the view manager's about box.
#include <string>

#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/resources/ZCStResCacheFile.h"
#include "quarvilib/foundation/utils/BundleRefs.h"
#include "quarvilib/foundation/utils/CQuarviInfo.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/PluginViewManagerAboutBox.h"
#include "quarvilib/gui/ios/QuarviView.h"
#include "quarvilib/runtime/ComponentTypes.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {
namespace {

// Names the "InfoXML" resource that both the library line and the maker lines are read from.
constexpr int16_t kInfoXMLResID = 1000;
constexpr uint32_t kAboutBoxFlags = 12;
constexpr ZCPoint2D<short> kAboutBoxSize{200, 100};

} // namespace

// Without an algorithm the text stays empty. Otherwise it holds the library name, " - ", a line
// break and the version, and it is built even when no version was found.
ZCFixedString<255> CStandardGUI_X::GetQuarviLibNameForAboutBox() const {
    ZCFixedString<255> text;
    if (fAlgorithm == nullptr) return text;
    CQuarviInfo info(fAlgorithm->ResourceContainer());
    info.ReadFromResource("InfoXML", kInfoXMLResID);
    ZCFixedString<511> version;
    FM::ZCStPath container;
    // The version is read from the library file itself, looked for beside the container: its
    // parent directory plus the name from "InfoXML". With no name or no container path, version
    // stays empty and no file is opened.
    if (!info.fDynamicPluginLibName.empty() && RM::GetContainerPath(fAlgorithm->ResourceContainer(), container) == 0) {
        FM::ZCStPath library = container.GetParent();
        library.Append(info.fDynamicPluginLibName.c_str());
        Utils::GetVersionString(library, version, false);
    }
    text = info.fDynamicPluginLibName.c_str();
    text << " - \nVersion: " << GetModifiedVersion(version).c_str();
    return text;
}

// The answer is 64 unless the host says otherwise: a missing algorithm, another component type or
// a missing callback each return 64 before anything is asked.
int CStandardGUI_X::GteNumBitsOfProcessCodeArch() const {
    constexpr int kProcessCodeArchSelector = 65;
    if (fAlgorithm == nullptr || !DecideIsFarhostFromComponentType(fAlgorithm->GetCD().componentType)) return 64;
    const ZTExecCallBack callback = fAlgorithm->Memory().GetExecCallBack();
    if (callback == nullptr) return 64;
    // Both start at 0, so a callback that writes nothing gives 64. Only kind 2 together with
    // nonzero bits gives 32.
    int32_t kind = 0, bits = 0;
    callback(kProcessCodeArchSelector, fAlgorithm->GetExecRefcon(), &kind, &bits, &bits);
    return kind == 2 && bits != 0 ? 32 : 64;
}

// Gathers picture, text lines, title and options, then hands them to ActivateAboutBox. The picture
// and the algorithm's lines are optional; the box is activated without them too.
void CStandardGUI_X::System_ExecuteAbout() {
    PluginViewManager::ZCAboutBoxInfo about(ResourceContainerRef());
    about.fView = fPluginView;
    about.fAboutResID = fAboutResID;
    const ZCResKey image("PNG_", fAboutResID);
    // An id of -1 means no picture. The path is set only when the resource exists and its cache
    // file is usable.
    if (fAboutResID != -1 && RM::DoesResourceExist(ResourceContainer(), image)) {
        RM::ZCStResCacheFile cache(ResourceContainer(), image);
        if (cache.IsUsable()) about.fImagePath = cache.GetCacheFilePath().c_str();
    }
    CQuarviInfo maker(ResourceContainerRef());
    maker.ReadFromResource("InfoXML", kInfoXMLResID);
    about.fLines.assign(PluginViewManager::ZCAboutBoxInfo::kLineCount, {});
    if (fAlgorithm != nullptr) {
        about.fLines[0] = fAlgorithm->GetAlgName().c_str();
        ZCFixedString<63> version;
        fAlgorithm->GetVersNumString(version, false);
        about.fLines[1] = ("Version: " + GetModifiedVersion(version.c_str())).c_str();
        if (fAlgorithm->HasPluginValue("shell_file_name")) about.fLines[2] = GetShellNameForAboutBox();
        about.fLines[3] = GetQuarviLibNameForAboutBox();
        about.fLines[4] = ("Process Type: " + std::string(fAlgorithm->GetProcessorTypeString().c_str()) + " [" +
                           std::to_string(GteNumBitsOfProcessCodeArch()) + "bit]")
                              .c_str();
    }
    // The maker's lines follow the five algorithm lines and are filled even without an algorithm.
    // kLineCount must be at least 5 + kCompanyLines, or this writes past the end.
    for (int line = 0; line < CQuarviInfo::kCompanyLines; ++line) about.fLines[std::size_t(5 + line)] = maker.fCompanyInfo[line];
    about.fTitle = ("About " + std::string(about.fLines[0].c_str()) + "...").c_str();
    PluginViewManager::ZCPluginViewCreateOptions options;
    options.flags = kAboutBoxFlags;
    if (auto* view = static_cast<PluginViewManager::QuarviView*>(fPluginView))
        options.parent = PluginViewManager::ZCNativeParent::View(view);
    options.size = kAboutBoxSize;
    options.userData = this;
    PluginViewManager::ActivateAboutBox(about, options);
}

} // namespace qrQuarviV12_6_0_140
