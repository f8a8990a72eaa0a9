// The getters of the information selectors.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "quarvilib/controls/ControllerAutomationInfoVer11.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/params/meters/QuarviMeterInfo.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "quarvilib/runtime/ZCDelayInfo.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/selectors/PluginInfoSelectors.h"
#include "quarvilib/runtime/selectors/PrimaryGUISelectors.h"
#include "quarvilib/scan/PlugInCategory_type.h"
#include "quarvilib/scan/ZSProcessMemoryRequest.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using selectors::OnInitialisedPrimaryGUI;
using selectors::OnPrimaryGUI;

/** The key of a point query: "GUI:get_value:<query>:Primary:<x>:<y>", the point packed in the
    32-bit word at `extra` (x low, y high, both signed). */
ZCFixedString<255> pointKey(const char* query, long extra) {
    uint32_t word = 0;
    if (extra != 0) std::memcpy(&word, reinterpret_cast<const void*>(extra), sizeof word);
    char key[256];
    std::snprintf(key, sizeof key, "GUI:get_value:%s:Primary:%d:%d", query, int(int16_t(word & 0xFFFF)),
                  int(int16_t(word >> 16)));
    return ZCFixedString<255>(key);
}

const char* textAt(long extra) { return reinterpret_cast<const char*>(extra); }

/** A plug-in value's bytes into `value`; the store's status. */
template <typename T> int binaryValue(const cALGORITHM& algorithm, const char* key, T& value) {
    return algorithm.GetPluginValueBinary(key, &value, sizeof value);
}

/** The categories of the instance's sub-component in its "DAEFlags" resource, one value after
    another; -1 for none, 0 and nothing written for a resource that does not parse. */
int pluginCategories(const PluginInstance& instance, const cALGORITHM& algorithm, Utils::ZCStMemObj& value) {
    Utils::ZCStMemObj flags;
    if (const int loaded = algorithm.GetPluginResource(ZCResKey("DAEFlags", 1000), flags); loaded != 0) return loaded;
    XML::CXMLElement root;
    if (XML::CXMLTreeBuilder(root).BuildFromZCStMemObj(flags) != 0) return 0;
    const ZCFixedString<4> subType = instance.m_component.componentSubType.GetString();
    auto& children = root.GetSubElements();
    std::erase_if(children, [&](XML::CXMLElement* child) {
        ZCFixedString<63> owner;
        if (!child->GetAttrib("SubComp", owner) || owner == subType) return false;
        delete child;
        return true;
    });
    std::vector<PlugInCategory_type> categories;
    PlugInCategory_type::ReadCategoriesFromXML(root, categories);
    if (categories.empty()) return eGenericErr;
    for (const PlugInCategory_type category : categories) {
        const uint32_t word = category;
        if (const int appended = value.Append(&word, sizeof word); appended != 0) return appended;
    }
    return 0;
}

} // namespace

int GetPluginInfo_bool(PluginInstance& instance, unsigned selector, bool& value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    const auto flag = [&](const char* key) {
        value = algorithm->GetPluginValue_bool(key, false);
        return 0;
    };
    switch (selector) {
    case kGetPluginInfoType_IsBypassOn: value = algorithm->GetBypass(); return 0;
    case kGetPluginInfoType_PresetChanged:
        return OnPrimaryGUI(*algorithm, [&](CStandardGUI_X& gui) {
            value = gui.IsPresetModified(eCurrentSetup);
            return 0;
        });
    case kGetPluginInfoType_IsProcessActive: value = algorithm->GetProcessActive(); return 0;
    case kGetPluginInfoType_HasPreScan: value = algorithm->GetHasPreScan(); return 0;
    case kGetPluginInfoType_IsTempoListener: return flag("IsTempoListener");
    case kGetPluginInfoType_IsMidiBroadcaster: return flag("IsMidiBroadcaster");
    case kGetPluginInfoType_IsMidiListener: return flag("IsMidiListener");
    case kGetPluginInfoType_IsMidiRealtime: return flag("IsMidiRealtime");
    case kGetPluginInfoType_IsStickyTouch: return flag("IsStickyTouch");
    case kGetPluginInfoType_IsTrackInfoListener: return flag("IsTrackInfoListener");
    case kGetPluginInfoType_IsBeatInfoListener: return flag("IsBeatInfoListener");
    case kGetPluginInfoType_CanProcessVarIO: return flag("CanProcessVarIO");
    case kGetPluginInfoType_DoesntExportFactoryPresets: return flag("DoesntExportFactoryPresets");
    case kGetPluginInfoType_HasStemSupport: value = algorithm->HasStemSupport(); return 0;
    case kGetPluginInfoType_IsToolbarControlUnderPoint:
        algorithm->GetPluginValueBinary(pointKey("GUI_is_toolbar_under_point", extra).c_str(), &value, 1);
        return 0;
    case kGetPluginInfoType_bool_Private: return algorithm->GetPluginInfo_bool_Private(value, extra);
    case kGetPluginInfoType_HasGlobalDataInPreset: return flag("HasGlobalDataInPreset");
    case kGetPluginInfoType_ShouldSuspendProcess: value = !algorithm->GetPluginValue_bool("DontSuspendProcess", false); return 0;
    case kGetPluginInfoType_DragAndDropEnabled: return flag("IsDragAndDropEnabled");
    case kGetPluginInfoType_IsNKSSupport: return flag("IsNKSSupport");
    case kGetPluginInfoType_IsSampleBased: return flag("IsSampleBased");
    case kGetPluginInfoType_IsNeedOwnAutomationThread: return flag("NeedOwnAutomationThread");
    case kGetPluginInfoType_IsNotBypassable: return flag("IsNotBypassable");
    case kGetPluginInfoType_SupportGetPluginValue:
        value = extra != 0 && algorithm->ExportItems().is_item_supported(textAt(extra));
        return value ? 0 : eNotImplemented;
    case kGetPluginInfoType_ShowMode: value = algorithm->IsShowMode(); return 0;
    case kGetPluginInfoType_ConstraintAlwaysProcess: return flag("ConstraintAlwaysProcess");
    case kGetPluginInfoType_LastLoadHadDamagedValues: value = algorithm->GetDamagedValuesOfLastLoad() > 0; return 0;
    default: return algorithm->GetPluginInfo_bool(selector, value, extra);
    }
}

