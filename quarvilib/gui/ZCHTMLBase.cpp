// The null web view of an HTML panel, and where a panel's page is found.
#include "quarvilib/gui/ZCHTMLBase.h"

#include <algorithm>
#include <string_view>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr std::string_view kPresetBrowserPrefix = "Preset Browser";
constexpr const char* kPluginPagesFolder = "/Contents/Resources/HTML/";
constexpr const char* kInfoXMLType = "InfoXML";
constexpr int16_t kInfoXMLID = 1000;
constexpr std::size_t kNameLength = 127;

/** A page name stays inside its folder: not absolute and no ".." part. */
bool IsContainedName(std::string_view name) {
    // Joining a name with a leading slash to a folder would not make it absolute, but such names
    // are refused anyway, before the parts are examined.
    if (name.starts_with('/')) return false;
    // Walks the parts between slashes. A missing slash makes the end the name's size, so the last
    // part is checked too and the next start lies past the end. "a/../b" is refused at its second
    // part, while "a..b" passes because only a whole part counts.
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

ZCFixedString<255> ExistingPath(const std::string& text) {
    const FM::ZCStPath path(text.c_str());
    return path.IsExist() ? ZCFixedString<255>(path.GetNativePathString().c_str()) : ZCFixedString<255>();
}

/** The "PresetBrowser" text of the plug-in's information resource; empty without one. */
std::string PresetBrowserVersion(cALGORITHM& algorithm) {
    XML::CXMLElement* info = nullptr;
    if (GetXMLResource(algorithm, ZCResKey(kInfoXMLType, kInfoXMLID), info) != 0 || info == nullptr) return {};
    const char* text = info->SubElementText("PresetBrowser");
    return text != nullptr ? text : "";
}

} // namespace

void ZCHTMLBase::ShowHtmlWebWindow() {
    // Only the horizontal value is compared with -1, so that value alone marks the saved position
    // as absent.
    if (saveWindowPosition && savedLocation.h != -1) windowLocation = savedLocation;
}

void ZCHTMLBase::SetWindowLocation(const ZURect<short>& rect) {
    windowLocation = {rect.left, rect.top};
    windowSize = {rect.Width(), rect.Height()};
}

int ZCHTMLBase::ExecuteJavaScript(const std::string& script) {
    // The script is kept even though the result reports that it did not run.
    fPushedScripts.push_back(script);
    return -1;
}

std::string ZCHTMLBase::GetMajorVersionFromInfoXML(const std::string& version) {
    // "12.6.0" gives "12"; without a dot, find returns npos and substr keeps the whole text.
    return version.substr(0, version.find('.'));
}

ZCFixedString<255> ZCHTMLBase::CreateResourcePath(const char* name) {
    const std::string_view page(name != nullptr ? name : "");
    cALGORITHM* algorithm = gui != nullptr ? gui->GetAlgorithm() : nullptr;
    // presetBrowserPagePath dereferences the GUI and its algorithm without testing them, so this
    // check has to stay ahead of that call.
    if (page.empty() || !IsContainedName(page) || algorithm == nullptr) return {};
    FM::ZCStPath container;
    if (RM::GetContainerPath(algorithm->ResourceContainer(), container) == 0 && container.IsValidSelf()) {
        const ZCFixedString<255> found = ExistingPath(std::string(container.c_str()) + kPluginPagesFolder + std::string(page));
        // The plug-in's own page takes precedence; a missing container or page falls through to
        // the shared folder.
        if (!found.empty()) return found;
    }
    const std::string_view cut = page.substr(0, kNameLength);
    if (!cut.starts_with(kPresetBrowserPrefix)) return {};
    // Passes on what follows the prefix: "Preset Browser/index.html" leaves "/index.html".
    return presetBrowserPagePath(std::string(page.substr(kPresetBrowserPrefix.size())));
}

ZCFixedString<255> ZCHTMLBase::presetBrowserPagePath(const std::string& rest) {
    const std::string major = GetMajorVersionFromInfoXML(PresetBrowserVersion(*gui->GetAlgorithm()));
    const FM::ZCStPath folder(FM::eLocalDomain, FM::eQuarviAppDataFolder);
    std::string text = std::string(folder.c_str()) + "/Preset Browser/V12/" + major;
    // Adds a separator only when the rest lacks one, so major version 12 with "/index.html" ends
    // in "V12/12/index.html".
    if (!rest.empty() && !rest.starts_with('/')) text += '/';
    text += rest;
    // The version text comes from a resource and becomes part of the path, so it must pass the
    // name check before the disk is consulted.
    const ZCFixedString<255> found = IsContainedName(major) ? ExistingPath(text) : ZCFixedString<255>();
    // Records the outcome of this lookup only; a page found in the plug-in's own folder returns
    // earlier and leaves the flag as it was.
    resourceValid = !found.empty();
    return found;
}

} // namespace qrQuarviV12_6_0_140
