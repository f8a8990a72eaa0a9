#pragma once
// A small plug-in algorithm over the test algorithm bundle (tests/fixtures/TestAlgorithm): it
// records the hooks it is asked, in order, and builds its coefficients as a plug-in does.
#include <functional>
#include <string>
#include <vector>

#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/scan/QuarviComponentInfo.h"

namespace tonaro::testing {

inline qrQuarviV12_6_0_140::QuarviComponentInfo TestAlgorithmComponent() {
    qrQuarviV12_6_0_140::QuarviComponentInfo component;
    component.componentType = qrQuarviV12_6_0_140::ZCFourCC("raPI");
    component.componentSubType = qrQuarviV12_6_0_140::ZCFourCC("TsAl");
    return component;
}

class TestAlgorithm final : public qrQuarviV12_6_0_140::cALGORITHM {
public:
    explicit TestAlgorithm(qrQuarviV12_6_0_140::ZTResContainerType*& container,
                           const qrQuarviV12_6_0_140::QuarviComponentInfo& component = TestAlgorithmComponent())
        : cALGORITHM(component, container) {}

    // What the test sets.
    bool ownChain = false;            // UpdateAlgSelf builds a chain of its own
    bool noLinkGroups = false;        // InstantiateSpecificLinkGroupSelf answers null
    int sampleRateResult = 0;         // ChangeSampleRateSelf's answer
    int instanceDataResult = 0;       // InitInstanceDataSelf's answer
    std::string processLibrary;       // where the native process library is; empty: none
    std::function<std::unique_ptr<qrQuarviV12_6_0_140::ZCLinkGroups>(std::vector<qrQuarviV12_6_0_140::sCONTROL_PARAM>&)>
        makeLinkGroups;               // replaces the default link groups when set
    bool stateChain = false;          // InitAlgSelf, SetMuteSelf and SetDelaySelf write a state word

    std::function<void(unsigned long)> onUpdateParam;  // run inside UpdateParamSelf
    std::function<void(qrQuarviV12_6_0_140::DisplayFunctionsMap&)> onDisplayFunctions;
    std::function<void(unsigned long, double&)> onReadMeter; // ReadMeterSelf
    int preDrawResult = 0;            // PerformPreDrawGraphicRelatedActions's answer
    int menuItemResult = 0;           // FillMenuItemInfoSelf's answer
    int preLoadResult = 0;            // PreLoadFromPreset's answer
    int loadSelfResult = 0;           // LoadFromPresetSelf's answer (the preset form)
    int postLoads = 0;                // PostLoadFromPreset calls
    std::function<int(int, const char*)> presetFilter; // QueryPresetFilterSelf (query, preset name)
    /** GetPluginDynamicFactoryPresetsDirectories's folder records when set. */
    std::function<int(std::vector<qrQuarviV12_6_0_140::Preset::ZCDynamicFactoryPreset>&)> dynamicFolders;
    /** The plug-in specific XML of a preset: written by SaveToPresetSelf, read by LoadFromPresetSelf. */
    std::function<void(qrQuarviV12_6_0_140::XML::CXMLElement&)> saveSpecificXML;
    std::function<void(const qrQuarviV12_6_0_140::XML::CXMLElement&)> loadSpecificXML;

    // What the test reads.
    int updateParamCalls = 0;
    std::vector<std::string> hooks;

