#include "hostrel/host/ZCQuarviAPIFuncPtrs.h"

#include <cstring>

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kSlotNames[ZCQuarviAPIFuncPtrs::kSlotCount] = {
    // Every plug-in library's functions.
    "ZP_PluginAPI3", "ZP_ActivateWindow", "ZP_ActivateWindowForGui", "ZP_CallProcessSideAlloc",
    "ZP_ChangeSampleRate", "ZP_ClearTouchEventsMap", "ZP_ClearTouchEventsMapForGui", "ZP_CopySetup",
    "ZP_CreateAdditionalGUIs", "ZP_CreateGUI", "ZP_CreateInstance", "ZP_DeactivateWindow",
    "ZP_DeactivateWindowForGui", "ZP_DeleteInstance", "ZP_DisposeAdditionalGUIs", "ZP_DisposeGUI",
    "ZP_DoIdleAlg", "ZP_DoKeyDown", "ZP_DoKeyDownForGui", "ZP_DoKeyUp", "ZP_DoMouseDown",
    "ZP_DoMouseDownForGui", "ZP_DoMouseMove", "ZP_DoMouseMoveForGui", "ZP_DoMouseUp", "ZP_DoMouseUpForGui",
    "ZP_DoMouseWheel", "ZP_DoMouseWheelForGui", "ZP_DoTouch", "ZP_DoTouchForGui", "ZP_DragDropMove",
    "ZP_DragDropStart", "ZP_DragDropStop", "ZP_GetActiveSetupType", "ZP_GetChunk", "ZP_GetChunkSize",
    "ZP_GetControlNameOfLength", "ZP_GetControlState", "ZP_GetDrawInstructions",
    "ZP_GetDrawInstructionsForControl", "ZP_GetDrawInstructionsForGui", "ZP_GetEqCurveData",
    "ZP_GetGraphDataAsGraphicStream", "ZP_GetGraphDataAsGraphicStreamForControl", "ZP_GetNSProcessSize",
    "ZP_GetNumChunks", "ZP_GetParamState", "ZP_GetParamValueString", "ZP_GetPluginInfo_bool",
    "ZP_GetPluginInfo_double", "ZP_GetPluginInfo_float", "ZP_GetPluginInfo_int32_t", "ZP_GetPluginInfo_size_t",
    "ZP_GetPluginInfo_struct", "ZP_GetPluginInfo_uint32_t", "ZP_GetPluginInfo_ZCFixedString",
    "ZP_GetPluginInfo_ZCStMemObj", "ZP_GetPluginValueBinary", "ZP_GetPluginValueStr", "ZP_GetViewRect",
    "ZP_GetViewRectForGui", "ZP_InitAlg", "ZP_InitAlgToHardware", "ZP_InitGUI", "ZP_InitInstanceData",
    "ZP_LocateDSP", "ZP_LoadFromBuffer", "ZP_MetersGetInfo", "ZP_MetersGetValue", "ZP_MetersReadFromDSP",
    "ZP_MetersResetClip", "ZP_PreScan", "ZP_ProcessFunctionLock", "ZP_ProcessMidi", "ZP_ReadMetersReceive",
    "ZP_ReadMetersSend", "ZP_ResetAudioBuffers", "ZP_RetrieveNSProcessCode", "ZP_SetActiveSetupType",
    "ZP_SetAutomationRefCons", "ZP_SetBypass", "ZP_SetChainerInputsOffset", "ZP_SetChainerOutputsOffset",
    "ZP_SetChainerSideChainOffset", "ZP_SetChunk", "ZP_SetControlHighlightInfo", "ZP_SetControllerValue",
    "ZP_SetControllerValueFromText", "ZP_SetMute", "ZP_SetPluginInfo_bool", "ZP_SetPluginInfo_c_str",
    "ZP_SetPluginInfo_double", "ZP_SetPluginInfo_int32_t", "ZP_SetPluginInfo_size_t", "ZP_SetPluginInfo_struct",
    "ZP_SetPluginInfo_uint32_t", "ZP_SetPluginValueBinary", "ZP_SetPluginValueStr", "ZP_SetProcessActive",
    "ZP_TextCommand", "ZP_TextCommandWithReply", "ZP_TranslateController", "ZP_TransportChange", "ZP_UpdateAlg",
    "ZP_UpdateAlgBuf", "ZP_UpdatePar",
    // Chainer, mixer and multi-plug-in host functions: bound alike, exported by no library here.
    "ZP_GetChainerOnlyChunk", "ZP_GetChildChunk", "ZP_SetChildChunk", "ZP_GetChildBypass", "ZP_SetChildBypass",
    "ZP_SelectChildControl", "ZP_SetChainerNumOfSideChains", "ZP_SetChainerInternalChannelsOffset",
    "ZP_SetChainerDummyChannelOffset", "ZP_GetChildInfo", "ZP_SetChildHotPlugin", "ZP_RemoveChildHotPlugin",
    "ZP_SetChildRecallSafe", "ZP_SetChainerInfo", "ZP_GetChainerInfo", "ZP_RescanPlugins",
    "ZP_SetSelectedZpapis", "ZP_GetPluginsPathForZpapi", "ZP_GetPluginsPathForAllZpapis", "ZP_SetOutputMute",
    "ZP_GetPluginCategories", "ZP_GetPluginsForCategory", "ZP_RegisterForPluginsMeters",
    "ZP_EnableChildSideChain", "ZP_NotifyGFStatus", "ZP_AddPlugin", "ZP_SetChildActive",
    "ZP_IsPersistentObject", "ZP_LoadInternalStateFromDB", "ZP_SaveInternalStateToDB", "ZP_MovePluginToSlot",
    "ZP_GetChainerOutputsOffsets", "ZP_GetControlInfoByControlID", "ZP_GetChainerMixMatrixOffset",
    "ZP_GetMixerParamListFromChainer", "ZP_IsChainerProcessingAudio", "ZP_GetChainerNumOutputs",
    "ZP_SetChainerConfigData", "ZP_SetAssignmentSources", "ZP_RemoveAssignmentSources",
    "ZP_SetAssignmentDestination", "ZP_RemoveAssignmentDestination", "ZP_LoadPluginToChainerSlot",
    "ZP_RemovePluginFromChainerSlot", "ZP_UpdateCachedControls", "ZP_UpdateDisplayOfNonChainerParams",
    "ZP_ProcessMixerBasicStruct", "ZP_GetMixerBasicStruct", "ZP_SetChunkByFilters", "ZP_IsSlotPopulated",
    "ZP_GetChainerNumInputs", "ZP_SetNumChannelsAndStems", "ZP_SetOutGain", "ZP_SendAndFreeBufs",
};

} // namespace

const char* ZCQuarviAPIFuncPtrs::SlotName(std::size_t slot) {
    return slot < kSlotCount ? kSlotNames[slot] : nullptr;
}

int ZCQuarviAPIFuncPtrs::SlotOf(const char* name) {
    for (std::size_t slot = 0; slot < kSlotCount; ++slot)
        if (name != nullptr && std::strcmp(kSlotNames[slot], name) == 0) return int(slot);
    return -1;
}

void ZCQuarviAPIFuncPtrs::InitFuncPtrsAndMap() {
    for (const char* name : kSlotNames) fNameMap.emplace(ZCFixedString<127>(name), nullptr);
}

void ZCQuarviAPIFuncPtrs::AssignFuncPtrsFromMap() {
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) fSlots[slot] = fNameMap[ZCFixedString<127>(kSlotNames[slot])];
    fNameMap.clear();
}

int ZCQuarviAPIFuncPtrs::FirstEmptyRequiredSlot() const {
    for (std::size_t slot = 0; slot < kRequiredSlotCount; ++slot)
        if (fSlots[slot] == nullptr) return int(slot);
    return -1;
}

} // namespace qrQuarviV12_6_0_140
