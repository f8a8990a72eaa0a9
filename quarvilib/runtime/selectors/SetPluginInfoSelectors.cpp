// The setters of the information selectors.
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/gui/editmodes/CQuarviEditModes_X.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/runtime/CPublicAlg.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "quarvilib/runtime/ZCMusicInfo.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/selectors/PluginInfoSelectors.h"
#include "quarvilib/runtime/selectors/PrimaryGUISelectors.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using selectors::ActOnPrimaryGUI;

/** The factory preset of that name loaded, then the algorithm updated; the load's status. */
int loadFactoryPresetByName(cALGORITHM& algorithm, const char* name) {
    // The manager is asked for on each call and may be null, which is reported as
    // ePresetInfoNotFound before the name is looked at.
    Preset::CPresetsManager* presets = algorithm.GetPresetsManager();
    if (presets == nullptr) return ePresetInfoNotFound;
    const CPublicAlg alg(&algorithm);
    // A null name becomes an empty string, so the manager decides the outcome and its status is
    // returned. The path reader below refuses null instead.
    const int result = presets->LoadFactoryPresetToPluginByName(alg, name != nullptr ? name : "", false);
    // Only a load that returned 0 is followed by the update; after a failure the algorithm is not
    // told to update. UpdateAlg's own outcome does not reach the caller.
    if (result == 0) alg.UpdateAlg();
    return result;
}

/** The factory presets read from the file at that path; `extra` is the address of the bool that
    says whether the list is cleared first (none: kept). */
int readFactoryPresetsFromFile(cALGORITHM& algorithm, const char* path, long extra) {
    Preset::CPresetsManager* presets = algorithm.GetPresetsManager();
    if (presets == nullptr) return ePresetInfoNotFound;
    // Tested after the manager, so a null path on an algorithm without a manager gives
    // ePresetInfoNotFound, not eMemNullPointer.
    if (path == nullptr) return eMemNullPointer;
    // The test for 0 must come first, since it keeps the dereference from touching a null address.
    // With `extra` 0 the result is false; with the address of a true bool it is true.
    const bool clearFirst = extra != 0 && *reinterpret_cast<const bool*>(extra);
    return presets->ReadFactoryPresetFromFile(CPublicAlg(&algorithm), FM::ZCStPath(path), clearFirst, false);
}

} // namespace

// Works in two switches with the null check between them. The first holds the codes that answer 0
// with or without an algorithm, the second those that need one. With no algorithm, "sofp" gives 0
// and "stsm" gives eMemNullPointer. The compiler finds duplicate codes within one switch but not
// across the two, where the first would win.
int SetPluginInfo_bool(PluginInstance& instance, unsigned selector, bool value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    switch (selector) {
    case kSetPluginInfoType_SetOffloadParam_Private:
        if (algorithm != nullptr) algorithm->SetPluginInfo_bool_Private(value, extra);
        return 0;
    case kSetPluginInfoType_UseTouchFriendlyMenu:
        if (algorithm != nullptr) algorithm->fUseTouchFriendlyMenu = value;
        return 0;
    case kSetPluginInfoType_NotifyOnLinkedParamChange:
        if (algorithm != nullptr) algorithm->SetNotifyOnLinkedParams(value);
        return 0;
    case kSetPluginInfoType_StartingPresetChunkLoad:
        if (algorithm != nullptr) algorithm->fStartingPresetChunkLoad = value;
        return 0;
    default: break;
    }
    // Everything below dereferences the algorithm without testing it again, so a case that needs
    // it must stay after this line.
    if (algorithm == nullptr) return eMemNullPointer;
    switch (selector) {
    case kSetPluginInfoType_HostUsesFirstPreset: algorithm->SetPluginValue_bool("HostUsesFirstPreset", value); return 0;
    case kSetPluginInfoType_ShowMode: return algorithm->SetShowMode(value);
    case KSetPluginInfoType_ResizeInProgress: algorithm->fResizeInProgress = value; return 0;
    // ActOnPrimaryGUI turns a void GUI call into a status: 0 once the call was made, kNoPrimaryGUI
    // when there is no GUI. The lambda captures by reference, which is fine because it runs before
    // this function returns.
    case kSetPluginInfoType_DirectText: return ActOnPrimaryGUI(*algorithm, [&](CStandardGUI_X& gui) { gui.SetIsDirectText(value); });
    case kSetPluginInfoType_GoHome: return ActOnPrimaryGUI(*algorithm, [](CStandardGUI_X& gui) { gui.GoHome(true); });
    case kSetPluginInfoType_DeSelectAllControls:
        return ActOnPrimaryGUI(*algorithm, [](CStandardGUI_X& gui) { gui.DeSelectAllControls(); });
    case kSetPluginInfoType_GUIEditorModeMoveController:
        return ActOnPrimaryGUI(*algorithm, [](CStandardGUI_X& gui) { gui.EditModes().SetGUIEditorMode_Move(); });
    case kSetPluginInfoType_GUIEditorModeResize:
        return ActOnPrimaryGUI(*algorithm, [](CStandardGUI_X& gui) { gui.EditModes().SetGUIEditorMode_Resize(); });
    case kSetPluginInfoType_GUIEditorModeExit:
        return ActOnPrimaryGUI(*algorithm, [](CStandardGUI_X& gui) { gui.EditModes().ExitGUIEditorMode(); });
    case kPluginInfoType_Private: return algorithm->SetPluginInfo_bool_Private(value, extra);
    // The hook is given 0 in place of the caller's `extra`. An algorithm that needs `extra` has to
    // be reached through "prvt", which passes it on.
    default: return algorithm->SetPluginInfo_bool(selector, value, 0);
    }
}