    int PreLoadFromPreset(const qrQuarviV12_6_0_140::Preset::CPresetInfo&, bool) override { return preLoadResult; }
    int LoadFromPresetSelf(const qrQuarviV12_6_0_140::Preset::CPresetInfo&, int) override { return loadSelfResult; }
    int LoadFromPresetSelf(const qrQuarviV12_6_0_140::XML::CXMLElement& element, bool, int) override {
        if (loadSpecificXML) loadSpecificXML(element);
        return 0;
    }
    int SaveToPresetSelf(qrQuarviV12_6_0_140::XML::CXMLElement& element, int) override {
        if (saveSpecificXML) saveSpecificXML(element);
        return 0;
    }
    using cALGORITHM::SaveToPresetSelf;
    int QueryPresetFilterSelf(int filter, qrQuarviV12_6_0_140::ZCFixedStringBase& text,
                              qrQuarviV12_6_0_140::Preset::CPresetInfo* info, long index) override {
        return presetFilter ? presetFilter(filter, text.c_str()) : cALGORITHM::QueryPresetFilterSelf(filter, text, info, index);
    }
    int GetPluginDynamicFactoryPresetsDirectories(std::vector<qrQuarviV12_6_0_140::Preset::ZCDynamicFactoryPreset>& list) override {
        return dynamicFolders ? dynamicFolders(list) : cALGORITHM::GetPluginDynamicFactoryPresetsDirectories(list);
    }
    int PostLoadFromPreset(const qrQuarviV12_6_0_140::Preset::CPresetInfo&, bool) override {
        ++postLoads;
        return 0;
    }

protected:
    Buffer* UpdateParamSelf(unsigned long index) override {
        ++updateParamCalls;
        if (onUpdateParam) onUpdateParam(index);
        return nullptr;
    }
    int PrepareDisplayFunctionsMapSelf(qrQuarviV12_6_0_140::DisplayFunctionsMap& map) override {
        if (onDisplayFunctions) onDisplayFunctions(map);
        return 0;
    }
    void ReadMeterSelf(unsigned long index, qrQuarviV12_6_0_140::ZCParamExtensionMeter*, double& value) override {
        if (onReadMeter) onReadMeter(index, value);
    }
    int PerformPreDrawGraphicRelatedActions() override { return preDrawResult; }
    int SetShowMode_Self() override {
        hooks.push_back(IsShowMode() ? "SetShowMode_Self on" : "SetShowMode_Self off");
        return 0;
    }
    int FillMenuItemInfoSelf(unsigned long, qrQuarviV12_6_0_140::PluginViewManager::ZCMenuItemInfo&) override {
        hooks.push_back("FillMenuItemInfoSelf");
        return menuItemResult;
    }
    Buffer* UpdateAlgSelf() override {
        hooks.push_back("UpdateAlgSelf");
        if (!ownChain) return nullptr;
        const float coefficient = 0.75f;
        return PrepareCoefBuffer(2, 1, &coefficient, true);
    }
    Buffer* InitAlgSelf() override {
        hooks.push_back("InitAlgSelf");
        return stateChain ? SetSingleStateInt(1, 7) : nullptr;
    }
    Buffer* SetMuteSelf(bool) override { return stateChain ? SetSingleStateFloat(0, 0.25) : nullptr; }
    Buffer* SetDelaySelf(int delay) override { return stateChain ? SetSingleStateInt(2, delay) : nullptr; }
    int UpdateDisplaySelf(unsigned long) override { return 0; }
    int GetInitialStatesSelf(char*) override { return 0; }
    int FinishCreateSelf() override {
        hooks.push_back("FinishCreateSelf");
        return 3;
    }
    int ChangeSampleRateSelf() override {
        hooks.push_back("ChangeSampleRateSelf");
        return sampleRateResult;
    }
    int InitDataSelf() override {
        hooks.push_back("InitDataSelf");
        return 0;
    }
    void InitProcessCodeSelf() override { hooks.push_back("InitProcessCodeSelf"); }
    void AdjustProcessCodeDescriptionsSelf() override { hooks.push_back("AdjustProcessCodeDescriptionsSelf"); }
    int InitInstanceDataSelf() override {
        hooks.push_back("InitInstanceDataSelf");
        return instanceDataResult;
    }
    void CopySetupSelf(int, int) override { hooks.push_back("CopySetupSelf"); }
    void UpdateLoadedInitPreset(bool) override { hooks.push_back("UpdateLoadedInitPreset"); }
    void DBRescanFactoryPresets() override { hooks.push_back("DBRescanFactoryPresets"); }
    int DisposeSelf() override {
        hooks.push_back("DisposeSelf");
        return 0;
    }
    std::unique_ptr<qrQuarviV12_6_0_140::ZCLinkGroups> InstantiateSpecificLinkGroupSelf() override {
        hooks.push_back("InstantiateSpecificLinkGroupSelf");
        if (makeLinkGroups) return makeLinkGroups(Params());
        return noLinkGroups ? nullptr : cALGORITHM::InstantiateSpecificLinkGroupSelf();
    }
    void AddSpecificLinkFuncs() override { hooks.push_back("AddSpecificLinkFuncs"); }
    int GetPathToNativeProcessDLL(qrQuarviV12_6_0_140::FM::ZCStPath& path) override {
        if (processLibrary.empty()) return cALGORITHM::GetPathToNativeProcessDLL(path);
        path = qrQuarviV12_6_0_140::FM::ZCStPath(processLibrary.c_str());
        return 0;
    }
};

} // namespace tonaro::testing