int GetPluginInfo_double(PluginInstance& instance, unsigned selector, double& value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    const auto index = static_cast<unsigned long>(extra);
    const bool isParam = index < algorithm->GetNumParams();
    switch (selector) {
    case kGetPluginInfoType_ParamRealWorldValue:
        if (!isParam) return cALGORITHM::kOutOfRangeNumber;
        value = algorithm->GetParamRealWorld(index);
        return 0;
    case kGetPluginInfoType_ParamNumStates: value = 1000; return 0;
    case kGetPluginInfoType_ParameterStateFromRealWorldValue:
        if (!isParam) return cALGORITHM::kOutOfRangeNumber;
        value = algorithm->RealWorldToState(index, value);
        return 0;
    case kGetPluginInfoType_ParameterRealWorldValueFromState:
        if (!isParam) return cALGORITHM::kOutOfRangeNumber;
        value = algorithm->StateToRealWorld(index, value);
        return 0;
    case kGetPluginInfoType_MeterResetValue:
        value = double(int64_t(algorithm->GetMeterReadResetValue(static_cast<unsigned>(extra))));
        return 0;
    case kGetPluginInfoType_ControlStateFromRealWorldValue:
        return algorithm->ControlStateFromRealWorldValue(index, value, value);
    case kGetPluginInfoType_ControlRealWorldValueFromState:
        return algorithm->ControlRealWorldValueFromState(index, value, value);
    case kPluginInfoType_Private: return algorithm->GetPluginInfo_double_Private(value, extra);
    default: return algorithm->GetPluginInfo_double(selector, value, extra);
    }
}

int GetPluginInfo_float(PluginInstance& instance, unsigned selector, float& value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    switch (selector) {
    case kGetPluginInfoType_MaxOutInRatio: value = algorithm->GetMaxOutInRatio(); return 0;
    case kGetPluginInfoType_MinOutInRatio: value = algorithm->GetMinOutInRatio(); return 0;
    case kPluginInfoType_Private: return algorithm->GetPluginInfo_float_Private(value, extra);
    default: return algorithm->GetPluginInfo_float(selector, value, 0);
    }
}

