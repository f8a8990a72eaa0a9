#pragma once
// The narrow, copyable view of one algorithm that presets, undo and GUIs are given instead of
// the algorithm itself; every operation forwards.
// Main thread, as the presets, undo steps and GUIs that hold it.
#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"

namespace YAML {
class Emitter;
class Node;
} // namespace YAML

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;
struct QuarviComponentInfo;
namespace PluginViewManager {
struct ZSPluginView;
}
struct ZTResContainerType;
namespace FM {
class ZCStPath;
}
namespace Preset {
class CPresetInfo;
struct ZCDynamicFactoryPreset;
} // namespace Preset

/** Owns nothing; copy it freely while the algorithm lives. */
class CPublicAlg {
public:
    explicit CPublicAlg(cALGORITHM* algorithm) : fAlgorithm(algorithm) {}
    cALGORITHM* Algorithm() const { return fAlgorithm; }

    // Views.
    /** The primary GUI's plug-in view; null without one. */
    PluginViewManager::ZSPluginView* GetPluginView() const;
    /** The platform view behind it; null without one. */
    void* GetNativePluginView() const;
    void OpenSearchAndBrowseHtmlView(const ZCPoint2D<short>& point) const;

    // Names and types.
    ZCFixedString<63> GetProcessorTypeString() const;
    /** The active setup's name. */
    void SetSetupName(const char* name) const;
    const ZCFixedString<127>& GetSetupName() const;
    const ZCFixedString<63>& GetAlgName() const;
    ZCFixedString<63> GetVersNumString() const;
    unsigned long GetNumParams() const;
    /** The algorithm's code resource ID. */
    int16_t GetResourcesBase() const;
    int16_t GetPresetResourceNumber() const;
    ZCFourCC GetAlgType() const;
    ZCFourCC GetAlgSubType() const;
    /** The boolean plug-in value, false when absent. */
    bool GetAlgFlag(const char* name) const;
    int GetActiveSetup() const;
    const QuarviComponentInfo& GetPlugInCD() const;
    ZTResContainerType*& ResourceContainer() const;

    // Presets.
    bool AllowLoadPresetToPlugin() const;
    /** The load's result; after a successful one the presets manager is told when asked. */
    int LoadFromPreset(const Preset::CPresetInfo& info, bool updateManager, bool notify) const;
    bool GetSaveAllSetups() const;
    int SaveToPreset(Preset::CPresetInfo& info, bool keepSetupNames, bool bothSetups, bool pluginData,
                     bool groupFromCurrent) const;
    /** Always the control assignments, never the current preset's group. */
    int SaveToMidiMap(Preset::CPresetInfo& info, bool keepSetupNames, bool bothSetups, bool pluginData) const;
    int QueryPresetFilter(int filter, ZCFixedStringBase& text, Preset::CPresetInfo* info, long n) const;
    int GetPluginDynamicFactoryPresetsDirectories(std::vector<Preset::ZCDynamicFactoryPreset>& list) const;
    int CreateNewFilePathIfNeeded(FM::ZCStPath& path, const Preset::CPresetInfo& info) const;
    void GetPresetSpecificDataAsYaml(YAML::Emitter& emitter) const;
    void SetPresetSpecificDataFromYaml(const YAML::Node& node) const;

    // Data folders, coefficients and messages.
    int GetDataFolder(FM::ZCStPath& path) const;
    int GetDataSubFolder(const char* name, FM::ZCStPath& path) const;
    int GetPathToFileInDataFolder(const char* name, FM::ZCStPath& path) const;
    /** The coefficients sent to the DSP. */
    void UpdateAlg() const;
    int DisplayMessage(const char* text) const;

private:
    cALGORITHM* fAlgorithm; // not owned
};

} // namespace qrQuarviV12_6_0_140