// Null strings are handled case by case: the preset name, the skin and the control string turn
// into "", the path is refused, and the default hook gets the null itself, so an override must be
// ready for it.
int SetPluginInfo_c_str(PluginInstance& instance, unsigned selector, const char* value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    switch (selector) {
    case kSetPluginInfoType_LoadFactoryPresetByName: return loadFactoryPresetByName(*algorithm, value);
    case kSetPluginInfoType_ReadFactoryPresetsFromFile: return readFactoryPresetsFromFile(*algorithm, value, extra);
    case kSetPluginInfoType_SetDefaultSkin: algorithm->SetDefaultSkin(value != nullptr ? value : ""); return 0;
    case kSetPluginInfoType_SetAutomatableControlStr:
        return algorithm->SetAutomatableControlStr(value != nullptr ? value : "", static_cast<unsigned long>(extra));
    // Unlike the other setters' default hooks, this one receives the caller's `extra` unchanged.
    default: return algorithm->SetPluginInfo_c_str(selector, value, extra);
    }
}

// `extra` is unnamed because no case reads it, and there is no "prvt" case here: that code goes to
// the ordinary hook like any code not listed.
int SetPluginInfo_double(PluginInstance& instance, unsigned selector, double value, long) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    switch (selector) {
    case kSetPluginInfo_TrimModeRatio: algorithm->SetTrimModeRatio(value); return 0;
    case kSetPluginInfo_Tempo: {
        ZCMusicInfo info;
        // SetMusicInfo takes a whole record, so the fields that are not being set carry the
        // kUnchanged marker. A value of 120.0 gives fTempo 120.0 with fFirst and both time
        // signature fields marked. Leaving a marker out would pass on whatever that field held
        // after construction.
        info.fFirst = float(ZCMusicInfo::kUnchanged);
        info.fTempo = value;
        info.fTimeSigDenominator = float(ZCMusicInfo::kUnchanged);
        info.fTimeSigNumerator = float(ZCMusicInfo::kUnchanged);
        algorithm->SetMusicInfo(info);
        return 0;
    }
    default: return algorithm->SetPluginInfo_double(selector, value, 0);
    }
}