int GetPluginInfo_int32_t(PluginInstance& instance, unsigned selector, int& value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    const auto quietly = [&](const char* key) {
        binaryValue(*algorithm, key, value);
        return 0;
    };
    switch (selector) {
    case kGetPluginInfoType_ControlUnderPoint: return quietly(pointKey("GUI_inside_which_control", extra).c_str());
    case kGetPluginInfoType_GetControlIndexByName:
        value = algorithm->GetAutomationControlIndexByName(extra != 0 ? textAt(extra) : "");
        return 0;
    case kGetPluginInfoType_ActualOutInSize: value = algorithm->GetActualOutInSize(int(extra)); return 0;
    case kGetPluginInfoType_Tail: return quietly("tail:length");
    case kGetPluginInfoType_Delay: return quietly("through_delay");
    case kGetPluginInfoType_InputStem: return quietly("inputs:stem");
    case kGetPluginInfoType_OutputStem: return quietly("outputs:stem");
    case kGetPluginInfoType_SidechainStem: return quietly("sidechain_inputs:stem");
    case kGetPluginInfoType_CoefsOfs: return quietly("coefs:offset");
    case kGetPluginInfoType_StatesOfs: return quietly("states:offset");
    case kGetPluginInfoType_MaxSampleRate: return quietly("samplerate:max");
    case kGetPluginInfoType_TheSelectedControl:
        return OnInitialisedPrimaryGUI(*algorithm, [&](CStandardGUI_X& gui) {
            value = gui.GetSelectedController();
            return 0;
        });
    case kGetPluginInfoType_GetNumCoefs: return quietly("coefs:num");
    case kGetPluginInfoType_NumSideChainInputs: return binaryValue(*algorithm, "sidechain_inputs:num", value);
    case kGetPluginInfoType_GetNumInputs: return binaryValue(*algorithm, "inputs:num", value);
    case kGetPluginInfoType_GetNumOutputs: return binaryValue(*algorithm, "outputs:num", value);
    case kGetPluginInfoType_GetMaxNumOfChannels: return binaryValue(*algorithm, "channels:num:max", value);
    case kGetPluginInfoType_ControlLedStateFromMap:
        return algorithm->ControlLedStateFromMap(static_cast<unsigned long>(extra), value, value);
    case kGetPluginInfoType_NextToggleState:
    case kGetPluginInfoType_NextToggleStateByControlID: {
        if (selector == kGetPluginInfoType_NextToggleState && static_cast<unsigned long>(extra) >= algorithm->GetNumParams())
            return cALGORITHM::kOutOfRangeNumber;
        double state = value;
        const int result = selector == kGetPluginInfoType_NextToggleState
                               ? algorithm->GetPluginInfo_GetNextToggleState(static_cast<unsigned long>(extra), state)
                               : algorithm->GetPluginInfo_GetNextToggleStateByControlID(static_cast<unsigned long>(extra), state);
        value = int(state);
        return result;
    }
    case kPluginInfoType_Private: return algorithm->GetPluginInfo_int32_t_Private(value, extra);
    default: return algorithm->GetPluginInfo_int32_t(selector, value, extra);
    }
}

int GetPluginInfo_size_t(PluginInstance& instance, unsigned selector, std::size_t& value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    switch (selector) {
    case kGetPluginInfoType_GetParamIDFromName:
        value = std::size_t(algorithm->GetParamIDFromName(extra != 0 ? textAt(extra) : ""));
        return 0;
    case kGetPluginInfoType_FactoryPresetsCount: {
        const Preset::CPresetsManager* presets = algorithm->GetPresetsManager();
        if (presets == nullptr) return ePresetInfoNotFound;
        value = presets->GetNumFactoryPresets();
        return 0;
    }
    case kGetPluginInfoType_ControlAutomationInfoSize: value = kControlAutomationInfoSize; return 0;
    case kGetPluginInfoType_LeadParam_ParamID: {
        long lead = -1;
        const int result = algorithm->ControlLeadParamID(static_cast<unsigned long>(extra), lead);
        value = std::size_t(lead);
        return result;
    }
    case kPluginInfoType_Private: return algorithm->GetPluginInfo_size_t_Private(value, extra);
    default: return algorithm->GetPluginInfo_size_t(selector, value, extra);
    }
}

int GetPluginInfo_struct(PluginInstance& instance, unsigned selector, void* value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    if (value == nullptr && selector != kPluginInfoType_Private) return eMemNullPointer;
    switch (selector) {
    case kGetPluginInfoType_MeterInfo:
        algorithm->MeterManager().GetMeterInfo(static_cast<unsigned>(extra), *static_cast<QuarviMeterInfo*>(value));
        return 0;
    case kGetPluginInfoType_ControlAutomationInfo:
        return algorithm->GetControlAutomationInfo(static_cast<ControllerAutomationInfoVer11*>(value));
    case kGetPluginInfoType_DelayInfo: return algorithm->GetDelayInfo(*static_cast<ZCDelayInfo*>(value));
    case kGetPluginInfoType_DSPReqRes: return algorithm->GetDSPReqRes(*static_cast<ProcessMemory::SDSPReqRes*>(value));
    case kGetPluginInfoType_processMemoryRequests:
        return algorithm->GetProcessMemoryRequest(*static_cast<ProcessMemory::ZSProcessMemoryRequest*>(value));
    case kGetPluginInfoType_ParamGraphData: {
        const auto index = static_cast<unsigned long>(extra);
        void* graph = index < algorithm->GetNumParams() ? algorithm->GetParamGraphData(index) : nullptr;
        std::memcpy(value, &graph, sizeof graph);
        return 0;
    }
    case kPluginInfoType_Private: return algorithm->GetPluginInfo_struct_Private(value, extra);
    default: return algorithm->GetPluginInfo_struct(selector, value, extra);
    }
}

