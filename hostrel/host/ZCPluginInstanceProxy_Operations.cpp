// The instance proxy's window, event, control, meter and code operations: each one call of the
// plug-in's C function, or a request when the plug-in serves the method of the operation's name.
#include <algorithm>
#include <cstring>

#include "hostrel/host/ZCPluginAPIFunctionTypes.h"
#include "hostrel/host/ZCPluginInstanceProxyCalls.h"
#include "quarvilib/foundation/strings/AlphanumericStepping.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/runtime/ZPAPI_1_LocateInfo.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using namespace ZPAPI;
using PluginViewManager::ZCEventData;
using PluginViewManager::ZSPluginView;

// The C functions' types, as the plug-in exports them.
using NoArguments = int32_t (*)(PluginInstance*);
using GuiOnly = int32_t (*)(PluginInstance*, const char*);
using WithView = int32_t (*)(PluginInstance*, void*);
using GuiWithView = int32_t (*)(PluginInstance*, const char*, void*);
using Event = int32_t (*)(PluginInstance*, void*);
using GuiEvent = int32_t (*)(PluginInstance*, const char*, void*);
using KeyEvent = int32_t (*)(PluginInstance*, void*, bool*);
using GuiKeyEvent = int32_t (*)(PluginInstance*, const char*, void*, bool*);
using Touch = int32_t (*)(PluginInstance*, Utils::ZCStMemObj*, bool*);
using Stream = int32_t (*)(PluginInstance*, Utils::ZCStMemObj*);
using ControlStream = int32_t (*)(PluginInstance*, unsigned long, Utils::ZCStMemObj*);
using ControlName = int32_t (*)(PluginInstance*, int, int, char**);
using RefCons = int32_t (*)(PluginInstance*, int, long, long);
using Highlight = int32_t (*)(PluginInstance*, unsigned, bool, bool);
using Translate = int32_t (*)(PluginInstance*, unsigned, char*, int, double);
using FromText = int32_t (*)(PluginInstance*, int, const char*, bool*);
using EqCurve = int32_t (*)(PluginInstance*, const float*, unsigned, float*);
using Midi = int32_t (*)(PluginInstance*, qrMIDI::QuarviMidiEvent*);
using MeterInfo = int32_t (*)(PluginInstance*, unsigned, QuarviMeterInfo*);
using MeterValue = int32_t (*)(PluginInstance*, unsigned, double*, int*);
using Meter = int32_t (*)(PluginInstance*, unsigned);
using MetersSend = int32_t (*)(PluginInstance*, Buffer**);
using Offsets = int32_t (*)(PluginInstance*, int, int);
using Locate = int32_t (*)(PluginInstance*, ZPAPI_1::LocateInfo*, int*, int*);
using PreScanSound = int32_t (*)(PluginInstance*, ZPAPI_PROCESS_MEMORY::QuarviSoundBuf*, int, int, char*, char*,
                                 ZPAPI_PROCESS_MEMORY::ExternStruct*, ZPAPI_PROCESS_MEMORY::sNativeShellInfo*);
using NSCode = int32_t (*)(PluginInstance*, int, int, char*);
using NSSize = int32_t (*)(PluginInstance*, int, int, std::size_t*);
using TextWithReply = int32_t (*)(PluginInstance*, const char*, Utils::ZCStMemObj*);
using SetText = int32_t (*)(PluginInstance*, const char*, const char*);
using GetText = int32_t (*)(PluginInstance*, const char*, ZCFixedStringBase*);
template <typename T> using GetInfo = int32_t (*)(PluginInstance*, unsigned, T&, long);
template <typename T> using SetInfo = int32_t (*)(PluginInstance*, unsigned, T, long);

constexpr const char* kPrimaryGUI = "Primary";
/** The plug-in's text buffers: 255 bytes, so at most 254 characters. */
constexpr int kPluginTextBytes = 255;