int SetPluginInfo_int32_t(PluginInstance& instance, unsigned selector, int value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    switch (selector) {
    // The offset goes straight to the algorithm's memory object with no range check here, and the
    // answer is 0 whatever the number.
    case kSetPluginInfoType_SetStatesOffset: algorithm->Memory().SetStatesOfs(value); return 0;
    case kSetPluginInfoType_SetCoefsOffset: algorithm->Memory().SetCoefsOfs(value); return 0;
    case kSetPluginInfoType_EnableHostInterruptPtr: algorithm->SetEnableHostInterruptPtr(value); return 0;
    case kSetPluginInfoType_DisableHostInterruptPtr: algorithm->SetDisableHostInterruptPtr(value); return 0;
    case kSetPluginInfoType_Delay: return algorithm->SetDelay(value);
    case kPluginInfoType_Private: return algorithm->SetPluginInfo_int32_t_Private(value, extra);
    default: return algorithm->SetPluginInfo_int32_t(selector, value, 0);
    }
}

int SetPluginInfo_size_t(PluginInstance& instance, unsigned selector, std::size_t value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    switch (selector) {
    // The index is narrowed to the signed type the loader takes, so the largest size_t arrives as
    // -1. No bound is checked here; the loader's status is returned.
    case kSetPluginInfoType_LoadFactoryPresetByIndex: return algorithm->LoadFactoryPresetByIndex(long(value));
    case kPluginInfoType_Private: return algorithm->SetPluginInfo_size_t_Private(value, extra);
    default: return algorithm->SetPluginInfo_size_t(selector, value, 0);
    }
}

int SetPluginInfo_struct(PluginInstance& instance, unsigned selector, const void* value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    // Guards the casts below, which dereference `value` at once. It also covers codes not listed
    // here: a null with an unknown selector is refused before the hook sees it. Only the private
    // hook can be called with null.
    if (value == nullptr && selector != kPluginInfoType_Private) return eMemNullPointer;
    switch (selector) {
    case kSetPluginInfo_ProcessorSpec: return algorithm->SetCurrentProcessor(*static_cast<const SProcessorSpec*>(value));
    case kSetPluginInfo_TimeCodeData: algorithm->SetTimeCodeData(*static_cast<const sQuarviTimeCodeType*>(value)); return 0;
    case kSetPluginInfoType_SetMusicInfo: algorithm->SetMusicInfo(*static_cast<const ZCMusicInfo*>(value)); return 0;
    case KSetPluginInfoType_AdditionalGuiPosition:
        // `extra` is read as the address of a string, and 0 is replaced by "" so the callee gets a
        // valid pointer. The point is passed on as a pointer, not copied here.
        return algorithm->UpdateAdditionalGuiPosition(extra != 0 ? reinterpret_cast<const char*>(extra) : "",
                                                      static_cast<const ZCPoint2D<short>*>(value));
    case kSetPluginInfoType_TouchFriendlyMenuStyle:
        algorithm->SetMenuCustomization(*static_cast<const PluginViewManager::ZCMenuCreationOptions*>(value));
        return 0;
    case kPluginInfoType_Private: return algorithm->SetPluginInfo_struct_Private(value, extra);
    default: return algorithm->SetPluginInfo_struct(selector, value, 0);
    }
}

int SetPluginInfo_uint32_t(PluginInstance& instance, unsigned selector, unsigned int value, long extra) {
    cALGORITHM* algorithm = instance.m_algorithm;
    if (algorithm == nullptr) return eMemNullPointer;
    switch (selector) {
    case kSetPluginInfoType_SideChainNum: return algorithm->SetSideChainNum(value);
    case kSetPluginInfoType_SelectControl:
        // Uses OnPrimaryGUI directly, not ActOnPrimaryGUI, because SelectControl has a status of
        // its own that the caller should get instead of a fixed 0.
        return selectors::OnPrimaryGUI(*algorithm, [&](CStandardGUI_X& gui) { return gui.SelectControl(value); });
    case kPluginInfoType_Private: return algorithm->SetPluginInfo_uint32_t_Private(value, extra);
    default: return algorithm->SetPluginInfo_uint32_t(selector, value, 0);
    }
}

} // namespace qrQuarviV12_6_0_140
