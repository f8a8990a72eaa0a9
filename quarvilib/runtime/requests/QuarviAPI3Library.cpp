#include "quarvilib/runtime/requests/QuarviAPI3Internal.h"

namespace qrQuarviV12_6_0_140::QuarviAPI3Internal {

const std::map<std::string, ZTQuarviAPI3Handler>& LibraryHandlers() {
    static const std::map<std::string, ZTQuarviAPI3Handler> handlers{
        {"GetAutomationControlResetState", &GetAutomationControlResetState},
        {"SetCanControlDAWMixer", &SetCanControlDAWMixer},
        {"DoIdleAlg", &DoIdleAlg},
        {"GetParamState", &GetParamState},
        {"MetersResetClip", &MetersResetClip},
        {"MetersReadFromDSP", &MetersReadFromDSP},
        {"ReadMetersReceive", &ReadMetersReceive},
        {"InitAlg", &InitAlg},
        {"ResetAudioBuffers", &ResetAudioBuffers},
        {"InitInstanceData", &InitInstanceData},
        {"UpdateAlg", &UpdateAlg},
        {"GetControlNameOfLength", &GetControlNameOfLength},
        {"GetAutomationControlIndexByName", &GetAutomationControlIndexByName},
        {"GetAutomationRefCons", &GetAutomationRefCons},
        {"SetAutomationRefCons", &SetAutomationRefCons},
        {"SetControllerValue", &SetControllerValue},
        {"TranslateController", &TranslateController},
        {"CallProcessSideAlloc", &CallProcessSideAlloc},
        {"GetGraphDataAsGraphicStream", &GetGraphDataAsGraphicStream},
        {"GetGraphDataAsGraphicStreamForControl", &GetGraphDataAsGraphicStreamForControl},
        {"GetControlState", &GetControlState},
        {"NotifyAutomation", &NotifyAutomation},
        {"NotifyAutomationAllParams", &NotifyAutomationAllParams},
        {"SetPluginValue_bool", &SetPluginValue_bool},
        {"SetPluginValue_double", &SetPluginValue_double},
        {"SetPluginValue_c_str", &SetPluginValue_c_str},
        {"GetPluginValue_c_str", &GetPluginValue_c_str},
        {"ProcessMidi", &ProcessMidi},
        {"GetMIDIEventControls", &GetMIDIEventControls},
        {"GetMIDIControlID", &GetMIDIControlID},
        {"SetMIDIControlID", &SetMIDIControlID},
        {"InitGUI", &InitGUI},
        {"GetGuiControlPtrByNameHack", &GetGuiControlPtrByNameHack},
        {"GetAutomationControlByNameHack", &GetAutomationControlByNameHack},
        {"ProcessFunctionLock", &ProcessFunctionLock},
        {"SetProcessActive", &SetProcessActive},
        {"ChangeSampleRate", &ChangeSampleRate},
        {"SetBypass", &SetBypass},
        {"SetMute", &SetMute},
        {"TransportChange", &TransportChange},
        {"UpdateHostTrackState", &UpdateHostTrackState},
        {"DisposeGUI", &DisposeGUI},
        {"CreateGUI", &CreateGUI},
        {"CreateAdditionalGUIs", &CreateAdditionalGUIs},
        {"DisposeAdditionalGUIs", &DisposeAdditionalGUIs},
        {"GetActiveSetupType", &GetActiveSetupType},
        {"GetPresetCompatibleSubComps", &GetPresetCompatibleSubComps},
        {"CopySetup", &CopySetup},
    };
    return handlers;
}

} // namespace qrQuarviV12_6_0_140::QuarviAPI3Internal