const std::size_t kActivateWindow = SlotNamed("ZP_ActivateWindow");
const std::size_t kActivateWindowForGui = SlotNamed("ZP_ActivateWindowForGui");
const std::size_t kDeactivateWindowForGui = SlotNamed("ZP_DeactivateWindowForGui");
const std::size_t kGetDrawInstructionsForControl = SlotNamed("ZP_GetDrawInstructionsForControl");
const std::size_t kGetGraphDataAsGraphicStream = SlotNamed("ZP_GetGraphDataAsGraphicStream");
const std::size_t kGetGraphDataAsGraphicStreamForControl = SlotNamed("ZP_GetGraphDataAsGraphicStreamForControl");
const std::size_t kClearTouchEventsMap = SlotNamed("ZP_ClearTouchEventsMap");
const std::size_t kClearTouchEventsMapForGui = SlotNamed("ZP_ClearTouchEventsMapForGui");
const std::size_t kDoMouseDown = SlotNamed("ZP_DoMouseDown");
const std::size_t kDoMouseMove = SlotNamed("ZP_DoMouseMove");
const std::size_t kDoMouseUp = SlotNamed("ZP_DoMouseUp");
const std::size_t kDoMouseWheel = SlotNamed("ZP_DoMouseWheel");
const std::size_t kDragDropStart = SlotNamed("ZP_DragDropStart");
const std::size_t kDragDropMove = SlotNamed("ZP_DragDropMove");
const std::size_t kDragDropStop = SlotNamed("ZP_DragDropStop");
const std::size_t kDoMouseDownForGui = SlotNamed("ZP_DoMouseDownForGui");
const std::size_t kDoMouseMoveForGui = SlotNamed("ZP_DoMouseMoveForGui");
const std::size_t kDoMouseUpForGui = SlotNamed("ZP_DoMouseUpForGui");
const std::size_t kDoMouseWheelForGui = SlotNamed("ZP_DoMouseWheelForGui");
const std::size_t kDoKeyDown = SlotNamed("ZP_DoKeyDown");
const std::size_t kDoKeyUp = SlotNamed("ZP_DoKeyUp");
const std::size_t kDoKeyDownForGui = SlotNamed("ZP_DoKeyDownForGui");
const std::size_t kDoTouch = SlotNamed("ZP_DoTouch");
const std::size_t kGetControlNameOfLength = SlotNamed("ZP_GetControlNameOfLength");
const std::size_t kSetAutomationRefCons = SlotNamed("ZP_SetAutomationRefCons");
const std::size_t kSetControlHighlightInfo = SlotNamed("ZP_SetControlHighlightInfo");
const std::size_t kTranslateController = SlotNamed("ZP_TranslateController");
const std::size_t kSetControllerValueFromText = SlotNamed("ZP_SetControllerValueFromText");
const std::size_t kGetEqCurveData = SlotNamed("ZP_GetEqCurveData");
const std::size_t kProcessMidi = SlotNamed("ZP_ProcessMidi");
const std::size_t kResetAudioBuffers = SlotNamed("ZP_ResetAudioBuffers");
const std::size_t kMetersGetInfo = SlotNamed("ZP_MetersGetInfo");
const std::size_t kMetersGetValue = SlotNamed("ZP_MetersGetValue");
const std::size_t kMetersResetClip = SlotNamed("ZP_MetersResetClip");
const std::size_t kReadMetersSend = SlotNamed("ZP_ReadMetersSend");
const std::size_t kSetChainerOutputsOffset = SlotNamed("ZP_SetChainerOutputsOffset");
const std::size_t kSetChainerInputsOffset = SlotNamed("ZP_SetChainerInputsOffset");
const std::size_t kSetChainerSideChainOffset = SlotNamed("ZP_SetChainerSideChainOffset");
const std::size_t kLocateDSP = SlotNamed("ZP_LocateDSP");
const std::size_t kPreScan = SlotNamed("ZP_PreScan");
const std::size_t kRetrieveNSProcessCode = SlotNamed("ZP_RetrieveNSProcessCode");
const std::size_t kGetNSProcessSize = SlotNamed("ZP_GetNSProcessSize");
const std::size_t kTextCommandWithReply = SlotNamed("ZP_TextCommandWithReply");
const std::size_t kSetPluginValueStr = SlotNamed("ZP_SetPluginValueStr");
const std::size_t kGetPluginValueStr = SlotNamed("ZP_GetPluginValueStr");
const std::size_t kGetPluginInfoFloat = SlotNamed("ZP_GetPluginInfo_float");
const std::size_t kGetPluginInfoSize = SlotNamed("ZP_GetPluginInfo_size_t");
const std::size_t kGetPluginInfoMemObj = SlotNamed("ZP_GetPluginInfo_ZCStMemObj");
const std::size_t kSetPluginInfoBool = SlotNamed("ZP_SetPluginInfo_bool");
const std::size_t kSetPluginInfoText = SlotNamed("ZP_SetPluginInfo_c_str");
const std::size_t kSetPluginInfoSize = SlotNamed("ZP_SetPluginInfo_size_t");
const std::size_t kSetPluginInfoUInt = SlotNamed("ZP_SetPluginInfo_uint32_t");

} // namespace

