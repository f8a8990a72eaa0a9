/*
 * Names the requests a host can make of an instance as 32-bit codes and declares one getter or
 * setter per value type to carry them. A code has meaning only together with the function it is
 * passed to: "prvt" is shared by several types, and "byps" stands for one value in the bool
 * getter's group and another in the uint32_t getter's. The returned int is a status, so a getter's
 * answer travels through its `value` argument. The setters reach the algorithm through the
 * instance and forward codes they do not handle, so a new code here takes that code away from the
 * algorithm's hook.
 */
#pragma once
// The typed information selectors: a host asks an instance for a value, or hands it one, by
// four-character code. Each dispatcher answers its own codes and hands every other one to the
// algorithm's hook of its name ("prvt" to the type's private hook).
// Main thread, or the shell thread that asks.
#include <cstddef>
#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"

namespace qrQuarviV12_6_0_140 {

namespace Utils {
class ZCStMemObj;
}
// A forward declaration is enough here because the functions take the instance by reference. Code
// that reads a member, as the setters do with m_algorithm, needs the full definition.
struct PluginInstance;

// Every type's private selector.
constexpr uint32_t kPluginInfoType_Private = MakeFourCC("prvt");

// GetPluginInfo_bool.
constexpr uint32_t kGetPluginInfoType_IsBypassOn = MakeFourCC("byps");
// The codes serve as switch case labels, so they must stay compile-time constants. Two equal codes
// in one switch do not compile, while equal codes in the groups of different functions do no harm,
// as each function has its own switch.
constexpr uint32_t kGetPluginInfoType_PresetChanged = MakeFourCC("PrCh");
constexpr uint32_t kGetPluginInfoType_IsProcessActive = MakeFourCC("pact");
constexpr uint32_t kGetPluginInfoType_HasPreScan = MakeFourCC("hpsc");
constexpr uint32_t kGetPluginInfoType_IsTempoListener = MakeFourCC("istl");
constexpr uint32_t kGetPluginInfoType_IsMidiBroadcaster = MakeFourCC("ismb");
constexpr uint32_t kGetPluginInfoType_IsMidiListener = MakeFourCC("isml");
constexpr uint32_t kGetPluginInfoType_IsMidiRealtime = MakeFourCC("ismr");
constexpr uint32_t kGetPluginInfoType_IsStickyTouch = MakeFourCC("iStT");
constexpr uint32_t kGetPluginInfoType_IsTrackInfoListener = MakeFourCC("isti");
constexpr uint32_t kGetPluginInfoType_IsBeatInfoListener = MakeFourCC("isbe");
constexpr uint32_t kGetPluginInfoType_CanProcessVarIO = MakeFourCC("PVio");
constexpr uint32_t kGetPluginInfoType_DoesntExportFactoryPresets = MakeFourCC("deFP");
constexpr uint32_t kGetPluginInfoType_HasStemSupport = MakeFourCC("hssp");
constexpr uint32_t kGetPluginInfoType_IsToolbarControlUnderPoint = MakeFourCC("tupt");
// An alias of kPluginInfoType_Private, not a code of its own. A switch that listed both names
// would have a duplicate case label.
constexpr uint32_t kGetPluginInfoType_bool_Private = kPluginInfoType_Private;
constexpr uint32_t kGetPluginInfoType_HasGlobalDataInPreset = MakeFourCC("gpst");
constexpr uint32_t kGetPluginInfoType_ShouldSuspendProcess = MakeFourCC("susp");
constexpr uint32_t kGetPluginInfoType_DragAndDropEnabled = MakeFourCC("dade");
constexpr uint32_t kGetPluginInfoType_IsNKSSupport = MakeFourCC("isnk");
constexpr uint32_t kGetPluginInfoType_IsSampleBased = MakeFourCC("issb");
constexpr uint32_t kGetPluginInfoType_IsNeedOwnAutomationThread = MakeFourCC("nath");
constexpr uint32_t kGetPluginInfoType_IsNotBypassable = MakeFourCC("isbp");
constexpr uint32_t kGetPluginInfoType_SupportGetPluginValue = MakeFourCC("sgpv");
constexpr uint32_t kGetPluginInfoType_ShowMode = MakeFourCC("issm");
constexpr uint32_t kGetPluginInfoType_ConstraintAlwaysProcess = MakeFourCC("capr");
/** The last preset or state loaded held values that were no number or out of their range. */
constexpr uint32_t kGetPluginInfoType_LastLoadHadDamagedValues = MakeFourCC("ldmg");

// GetPluginInfo_double.
constexpr uint32_t kGetPluginInfoType_ParamRealWorldValue = MakeFourCC("prwv");
constexpr uint32_t kGetPluginInfoType_ParamNumStates = MakeFourCC("pnst");
constexpr uint32_t kGetPluginInfoType_ParameterStateFromRealWorldValue = MakeFourCC("psfr");
constexpr uint32_t kGetPluginInfoType_ParameterRealWorldValueFromState = MakeFourCC("prfs");
constexpr uint32_t kGetPluginInfoType_MeterResetValue = MakeFourCC("MRst");
constexpr uint32_t kGetPluginInfoType_ControlStateFromRealWorldValue = MakeFourCC("csfr");
constexpr uint32_t kGetPluginInfoType_ControlRealWorldValueFromState = MakeFourCC("crfs");

// GetPluginInfo_float.
constexpr uint32_t kGetPluginInfoType_MaxOutInRatio = MakeFourCC("xoir");
constexpr uint32_t kGetPluginInfoType_MinOutInRatio = MakeFourCC("moir");

// GetPluginInfo_int32_t.
constexpr uint32_t kGetPluginInfoType_ControlUnderPoint = MakeFourCC("upnt");
constexpr uint32_t kGetPluginInfoType_GetControlIndexByName = MakeFourCC("IfrN");
constexpr uint32_t kGetPluginInfoType_ActualOutInSize = MakeFourCC("aois");
constexpr uint32_t kGetPluginInfoType_Tail = MakeFourCC("tail");
constexpr uint32_t kGetPluginInfoType_Delay = MakeFourCC("dlay");
constexpr uint32_t kGetPluginInfoType_InputStem = MakeFourCC("istm");
constexpr uint32_t kGetPluginInfoType_OutputStem = MakeFourCC("ostm");
constexpr uint32_t kGetPluginInfoType_SidechainStem = MakeFourCC("sstm");
// Letter case is part of a code: "cOfs" and "sOfs" belong to the int32_t getter, while "cofs" and
// "sofs" belong to the int32_t setter. Swapping them sends the request down the default path of
// the wrong function.
constexpr uint32_t kGetPluginInfoType_CoefsOfs = MakeFourCC("cOfs");
constexpr uint32_t kGetPluginInfoType_StatesOfs = MakeFourCC("sOfs");
constexpr uint32_t kGetPluginInfoType_MaxSampleRate = MakeFourCC("maxr");
constexpr uint32_t kGetPluginInfoType_TheSelectedControl = MakeFourCC("Ctrl");
constexpr uint32_t kGetPluginInfoType_GetNumCoefs = MakeFourCC("gncf");
constexpr uint32_t kGetPluginInfoType_NumSideChainInputs = MakeFourCC("nsci");
constexpr uint32_t kGetPluginInfoType_GetNumInputs = MakeFourCC("inpu");
constexpr uint32_t kGetPluginInfoType_GetNumOutputs = MakeFourCC("outp");
constexpr uint32_t kGetPluginInfoType_GetMaxNumOfChannels = MakeFourCC("mnch");
constexpr uint32_t kGetPluginInfoType_ControlLedStateFromMap = MakeFourCC("CLfM");
constexpr uint32_t kGetPluginInfoType_NextToggleState = MakeFourCC("nTGs");
constexpr uint32_t kGetPluginInfoType_NextToggleStateByControlID = MakeFourCC("TsCO");

// GetPluginInfo_size_t.
constexpr uint32_t kGetPluginInfoType_GetParamIDFromName = MakeFourCC("pifn");
constexpr uint32_t kGetPluginInfoType_FactoryPresetsCount = MakeFourCC("FcPC");
constexpr uint32_t kGetPluginInfoType_ControlAutomationInfoSize = MakeFourCC("cais");
constexpr uint32_t kGetPluginInfoType_LeadParam_ParamID = MakeFourCC("LPrm");

// GetPluginInfo_struct.
constexpr uint32_t kGetPluginInfoType_MeterInfo = MakeFourCC("MInf");
constexpr uint32_t kGetPluginInfoType_ControlAutomationInfo = MakeFourCC("caui");
constexpr uint32_t kGetPluginInfoType_DelayInfo = MakeFourCC("deli");
constexpr uint32_t kGetPluginInfoType_DSPReqRes = MakeFourCC("reqR");
constexpr uint32_t kGetPluginInfoType_processMemoryRequests = MakeFourCC("PmRq");
constexpr uint32_t kGetPluginInfoType_ParamGraphData = MakeFourCC("grda");

// GetPluginInfo_uint32_t.
constexpr uint32_t kGetPluginInfoType_MeterIndexFromMeterParameter = MakeFourCC("byps");
constexpr uint32_t kGetPluginInfoType_GetNumMeters = MakeFourCC("Metr");
constexpr uint32_t kGetPluginInfoType_OptimalRefreshRate = MakeFourCC("Orrt");
constexpr uint32_t kGetPluginInfoType_GetNumControls = MakeFourCC("cont");
constexpr uint32_t kGetPluginInfoType_GetNumGuiControls = MakeFourCC("gCon");
constexpr uint32_t kGetPluginInfoType_GetNumAutomationControls = MakeFourCC("aCon");
constexpr uint32_t kGetPluginInfoType_GetNumSelectedControls = MakeFourCC("selc");
constexpr uint32_t kGetPluginInfoType_RegisteredParams = MakeFourCC("rgpr");

// GetPluginInfo_ZCFixedString.
constexpr uint32_t kGetPluginInfoType_AlgName = MakeFourCC("sAlN");
constexpr uint32_t kGetPluginInfoType_AlgNameOfLength = MakeFourCC("sAlL");
constexpr uint32_t kGetPluginInfoType_ProcessFunctionName = MakeFourCC("sPFN");
constexpr uint32_t kGetPluginInfoType_PathToProcessDLL = MakeFourCC("sPTP");
constexpr uint32_t kGetPluginInfoType_AlgType = MakeFourCC("algT");
constexpr uint32_t kGetPluginInfoType_chunkOSType = MakeFourCC("cost");
constexpr uint32_t kGetPluginInfoType_FactoryPresetName = MakeFourCC("FcPN");
constexpr uint32_t kGetPluginInfoType_PathToIconFile = MakeFourCC("icnf");

// GetPluginInfo_ZCStMemObj.
constexpr uint32_t kGetPluginInfoType_ProcessCodeManagerXML = MakeFourCC("pcmX");
constexpr uint32_t kGetPluginInfoType_GetDAEFlags = MakeFourCC("daef");
constexpr uint32_t kGetPluginInfoType_GetPlugInCategory = MakeFourCC("pcat");
constexpr uint32_t kGetPluginInfoType_GetAlgResource = MakeFourCC("AlgR");
constexpr uint32_t kGetPluginInfoType_GetControlMappingResource = MakeFourCC("XPGT");

// SetPluginInfo_bool.
constexpr uint32_t kSetPluginInfoType_DirectText = MakeFourCC("stxt");
// The three editor codes ignore the bool that comes with them. Sending "gerc" with false still
// switches to the resize mode; leaving the editor mode has its own code, "gued".
constexpr uint32_t kSetPluginInfoType_GUIEditorModeMoveController = MakeFourCC("gemc");
constexpr uint32_t kSetPluginInfoType_GUIEditorModeResize = MakeFourCC("gerc");
constexpr uint32_t kSetPluginInfoType_GUIEditorModeExit = MakeFourCC("gued");
// Acts on the primary GUI whatever the bool says, as "dsac" below does, so false does not cancel
// or undo anything.
constexpr uint32_t kSetPluginInfoType_GoHome = MakeFourCC("ghom");
constexpr uint32_t kSetPluginInfoType_DeSelectAllControls = MakeFourCC("dsac");
// Reaches the same private bool hook as "prvt", but the hook's status is dropped and the caller
// gets 0. The hook receives no selector, so it cannot tell from its arguments which of the two
// codes was sent.
constexpr uint32_t kSetPluginInfoType_SetOffloadParam_Private = MakeFourCC("sofp");
// Stored on the algorithm under the text key "HostUsesFirstPreset", not in a member of its own, so
// a reader must use exactly that key.
constexpr uint32_t kSetPluginInfoType_HostUsesFirstPreset = MakeFourCC("hufp");
constexpr uint32_t kSetPluginInfoType_UseTouchFriendlyMenu = MakeFourCC("utfm");
// SetPluginInfo_bool has no case for this code. It goes to the algorithm's SetPluginInfo_bool
// hook, and the hook's status is what the caller sees.
constexpr uint32_t kSetPluginInfoType_LowMemorySystem = MakeFourCC("lmem");
// This code, "spcl", "utfm" and "sofp" answer 0 even when the instance has no algorithm, so their
// status does not show whether the value was taken.
constexpr uint32_t kSetPluginInfoType_NotifyOnLinkedParamChange = MakeFourCC("nlpc");
constexpr uint32_t kSetPluginInfoType_StartingPresetChunkLoad = MakeFourCC("spcl");
// Setting uses "stsm" while the getter's code is "issm"; the two are not interchangeable. The
// status is the one SetShowMode returns.
constexpr uint32_t kSetPluginInfoType_ShowMode = MakeFourCC("stsm");
constexpr uint32_t KSetPluginInfoType_ResizeInProgress = MakeFourCC("rsip");

// SetPluginInfo_c_str.
constexpr uint32_t kSetPluginInfoType_LoadFactoryPresetByName = MakeFourCC("lfps");
// The string is the path, and `extra` may carry the address of a bool. That bool must be readable
// during the call, because the setter dereferences any `extra` that is not 0.
constexpr uint32_t kSetPluginInfoType_ReadFactoryPresetsFromFile = MakeFourCC("rfcp");
constexpr uint32_t kSetPluginInfoType_SetDefaultSkin = MakeFourCC("dskn");
// Uses both arguments: the string goes first, with null turned into an empty string, and `extra`
// follows converted to unsigned long.
constexpr uint32_t kSetPluginInfoType_SetAutomatableControlStr = MakeFourCC("sacs");

// SetPluginInfo_double.
constexpr uint32_t kSetPluginInfo_TrimModeRatio = MakeFourCC("raba");
// Carries a tempo alone. To change the tempo and the time signature together, send a ZCMusicInfo
// with "musp" through SetPluginInfo_struct; both codes end in the same SetMusicInfo call.
constexpr uint32_t kSetPluginInfo_Tempo = MakeFourCC("temp");

// SetPluginInfo_int32_t.
constexpr uint32_t kSetPluginInfoType_SetStatesOffset = MakeFourCC("sofs");
constexpr uint32_t kSetPluginInfoType_SetCoefsOffset = MakeFourCC("cofs");
constexpr uint32_t kSetPluginInfoType_EnableHostInterruptPtr = MakeFourCC("ehip");
constexpr uint32_t kSetPluginInfoType_DisableHostInterruptPtr = MakeFourCC("dhip");
// The status comes from SetDelay, unlike the offset and interrupt codes above, which answer 0 once
// an algorithm exists.
constexpr uint32_t kSetPluginInfoType_Delay = MakeFourCC("sdly");

// SetPluginInfo_size_t.
constexpr uint32_t kSetPluginInfoType_LoadFactoryPresetByIndex = MakeFourCC("lfpi");

// SetPluginInfo_struct.
constexpr uint32_t kSetPluginInfo_ProcessorSpec = MakeFourCC("prss");
// In this group the code alone tells the setter which type to cast the untyped pointer to. This
// one needs an sQuarviTimeCodeType; any other type compiles but is read as the wrong layout.
constexpr uint32_t kSetPluginInfo_TimeCodeData = MakeFourCC("tcda");
constexpr uint32_t kSetPluginInfoType_SetMusicInfo = MakeFourCC("musp");
// `value` points at a ZCPoint2D of short, and `extra` is the address of a null-terminated string,
// or 0 for an empty one.
constexpr uint32_t KSetPluginInfoType_AdditionalGuiPosition = MakeFourCC("adGp");
constexpr uint32_t kSetPluginInfoType_TouchFriendlyMenuStyle = MakeFourCC("tfms");

// SetPluginInfo_uint32_t.
constexpr uint32_t kSetPluginInfoType_SideChainNum = MakeFourCC("side");
// Needs a primary GUI: without one the status is cALGORITHM::kNoPrimaryGUI and nothing is
// selected.
constexpr uint32_t kSetPluginInfoType_SelectControl = MakeFourCC("sctr");

/** The size of one automation-information record. */
constexpr std::size_t kControlAutomationInfoSize = 312;
/** The primary GUI has not been initialised. */
constexpr int kGUINotInitialised = -5015;

// The getters share one shape: `selector` picks the value, `value` receives it and `extra` is a
// further argument whose meaning depends on the code. Look at the returned status before using
// `value`.
int GetPluginInfo_bool(PluginInstance& instance, unsigned selector, bool& value, long extra);
int GetPluginInfo_double(PluginInstance& instance, unsigned selector, double& value, long extra);
int GetPluginInfo_float(PluginInstance& instance, unsigned selector, float& value, long extra);
int GetPluginInfo_int32_t(PluginInstance& instance, unsigned selector, int& value, long extra);
int GetPluginInfo_size_t(PluginInstance& instance, unsigned selector, std::size_t& value, long extra);
// Takes neither a size nor a type, so the caller must supply storage that fits the structure
// belonging to the selector; the compiler cannot check the match.
int GetPluginInfo_struct(PluginInstance& instance, unsigned selector, void* value, long extra);
int GetPluginInfo_uint32_t(PluginInstance& instance, unsigned selector, unsigned int& value, long extra);
int GetPluginInfo_ZCFixedString(PluginInstance& instance, unsigned selector, ZCFixedStringBase& value, long extra);
int GetPluginInfo_ZCStMemObj(PluginInstance& instance, unsigned selector, Utils::ZCStMemObj& value, long extra);
// The setters take scalars by value. `extra` can be a plain number or an address cast to long,
// depending on the selector, so 0 is the value to pass when a code has no use for it.
int SetPluginInfo_bool(PluginInstance& instance, unsigned selector, bool value, long extra);
int SetPluginInfo_c_str(PluginInstance& instance, unsigned selector, const char* value, long extra);
int SetPluginInfo_double(PluginInstance& instance, unsigned selector, double value, long extra);
int SetPluginInfo_int32_t(PluginInstance& instance, unsigned selector, int value, long extra);
int SetPluginInfo_size_t(PluginInstance& instance, unsigned selector, std::size_t value, long extra);
// The pointer is const and untyped. Null is refused with eMemNullPointer except for "prvt", whose
// hook receives it as it is.
int SetPluginInfo_struct(PluginInstance& instance, unsigned selector, const void* value, long extra);
int SetPluginInfo_uint32_t(PluginInstance& instance, unsigned selector, unsigned int value, long extra);

/** Whether channels of stem format `from` can be mapped into format `to`. */
bool QuarviCanConvertStem(int from, int to);
/** The index in format `to` of channel `channel` of format `from`; -1 for no mapping. */
int ConvertInternalStem(int from, int to, int channel);

} // namespace qrQuarviV12_6_0_140
