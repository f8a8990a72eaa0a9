/*
 * Passes calls from presets, undo steps and GUIs on to one algorithm through a plain pointer,
 * keeping no state of its own. Results and error codes come back as the algorithm gave them. Some
 * calls add a little: view lookups go through the primary GUI, some fix an argument the caller
 * cannot choose, and a preset load can be followed by a manager update. The pointer is used
 * without a check, so it must be non-null and the algorithm must outlive every copy.
 */
#include "quarvilib/runtime/CPublicAlg.h"

#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

PluginViewManager::ZSPluginView* CPublicAlg::GetPluginView() const {
    // The GUI is looked up anew on each call, so a view that comes or goes between calls is
    // noticed; nothing is cached here.
    const CStandardGUI_X* gui = fAlgorithm->GetGUIPtr(cALGORITHM::kPrimaryGUIName);
    return gui != nullptr ? gui->GetPluginView() : nullptr;
}

void* CPublicAlg::GetNativePluginView() const {
    PluginViewManager::ZSPluginView* view = GetPluginView();
    // Starts as null so that a missing view gives null without calling the view manager.
    void* native = nullptr;
    if (view != nullptr) PluginViewManager::GetNativeView(view, native);
    return native;
}

void CPublicAlg::OpenSearchAndBrowseHtmlView(const ZCPoint2D<short>& point) const {
    fAlgorithm->OpenSearchAndBrowseHtmlView(point);
}

ZCFixedString<63> CPublicAlg::GetProcessorTypeString() const { return fAlgorithm->GetProcessorTypeString(); }
// The methods are const because the pointer held here does not change; the algorithm behind it can
// still be modified, as this setter does.
void CPublicAlg::SetSetupName(const char* name) const { fAlgorithm->SetSetupName(name, eCurrentSetup); }
const ZCFixedString<127>& CPublicAlg::GetSetupName() const { return fAlgorithm->GetSetupName(eCurrentSetup); }
const ZCFixedString<63>& CPublicAlg::GetAlgName() const { return fAlgorithm->GetAlgName(); }

ZCFixedString<63> CPublicAlg::GetVersNumString() const {
    ZCFixedString<63> text;
    fAlgorithm->GetVersNumString(text, false);
    return text;
}

unsigned long CPublicAlg::GetNumParams() const { return fAlgorithm->GetNumParams(); }
int16_t CPublicAlg::GetResourcesBase() const { return fAlgorithm->GetCodeResID(); }
int16_t CPublicAlg::GetPresetResourceNumber() const { return fAlgorithm->GetPresetXMLResID(); }
ZCFourCC CPublicAlg::GetAlgType() const { return fAlgorithm->GetAlgType(); }
ZCFourCC CPublicAlg::GetAlgSubType() const { return fAlgorithm->GetAlgSubType(); }
bool CPublicAlg::GetAlgFlag(const char* name) const { return fAlgorithm->GetPluginValueBool(name); }
int CPublicAlg::GetActiveSetup() const { return fAlgorithm->GetActiveSetup(); }
const QuarviComponentInfo& CPublicAlg::GetPlugInCD() const { return fAlgorithm->GetCD(); }
// Hands out a reference to the pointer, so a caller can replace the container as well as read it.
ZTResContainerType*& CPublicAlg::ResourceContainer() const { return fAlgorithm->ResourceContainer(); }
bool CPublicAlg::AllowLoadPresetToPlugin() const { return fAlgorithm->AllowLoadPresetToPlugin(); }

int CPublicAlg::LoadFromPreset(const Preset::CPresetInfo& info, bool updateManager, bool notify) const {
    const int result = fAlgorithm->LoadFromPreset(info, notify);
    // Zero means success. A failed load leaves the presets manager untouched, and the update has
    // no influence on the returned result.
    if (result == 0 && updateManager) fAlgorithm->UpdatePresetManager(info);
    return result;
}

bool CPublicAlg::GetSaveAllSetups() const { return fAlgorithm->GetSaveAllSetups(); }

int CPublicAlg::SaveToPreset(Preset::CPresetInfo& info, bool keepSetupNames, bool bothSetups, bool pluginData,
                             bool groupFromCurrent) const {
    // The fifth argument, false here and true in SaveToMidiMap, is what separates a preset save
    // from a save of the control assignments; both share one algorithm call.
    return fAlgorithm->SaveToPreset(info, keepSetupNames, bothSetups, pluginData, false, groupFromCurrent);
}

int CPublicAlg::SaveToMidiMap(Preset::CPresetInfo& info, bool keepSetupNames, bool bothSetups, bool pluginData) const {
    return fAlgorithm->SaveToPreset(info, keepSetupNames, bothSetups, pluginData, true, false);
}

int CPublicAlg::QueryPresetFilter(int filter, ZCFixedStringBase& text, Preset::CPresetInfo* info, long n) const {
    return fAlgorithm->QueryPresetFilter(filter, text, info, n);
}

int CPublicAlg::GetPluginDynamicFactoryPresetsDirectories(std::vector<Preset::ZCDynamicFactoryPreset>& list) const {
    return fAlgorithm->GetPluginDynamicFactoryPresetsDirectories(list);
}

int CPublicAlg::CreateNewFilePathIfNeeded(FM::ZCStPath& path, const Preset::CPresetInfo& info) const {
    return fAlgorithm->CreateNewFilePathIfNeeded(path, info);
}

void CPublicAlg::GetPresetSpecificDataAsYaml(YAML::Emitter& emitter) const { fAlgorithm->GetPresetSpecificDataAsYaml(emitter); }
void CPublicAlg::SetPresetSpecificDataFromYaml(const YAML::Node& node) const { fAlgorithm->SetPresetSpecificDataFromYaml(node); }
int CPublicAlg::GetDataFolder(FM::ZCStPath& path) const { return fAlgorithm->GetDataFolder(path); }
int CPublicAlg::GetDataSubFolder(const char* name, FM::ZCStPath& path) const { return fAlgorithm->GetDataSubFolder(name, path); }

int CPublicAlg::GetPathToFileInDataFolder(const char* name, FM::ZCStPath& path) const {
    return fAlgorithm->GetPathToFileInDataFolder(name, path);
}

void CPublicAlg::UpdateAlg() const { fAlgorithm->UpdateDSPCoefs(true); }
int CPublicAlg::DisplayMessage(const char* text) const { return fAlgorithm->DisplayMessage(text); }

} // namespace qrQuarviV12_6_0_140