// Identity and the GUI life-cycle callbacks.

int32_t ZCPluginInstanceProxy::OffsetSubComponentTypeAlphanumerically(int count) {
    fInfo.componentSubType = qrQuarviV12_6_0_140::OffsetOSTypeAlphanumerically(fInfo.componentSubType, count);
    CopyInfoToRecord();
    return 0;
}

int32_t ZCPluginInstanceProxy::CreateGUICallback(long) { return CreateGUI(); }
int32_t ZCPluginInstanceProxy::InitGUICallback(long) { return InitGUI(false); }
int32_t ZCPluginInstanceProxy::DisposeGUICallback(long) { return DisposeGUI(); }

// Windows and views.

int32_t ZCPluginInstanceProxy::ActivateWindow(ZSPluginView* view) { return ActivateWindowForGui(kPrimaryGUI, view); }

int32_t ZCPluginInstanceProxy::ActivateWindowForGui(const char* gui, ZSPluginView* view) {
    return Record(Call<GuiWithView>(kActivateWindowForGui, gui, static_cast<void*>(view)));
}

int32_t ZCPluginInstanceProxy::ActivateWithParentWindow(const ZCPluginViewParentWin& parent) {
    return Call<WithView>(kActivateWindow, parent.GetNativeHandle());
}

int32_t ZCPluginInstanceProxy::DeactivateWindow() { return DeactivateWindowForGui(kPrimaryGUI); }

int32_t ZCPluginInstanceProxy::DeactivateWindowForGui(const char* gui) {
    if (!Has(kGUICreated)) return GetErrorCode();
    return Record(Call<GuiOnly>(kDeactivateWindowForGui, gui));
}

int32_t ZCPluginInstanceProxy::GetViewRect(ZURect<short>* rectangle, const char* gui) {
    if (IsQuarviAPI3FuncSupported("GetViewRect")) return ZCQuarviAPI3InstanceProxy::GetViewRect(rectangle, gui);
    return GetViewRectForGui(gui, rectangle);
}

int32_t ZCPluginInstanceProxy::GetViewRectForGui(const char* gui, ZURect<short>* rectangle) {
    return Call<GuiWithView>(kGetViewRectForGui, gui, static_cast<void*>(rectangle));
}

int32_t ZCPluginInstanceProxy::GetDrawInstructions(Utils::ZCStMemObj& stream, const char* gui) {
    if (IsQuarviAPI3FuncSupported("GetDrawInstructions"))
        return ZCQuarviAPI3InstanceProxy::GetDrawInstructions(stream, gui);
    return Call<ZPAPI::GetDrawInstructionsForGui>(kGetDrawInstructionsForGui, gui, &stream);
}

int32_t ZCPluginInstanceProxy::GetDrawInstructionsForGui(const char* gui, Utils::ZCStMemObj& stream) {
    return GetDrawInstructions(stream, gui);
}

int32_t ZCPluginInstanceProxy::GetDrawInstructionsForControl(std::size_t control, Utils::ZCStMemObj& stream,
                                                             const char* gui) {
    if (IsQuarviAPI3FuncSupported("GetDrawInstructionsForControl"))
        return ZCQuarviAPI3InstanceProxy::GetDrawInstructionsForControl(control, stream, gui);
    // The C function draws for the primary GUI only.
    return Call<ControlStream>(kGetDrawInstructionsForControl, static_cast<unsigned long>(int(control)), &stream);
}