int GetPluginInfo_uint32_t(PluginInstance& instance, unsigned selector, unsigned int& value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    switch (selector) {
    case kGetPluginInfoType_MeterIndexFromMeterParameter:
        value = unsigned(algorithm->MeterManager().GetMeterIndex(static_cast<unsigned long>(extra)));
        return 0;
    case kGetPluginInfoType_GetNumMeters: value = unsigned(algorithm->MeterManager().GetNumMeters()); return 0;
    case kGetPluginInfoType_OptimalRefreshRate: value = unsigned(algorithm->GetOptimalRefreshRate()); return 0;
    case kGetPluginInfoType_GetNumControls:
    case kGetPluginInfoType_GetNumAutomationControls: value = unsigned(algorithm->GetNumAutomationControllers()); return 0;
    case kGetPluginInfoType_GetNumGuiControls:
        return OnInitialisedPrimaryGUI(*algorithm, [&](CStandardGUI_X& gui) {
            value = unsigned(gui.GetNumGUIOwnControllers());
            return 0;
        });
    case kGetPluginInfoType_GetNumSelectedControls:
        return OnInitialisedPrimaryGUI(*algorithm, [&](CStandardGUI_X& gui) {
            value = unsigned(gui.GetNumSelectedControllers());
            return 0;
        });
    case kGetPluginInfoType_RegisteredParams:
        return OnInitialisedPrimaryGUI(*algorithm, [&](CStandardGUI_X&) {
            value = unsigned(algorithm->GetNumRegisteredParamsForControl(static_cast<unsigned long>(extra)));
            return 0;
        });
    case kPluginInfoType_Private: return algorithm->GetPluginInfo_uint32_t_Private(value, extra);
    default: return algorithm->GetPluginInfo_uint32_t(selector, value, extra);
    }
}

int GetPluginInfo_ZCFixedString(PluginInstance& instance, unsigned selector, ZCFixedStringBase& value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    switch (selector) {
    case kGetPluginInfoType_AlgName: value = algorithm->GetAlgName(); return 0;
    case kGetPluginInfoType_AlgNameOfLength: algorithm->GetAlgNameOfLength(int(extra), value); return 0;
    case kGetPluginInfoType_PathToProcessDLL: {
        FM::ZCStPath path;
        const int result = algorithm->PathToNativeProcessDLL(path);
        if (result == 0) value = path.c_str();
        return result;
    }
    case kGetPluginInfoType_ProcessFunctionName:
        value = instance.m_component.compProcCodeDesc.ProcessFunctionName.c_str();
        return 0;
    case kGetPluginInfoType_AlgType: value = algorithm->GetAlgType().GetString(); return 0;
    case kGetPluginInfoType_chunkOSType: {
        ZCFourCC code = ZCFourCC::kUnknownCode;
        const int result = algorithm->GetIndexedChunkID(static_cast<unsigned long>(extra), code);
        if (result == 0) value = code.GetString();
        return result;
    }
    case kGetPluginInfoType_FactoryPresetName: {
        const Preset::CPresetsManager* presets = algorithm->GetPresetsManager();
        return presets != nullptr ? presets->GetFactoryPresetName(extra, value) : ePresetInfoNotFound;
    }
    case kGetPluginInfoType_PathToIconFile:
        return OnPrimaryGUI(*algorithm, [&](CStandardGUI_X& gui) { return gui.GetPathToIconFile(value); });
    case kPluginInfoType_Private: return algorithm->GetPluginInfo_ZCFixedString_Private(value, extra);
    default: return algorithm->GetPluginInfo_ZCFixedString(selector, value, extra);
    }
}

int GetPluginInfo_ZCStMemObj(PluginInstance& instance, unsigned selector, Utils::ZCStMemObj& value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    switch (selector) {
    case kGetPluginInfoType_ProcessCodeManagerXML: return algorithm->GetProcessCodeManagerMemObj(value);
    case kGetPluginInfoType_GetDAEFlags: return algorithm->GetPluginResource(ZCResKey("DAEFlags", 1000), value);
    case kGetPluginInfoType_GetPlugInCategory: return pluginCategories(instance, *algorithm, value);
    case kGetPluginInfoType_GetAlgResource: return algorithm->GetPluginResource(ZCResKey("AlgXML", 1001), value);
    case kGetPluginInfoType_GetControlMappingResource:
        return algorithm->GetPluginResource(ZCResKey("PageTable", int16_t(1000 + extra)), value);
    case kPluginInfoType_Private: return algorithm->GetPluginInfo_ZCStMemObj_Private(value, extra);
    default: return algorithm->GetPluginInfo_ZCStMemObj(selector, value, extra);
    }
}

} // namespace qrQuarviV12_6_0_140