int32_t ZCPluginInstanceProxy::GetGraphDataAsGraphicStream(Utils::ZCStMemObj& stream) {
    if (IsQuarviAPI3FuncSupported("GetGraphDataAsGraphicStream"))
        return ZCQuarviAPI3InstanceProxy::GetGraphDataAsGraphicStream(stream);
    return Call<Stream>(kGetGraphDataAsGraphicStream, &stream);
}

int32_t ZCPluginInstanceProxy::GetGraphDataAsGraphicStreamForControl(std::size_t control, Utils::ZCStMemObj& stream) {
    if (IsQuarviAPI3FuncSupported("GetGraphDataAsGraphicStreamForControl"))
        return ZCQuarviAPI3InstanceProxy::GetGraphDataAsGraphicStreamForControl(control, stream);
    return Call<ControlStream>(kGetGraphDataAsGraphicStreamForControl, static_cast<unsigned long>(control), &stream);
}

// Events.

int32_t ZCPluginInstanceProxy::ClearTouchEventsMap() { return Call<NoArguments>(kClearTouchEventsMap); }

int32_t ZCPluginInstanceProxy::ClearTouchEventsMapForGui(const char* gui) {
    return Call<GuiOnly>(kClearTouchEventsMapForGui, gui);
}

#define QUARVI_PROXY_EVENT(Operation)                                                                               \
    int32_t ZCPluginInstanceProxy::Operation(ZCEventData* event) {                                                  \
        return Call<Event>(k##Operation, static_cast<void*>(event));                                                \
    }
QUARVI_PROXY_EVENT(DoMouseDown)
QUARVI_PROXY_EVENT(DoMouseMove)
QUARVI_PROXY_EVENT(DoMouseUp)
QUARVI_PROXY_EVENT(DoMouseWheel)
QUARVI_PROXY_EVENT(DragDropStart)
QUARVI_PROXY_EVENT(DragDropMove)
QUARVI_PROXY_EVENT(DragDropStop)
#undef QUARVI_PROXY_EVENT

#define QUARVI_PROXY_GUI_EVENT(Operation)                                                                           \
    int32_t ZCPluginInstanceProxy::Operation(const char* gui, ZCEventData* event) {                                 \
        return Call<GuiEvent>(k##Operation, gui, static_cast<void*>(event));                                        \
    }
QUARVI_PROXY_GUI_EVENT(DoMouseDownForGui)
QUARVI_PROXY_GUI_EVENT(DoMouseMoveForGui)
QUARVI_PROXY_GUI_EVENT(DoMouseUpForGui)
QUARVI_PROXY_GUI_EVENT(DoMouseWheelForGui)
#undef QUARVI_PROXY_GUI_EVENT

int32_t ZCPluginInstanceProxy::DoKeyDown(ZCEventData* event, bool& handled) {
    return Call<KeyEvent>(kDoKeyDown, static_cast<void*>(event), &handled);
}

int32_t ZCPluginInstanceProxy::DoKeyUp(ZCEventData* event, bool& /*handled*/) {
    return Call<Event>(kDoKeyUp, static_cast<void*>(event));
}

int32_t ZCPluginInstanceProxy::DoKeyDownForGui(const char* gui, ZCEventData* event, bool& handled) {
    return Call<GuiKeyEvent>(kDoKeyDownForGui, gui, static_cast<void*>(event), &handled);
}

int32_t ZCPluginInstanceProxy::DoTouch(Utils::ZCStMemObj& touches, bool& handled) {
    return Call<Touch>(kDoTouch, &touches, &handled);
}

int32_t ZCPluginInstanceProxy::DoTouchForGui(const char* gui, Utils::ZCStMemObj& touches, bool& handled) {
    return Call<ZPAPI::DoTouchForGui>(kDoTouchForGui, gui, &touches, &handled);
}

// Controls and parameters.

int32_t ZCPluginInstanceProxy::GetControlNameOfLength(int control, int length, char** buffer) {
    if (IsQuarviAPI3FuncSupported("GetControlNameOfLength"))
        return ZCQuarviAPI3InstanceProxy::GetControlNameOfLength(control, length, buffer);
    return Call<ControlName>(kGetControlNameOfLength, control, length, buffer);
}

int32_t ZCPluginInstanceProxy::GetParamValueString(int parameter, ZCFixedStringBase& text) {
    if (IsQuarviAPI3FuncSupported("GetParamValueString"))
        return ZCQuarviAPI3InstanceProxy::GetParamValueString(parameter, text);
    return Call<ZPAPI::GetParamValueString>(kGetParamValueString, parameter, &text);
}

int32_t ZCPluginInstanceProxy::SetAutomationRefCons(int control, long refCon1, long refCon2) {
    if (IsQuarviAPI3FuncSupported("SetAutomationRefCons"))
        return ZCQuarviAPI3InstanceProxy::SetAutomationRefCons(control, refCon1, refCon2);
    return Call<RefCons>(kSetAutomationRefCons, control, refCon1, refCon2);
}

int32_t ZCPluginInstanceProxy::SetControlHighlightInfo(int control, bool hasPort, bool showAutoColors) {
    if (IsQuarviAPI3FuncSupported("SetControlHighlightInfo"))
        return ZCQuarviAPI3InstanceProxy::SetControlHighlightInfo(control, hasPort, showAutoColors);
    return Call<Highlight>(kSetControlHighlightInfo, unsigned(control), hasPort, showAutoColors);
}

int32_t ZCPluginInstanceProxy::TranslateController(int control, double state, ZCFixedStringBase& text) {
    if (IsQuarviAPI3FuncSupported("TranslateController"))
        return ZCQuarviAPI3InstanceProxy::TranslateController(control, state, text);
    char local[kPluginTextBytes] = {};
    const int32_t result = Call<Translate>(kTranslateController, unsigned(control), local, kPluginTextBytes, state);
    local[kPluginTextBytes - 1] = '\0';
    text = local;
    return result;
}

int32_t ZCPluginInstanceProxy::SetControllerValueFromText(int control, const ZCFixedStringBase& text, int& ret) {
    char copy[kPluginTextBytes] = {};
    std::strncpy(copy, text.c_str(), kPluginTextBytes - 1);
    bool answer = false;
    const int32_t result = Call<FromText>(kSetControllerValueFromText, control, static_cast<const char*>(copy), &answer);
    ret = answer ? 1 : 0;
    return result;
}

int32_t ZCPluginInstanceProxy::GetEqCurveData(const float* frequencies, unsigned count, float* values) {
    return Call<EqCurve>(kGetEqCurveData, frequencies, count, values);
}

int32_t ZCPluginInstanceProxy::ProcessMidi(qrMIDI::QuarviMidiEvent& event) { return Call<Midi>(kProcessMidi, &event); }

int32_t ZCPluginInstanceProxy::ResetAudioBuffers() { return Call<NoArguments>(kResetAudioBuffers); }

// Meters.

int32_t ZCPluginInstanceProxy::MetersGetInfo(unsigned meter, QuarviMeterInfo& info) {
    return Call<MeterInfo>(kMetersGetInfo, meter, &info);
}

int32_t ZCPluginInstanceProxy::MetersGetValue(unsigned meter, double* value, int* clip) {
    return Call<MeterValue>(kMetersGetValue, meter, value, clip);
}

int32_t ZCPluginInstanceProxy::MetersResetClip(unsigned meter) {
    if (IsQuarviAPI3FuncSupported("MetersResetClip")) return ZCQuarviAPI3InstanceProxy::MetersResetClip(meter);
    return Call<Meter>(kMetersResetClip, meter);
}

int32_t ZCPluginInstanceProxy::ReadMetersSend(Buffer** chain) {
    if (!IsInitComplete()) return 0;
    return Call<MetersSend>(kReadMetersSend, chain);
}

// Chaining, location, pre-scan and native process code.

int32_t ZCPluginInstanceProxy::SetChainerOutputsOffset(int first, int second) {
    return Call<Offsets>(kSetChainerOutputsOffset, first, second);
}

int32_t ZCPluginInstanceProxy::SetChainerInputsOffset(int first, int second) {
    return Call<Offsets>(kSetChainerInputsOffset, first, second);
}

int32_t ZCPluginInstanceProxy::SetChainerSideChainOffset(int first, int second) {
    return Call<Offsets>(kSetChainerSideChainOffset, first, second);
}

int32_t ZCPluginInstanceProxy::LocateDSP(char* info, int* first, int* second) {
    return Call<Locate>(kLocateDSP, reinterpret_cast<ZPAPI_1::LocateInfo*>(info), first, second);
}

int32_t ZCPluginInstanceProxy::PreScan(ZPAPI_PROCESS_MEMORY::QuarviSoundBuf* sound, int frames, int channels,
                                       char* first, char* second, ZPAPI_PROCESS_MEMORY::ExternStruct* externs,
                                       ZPAPI_PROCESS_MEMORY::sNativeShellInfo* shell) {
    return Call<PreScanSound>(kPreScan, sound, frames, channels, first, second, externs, shell);
}

int32_t ZCPluginInstanceProxy::RetrieveNSProcessCode(int processorType, int osType, char* destination) {
    return Call<NSCode>(kRetrieveNSProcessCode, processorType, osType, destination);
}

int32_t ZCPluginInstanceProxy::GetNSProcessSize(int processorType, int osType, std::size_t* size) {
    return Call<NSSize>(kGetNSProcessSize, processorType, osType, size);
}

// Text commands and values.

int32_t ZCPluginInstanceProxy::TextCommand(const char* command, Utils::ZCStMemObj* reply) {
    return Call<TextWithReply>(kTextCommandWithReply, command, reply);
}

int32_t ZCPluginInstanceProxy::SetPluginValueStr(const char* key, const char* text) {
    return Call<SetText>(kSetPluginValueStr, key, text);
}

int32_t ZCPluginInstanceProxy::GetPluginValueStr(const char* key, ZCFixedStringBase& text) {
    return Call<GetText>(kGetPluginValueStr, key, &text);
}

// The remaining typed information selectors.

int32_t ZCPluginInstanceProxy::GetPluginInfo(uint32_t selector, float& value, long extra) {
    return Call<GetInfo<float>>(kGetPluginInfoFloat, unsigned(selector), value, extra);
}

int32_t ZCPluginInstanceProxy::GetPluginInfo(uint32_t selector, std::size_t& value, long extra) {
    return Call<GetInfo<std::size_t>>(kGetPluginInfoSize, unsigned(selector), value, extra);
}

int32_t ZCPluginInstanceProxy::GetPluginInfo(uint32_t selector, Utils::ZCStMemObj& value, long extra) {
    return Call<GetInfo<Utils::ZCStMemObj>>(kGetPluginInfoMemObj, unsigned(selector), value, extra);
}

int32_t ZCPluginInstanceProxy::GetPluginInfo(uint32_t selector, void* value, long extra) {
    return Call<ZPAPI::GetPluginInfo_struct>(kGetPluginInfo_struct, unsigned(selector), value, extra);
}

int32_t ZCPluginInstanceProxy::SetPluginInfo(uint32_t selector, bool value, long extra) {
    return Call<SetInfo<bool>>(kSetPluginInfoBool, unsigned(selector), value, extra);
}

int32_t ZCPluginInstanceProxy::SetPluginInfo(uint32_t selector, const char* value, long extra) {
    return Call<SetInfo<const char*>>(kSetPluginInfoText, unsigned(selector), value, extra);
}

int32_t ZCPluginInstanceProxy::SetPluginInfo(uint32_t selector, std::size_t value, long extra) {
    return Call<SetInfo<std::size_t>>(kSetPluginInfoSize, unsigned(selector), value, extra);
}

int32_t ZCPluginInstanceProxy::SetPluginInfo(uint32_t selector, unsigned int value, long extra) {
    return Call<SetInfo<unsigned int>>(kSetPluginInfoUInt, unsigned(selector), value, extra);
}

int32_t ZCPluginInstanceProxy::SetPluginInfo(uint32_t selector, const void* value, long extra) {
    return Call<ZPAPI::SetPluginInfo_struct>(kSetPluginInfo_struct, unsigned(selector), value, extra);
}

} // namespace qrQuarviV12_6_0_140
