// The algorithm's side of presets: loading a preset into the parameters, saving them into one,
// setups A and B, their names, and what the preset layer asks of the algorithm.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/controls/ZCLinkGroups.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/BundleRefs.h"
#include "quarvilib/foundation/utils/ZCStSetLocale.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/params/CPresetsManager.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/params/presets/PresetParamValues.h"
#include "quarvilib/params/presets/ZCDynamicFactoryPreset.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

/** The host hears 1 before and 0 after a burst of control values sent for a preset load. */
constexpr int kNotifyShellOnPresetLoad = 78;
// SetLoadParamsDynFilter writes this flag bit and ResetLoadParamsDynFilter clears it;
// IsSkippedByPresets reads it, so a filtered parameter keeps its value through a load.
constexpr std::size_t kLoadFilterBit = 15;
/** Set on presets made for undo: parameters that undo does not record are left out. */
constexpr uint32_t kUndoSnapshotFlag = 0x20u;

using Preset::sPresetData;

// A skipped parameter is neither loaded nor reset: both preset loaders pass over it before they
// look at its usage. Saving goes by other flags, in SaveRealWorldToPreset.
bool IsSkippedByPresets(const sCONTROL_PARAM& param) {
    const ZTParamFlags flags = param.GetFlags();
    return flags.test(eFlagDisplayOnlyParam) || flags.test(eFlagDontReadFromPreset) || flags.test(eFlagUnused) ||
           flags.test(kLoadFilterBit);
}

// A usage list may be shorter than the values; an index past its end counts as used, so data
// without usages loads in full.
int UsageOf(const sPresetData& data, std::size_t index) {
    return index < data.usage.size() ? data.usage[index] : sPresetData::eParamUsed;
}

/** The state of the value when the scale has an inverse; else the state as it is. */
void DeriveState(sCONTROL_PARAM& param, int setup) {
    // States run from 0 to 1000, so an inverse that gives 1003.2 is stored as 1000.
    if (param.InverseScaleFunc != nullptr)
        param.dState[setup] = std::clamp(param.RealWorldToState(param.dRealWorld[setup]), 0.0, 1000.0);
}

} // namespace

int cALGORITHM::GetVersNumString(ZCFixedStringBase& text, bool flag) const {
    (void)flag;
    text = fComponent.pluginExternalVersion.GetString(4).c_str();
    return 0;
}

// Text "Separator" under filter 6 is answered here with 4, before the plug-in's own hook; the rest
// goes to QueryPresetFilterSelf.
int cALGORITHM::QueryPresetFilter(int filter, ZCFixedStringBase& text, Preset::CPresetInfo* info, long index) {
    if (filter == 6 && std::strcmp(text.c_str(), "Separator") == 0) return 4;
    return QueryPresetFilterSelf(filter, text, info, index);
}

int cALGORITHM::QueryPresetFilterSelf(int filter, ZCFixedStringBase& text, Preset::CPresetInfo* info, long index) {
    (void)filter;
    (void)text;
    (void)info;
    (void)index;
    return 0;
}

void cALGORITHM::GetPresetSpecificDataAsYaml(YAML::Emitter& emitter) { (void)emitter; }

void cALGORITHM::SetPresetSpecificDataFromYaml(const YAML::Node& document) { (void)document; }

// Hooks and their defaults.

int cALGORITHM::PreLoadFromPreset(const Preset::CPresetInfo&, bool) { return 0; }
// Runs only when the load gave 0, after listeners were told, and its answer becomes the result of
// the load.
int cALGORITHM::PostLoadFromPreset(const Preset::CPresetInfo&, bool) { return 0; }
// Called only for data that asks for its specific XML. Anything but 0 keeps the overload below
// from being called for that data.
int cALGORITHM::LoadFromPresetSelf(const XML::CXMLElement&, bool, int) { return 0; }
int cALGORITHM::LoadFromPresetSelf(const Preset::CPresetInfo&, int) { return 0; }
// False leaves the parameter values alone, while control assignments, setup names and the side
// chain state are still taken from the preset.
bool cALGORITHM::LoadParamsForPreset(const Preset::CPresetInfo&) { return true; }
// False stores no usages, values or parameter count; setup, controls and plug-in data are still
// saved.
bool cALGORITHM::SaveParamsForPreset(const Preset::CPresetInfo&) { return true; }
// Reached only after the control assignments of a MIDI preset loaded with result 0.
int cALGORITHM::LoadFromMidiPresetSelf(const Preset::CPresetInfo&) { return 0; }
int cALGORITHM::SaveToMidiPresetSelf(Preset::CPresetInfo&) { return 0; }
int cALGORITHM::SaveRTMidiToPresetSelf(sPresetData&, int) { return 0; }
int cALGORITHM::SaveToPresetSelf(XML::CXMLElement&, int) { return 0; }
int cALGORITHM::SaveToPresetSelf(Preset::CPresetInfo&, int) { return 0; }
bool cALGORITHM::ShouldClearMidiControlsAttachment(const Preset::CPresetInfo& info) { return info.IsLoadedFromHost(); }
// An override that returns false keeps the automation manager from clearing the attachments, for
// instance because it dealt with them itself.
bool cALGORITHM::ClearMidiControlsAttachmentSelf(const Preset::CPresetInfo&) { return true; }

void cALGORITHM::ClearMidiControlsAttachment(const Preset::CPresetInfo& info) {
    if (ClearMidiControlsAttachmentSelf(info)) fAutomationManager->ClearMidiControlsAttachment();
}
int cALGORITHM::LoadControlsFromPreset(const Preset::CPresetInfo&, const sPresetData& data, int setup) {
    return fAutomationManager->LoadControlsFromPreset(&data, setup, setup);
}
// -1 leaves the decision to the parameter's own ValidateRealWorld; 0 means invalid, and other
// answers accept the value.
int cALGORITHM::ValidateRealWorldSelf(unsigned long, double) { return -1; }
// Called with the loaded value already in dRealWorld and before validation, so an override
// corrects the value in place and the corrected one is checked.
void cALGORITHM::LimitLoadedRealWorld(unsigned long, int) {}
// Asked only for parameters past the end of the preset's values: true gives them dInitialRealWorld
// instead of dResetRealWorld.
bool cALGORITHM::ShouldUseParamInitalValueInsteadOfResetValue(unsigned long) { return false; }

// Data without values gets one unused mark per parameter, put in front of existing marks, so that
// UsageOf answers unused for every parameter index.
void cALGORITHM::UpdatePresetDataBeforeLoad(sPresetData& data) {
    if (data.dataType == sPresetData::eNoValues)
        data.usage.insert(data.usage.begin(), fParams.size(), sPresetData::eParamUnused);
}

// Loading.

int cALGORITHM::LoadFromPreset(const Preset::CPresetInfo& presetIn, bool notify) {
    int result = PreLoadFromPreset(presetIn, notify);
    if (result != 0) return result;
    // The loaders below add to this count, once per setup in the preset, so it has to start from
    // zero here and not inside them.
    fDamagedValuesOfLastLoad = 0;
    // The load marks usages in the preset's data; the caller's preset stays as it was.
    Preset::CPresetInfo info(presetIn);
    const int rememberedSetup = fActiveSetup;
    const bool obsolete = info.IsStringToDoubleObsoleteVersion();
    if (info.presetData.empty()) {
        result = kNoPresetData;
    } else {
        // This has to come before the loads below, which attach the preset's own controls;
        // clearing later would drop those too.
        if (ShouldClearMidiControlsAttachment(info)) ClearMidiControlsAttachment(info);
        fChanged = true;
        // Has to run before the loop below: it marks usages in the copied data and fills
        // fTailUsage, and the value loaders read both.
        IgnoreHostOnlyParams(info);
        // A MIDI preset carries assignments only: its first data entry is loaded into the active
        // setup, and the function returns without a setup switch, a broadcast or the post-load
        // hook.
        if (info.IsMIDI()) {
            result = LoadControlsFromPreset(info, *info.presetData.front(), rememberedSetup);
            return result != 0 ? result : LoadFromMidiPresetSelf(info);
        }
        for (const std::unique_ptr<sPresetData>& data : info.presetData) loadPresetData(info, *data, obsolete, notify, result);
        // Switching comes after all data is in, so data marked -1 lands in the setup that was
        // active when the load began. With setup A active and "SETUP_B" in the preset, such data
        // goes to A, and then B becomes active. Text that names neither setup gives -1 and
        // switches nothing.
        const int switchTo = SetupStringToSetup(info.activeSetup.c_str());
        if (switchTo >= 0) ToggleActiveSetup(switchTo);
    }
    if (notify) fBroadcaster.PresetLoaded(info);
    for (auto& [name, gui] : fGUIMap)
        if (gui != nullptr) gui->SetNeedToRedrawGUI();
    if (result == 0) result = PostLoadFromPreset(info, notify);
    return result;
}

// Loads one data entry into one setup: plug-in data first, then parameter values, control
// assignments, names and side chain state. The result is shared between the entries of a preset,
// so the caller has to pass the same variable each time.
void cALGORITHM::loadPresetData(const Preset::CPresetInfo& info, sPresetData& data, bool obsolete, bool notify,
                                int& result) {
    UpdatePresetDataBeforeLoad(data);
    // -1 marks data that belongs to no fixed setup, as SaveToPreset writes it when it saves only
    // the current one.
    const int setup = data.Setup() == -1 ? fActiveSetup : data.Setup();
    if (data.GetLoadSpecificXMLPreset()) result = LoadFromPresetSelf(data.specificXMLData, obsolete, setup);
    if (result == 0) result = LoadFromPresetSelf(info, setup);
    if (LoadParamsForPreset(info) && data.LoadParams()) {
        // The data type picks the loader. Reset data has no values, so LoadRealWorldFromPreset
        // finds a count of 0 and treats every parameter as lying past the end, which gives it its
        // reset or initial value unless fTailUsage marks it unused.
        const bool hasValues = data.GetNumParametersData() > 0;
        if (hasValues && data.dataType == sPresetData::eRealWorld) LoadRealWorldFromPreset(data, setup, notify);
        else if (hasValues && data.dataType == sPresetData::eStates) LoadStatesFromPreset(data, setup);
        else if (!hasValues && data.dataType == sPresetData::eResetData) LoadRealWorldFromPreset(data, setup, notify);
    }
    LoadControlsFromPreset(info, data, setup);
    if (GetPluginValue_bool("UpdateToolbarName", true)) {
        // The preset's name goes to the active setup only. A name stored with the data is set
        // afterwards and so wins over it.
        if (setup == fActiveSetup) SetSetupName(info.name.c_str(), setup);
        if (!data.setupName.empty()) SetSetupName(data.setupName.c_str(), setup);
    }
    // Values other than 0 and 1 leave the side chain as it is.
    if (info.sideChainActive == 0 || info.sideChainActive == 1) fSideChainActive = static_cast<signed char>(info.sideChainActive);
}

// Keeps parameters flagged as host-only from being changed by presets that come neither from the
// host nor from the default preset. It also prepares fTailUsage, which tells the loaders what to
// do with parameters the preset has no values for.
void cALGORITHM::IgnoreHostOnlyParams(Preset::CPresetInfo& info) {
    std::size_t bound = 0;
    if (!info.IsLoadedFromHostOrDefaultPreset()) {
        for (const std::unique_ptr<sPresetData>& data : info.presetData) {
            if (data->usage.empty()) continue;
            // The smallest of the three counts, so that the index below is valid in both the
            // parameters and the usage list.
            bound = std::min({fParams.size(), std::size_t(data->GetNumParametersData()), data->usage.size()});
            for (std::size_t i = 0; i < bound; ++i)
                if (fParams[i].GetFlags().test(eFlagLoadFromHostOnly)) data->IgnoreParam(i);
        }
    }
    fTailUsage.clear();
    // Entry 0 stands for the parameter at bound: with 5 parameters and a bound of 3 the list gets
    // two entries, for parameters 3 and 4.
    for (std::size_t i = bound; i < fParams.size(); ++i)
        fTailUsage.push_back(fParams[i].GetFlags().test(eFlagLoadFromHostOnly) ? sPresetData::eParamUnused
                                                                              : sPresetData::eParamReset);
}

// Loads values stored as states from 0 to 1000. A negative state leaves the parameter as it is,
// and parameters past the stored values return to their reset state unless fTailUsage marks them
// unused.
int cALGORITHM::LoadStatesFromPreset(const sPresetData& data, int setupIn) {
    const int setup = resolveSetup(setupIn);
    fDamagedValuesOfLastLoad += data.damagedValues;
    // Taking the smallest count keeps a preset with more or fewer values than there are parameters
    // inside all three lists.
    const std::size_t n = std::min({std::size_t(data.GetNumParametersData()), data.stateValues.size(), fParams.size()});
    for (std::size_t i = 0; i < fParams.size(); ++i) {
        sCONTROL_PARAM& param = fParams[i];
        if (IsSkippedByPresets(param)) continue;
        if (i >= n) {
            const std::size_t tail = i - n;
            if (tail >= fTailUsage.size() || fTailUsage[tail] != sPresetData::eParamUnused)
                SetStateAndRealWorld(param, setup, param.dResetState);
            continue;
        }
        const int usage = UsageOf(data, i);
        if (usage == sPresetData::eParamReset) {
            SetStateAndRealWorld(param, setup, param.dResetState);
        } else if (usage == sPresetData::eParamUsed && data.stateValues[i] >= 0) {
            // The excess is counted as damage and the state limited: a stored 1200 adds one to the
            // count and loads as 1000.
            if (data.stateValues[i] > 1000) ++fDamagedValuesOfLastLoad;
            SetStateAndRealWorld(param, setup, std::min(double(data.stateValues[i]), 1000.0));
            // A stepped parameter gets its state recomputed from its real-world value, so that a
            // stored state between two steps ends up on the one belonging to that value.
            if (!param.IsContinuous()) DeriveState(param, setup);
        }
    }
    RefreshAllParams();
    UpdateControlsFromParams(setup);
    return 0;
}

// Loads values stored in real-world units and derives the state from each. Unlike
// LoadStatesFromPreset, it updates the controls only when the caller wants notification and the
// plug-in value "NotifyPresetLoadedToHost" allows it.
int cALGORITHM::LoadRealWorldFromPreset(const sPresetData& data, int setupIn, bool notify) {
    const int setup = resolveSetup(setupIn);
    const std::size_t n =
        std::min({std::size_t(data.GetNumParametersData()), data.realWorldValues.size(), fParams.size()});
    fDamagedValuesOfLastLoad += data.damagedValues;
    for (std::size_t i = 0; i < fParams.size(); ++i) {
        sCONTROL_PARAM& param = fParams[i];
        if (IsSkippedByPresets(param)) continue;
        if (i >= n) {
            const std::size_t tail = i - n;
            if (tail < fTailUsage.size() && fTailUsage[tail] == sPresetData::eParamUnused) continue;
            param.dRealWorld[setup] =
                ShouldUseParamInitalValueInsteadOfResetValue(i) ? param.dInitialRealWorld : param.dResetRealWorld;
            DeriveState(param, setup);
            continue;
        }
        const int usage = UsageOf(data, i);
        if (usage == sPresetData::eParamReset) {
            param.dRealWorld[setup] = param.dResetRealWorld;
            DeriveState(param, setup);
        } else if (usage == sPresetData::eParamUsed) {
            // An unused parameter matches neither branch and keeps its present value.
            double value = data.realWorldValues[i];
            if (!std::isfinite(value)) { // a broken file must not reach the DSP
                ++fDamagedValuesOfLastLoad;
                continue;
            }
            param.dRealWorld[setup] = value;
            LimitLoadedRealWorld(i, setup);
            if (!param.GetFlags().test(eFlagAvoidValidation)) {
                // Read back, because LimitLoadedRealWorld may have changed the stored value.
                value = param.dRealWorld[setup];
                int valid = ValidateRealWorldSelf(i, value);
                // The plug-in's answer goes first; only -1 asks the parameter itself.
                if (valid == -1) valid = param.ValidateRealWorld(value) ? 1 : 0;
                if (valid == 0 && param.HasScale()) {
                    param.LimitRealWorld(value);
                    param.dRealWorld[setup] = value;
                    // A meter saves its reading, which may lie below its scale: no damage.
                    if (fMeterManager.GetMeterIndex(i) < 0) ++fDamagedValuesOfLastLoad;
                }
            }
            // Derived last, from the value after limiting, so that state and real-world value
            // agree.
            DeriveState(param, setup);
        }
    }
    RefreshAllParams();
    if (notify && GetPluginValue_bool("NotifyPresetLoadedToHost", true)) UpdateControlsFromParams(setup);
    return 0;
}

// Takes one flag per parameter, true to leave it out of preset loads. A count that differs from
// the parameters, or a null array with a count above 0, gives -1 and changes nothing. The filter
// stays in force over later loads until it is set again or reset.
int cALGORITHM::SetLoadParamsDynFilter(const bool* flags, unsigned long n) {
    if (n != fParams.size() || (n > 0 && flags == nullptr)) return -1;
    for (unsigned long i = 0; i < n; ++i) {
        ZTParamFlags bits = fParams[i].GetFlags();
        bits.set(kLoadFilterBit, flags[i]);
        fParams[i].SetFlags(bits);
    }
    return 0;
}

int cALGORITHM::ResetLoadParamsDynFilter() {
    for (sCONTROL_PARAM& param : fParams) {
        ZTParamFlags bits = param.GetFlags();
        bits.reset(kLoadFilterBit);
        param.SetFlags(bits);
    }
    return 0;
}

// Loads plain states without usages. Negative entries leave their parameter unchanged, entries
// above 1000 are limited, and parameters past n go to their reset state: with n = 3 and 5
// parameters, the last two are reset. Extra entries are ignored.
int cALGORITHM::LoadStatesFromBuffer(const int32_t* states, unsigned long n, int setupIn) {
    const int setup = resolveSetup(setupIn);
    n = std::min<unsigned long>(n, fParams.size());
    for (unsigned long i = 0; i < n; ++i)
        if (states[i] >= 0) fParams[i].dState[setup] = std::min(double(states[i]), 1000.0);
    for (unsigned long i = n; i < fParams.size(); ++i) fParams[i].dState[setup] = fParams[i].dResetState;
    UpdateControlsFromParams(setup);
    ScaleAllParams(setup);
    return 0;
}

// The chunk code selects the setup: the current-setup code means the active one, the setup B code
// means B, and any other code means A.
int cALGORITHM::LoadSetupFromBuffer(const int32_t* states, ZCFourCC code, unsigned long n) {
    int setup = eSetupA;
    if (code == ZCFourCC(Preset::eCurrentSetupChunkType4CC)) setup = fActiveSetup;
    else if (code == ZCFourCC(Preset::eSetupBChunkType4CC)) setup = eSetupB;
    return LoadStatesFromBuffer(states, n, setup);
}

void cALGORITHM::notifyControlValuesToShell() {
    fMemory.Call(kNotifyShellOnPresetLoad, nullptr, reinterpret_cast<void*>(intptr_t(1)), nullptr);
    for (unsigned long index = 0; index < GetNumAutomationControllers(); ++index) {
        const ZCAutomationControl* control = GetAutomationControl(index);
        // A missing control gives -1, which the test below rejects before it reaches the control
        // pointer.
        const int32_t lead = control != nullptr ? control->GetLeadParamID() : -1;
        if (lead < 0 || std::size_t(lead) >= fParams.size() || !control->ControlFlags().test(ZCBaseControl::Automatable))
            continue;
        // What is sent is the state of the control's lead parameter.
        control->NotifySetControlValue(GetParamState(std::size_t(lead)));
    }
    fMemory.Call(kNotifyShellOnPresetLoad, nullptr, reinterpret_cast<void*>(intptr_t(0)), nullptr);
}

// Controls follow the active setup, so loading the other one sends nothing; ToggleActiveSetup
// sends its values when it becomes active.
void cALGORITHM::UpdateControlsFromParams(int setup) {
    if (setup != fActiveSetup) return;
    const bool touch = GetPluginValue_bool("NotifyTouchReleaseOnPresetLoad", false);
    // With this option on, touch and release enclose the whole burst, so the host gets the values
    // between the two.
    if (touch) TouchAllPararms();
    notifyControlValuesToShell();
    if (touch) ReleaseAllParams();
}

// Null without a presets manager. The pointer refers to the manager's own preset for the active
// setup and is not the caller's to delete.
const Preset::CPresetInfo* cALGORITHM::GetCurrentPresetForUndo() const {
    return fPresetsManager != nullptr ? &fPresetsManager->GetSetupPreset(fActiveSetup) : nullptr;
}

int cALGORITHM::UpdatePresetManager(const Preset::CPresetInfo& info) {
    Preset::CPresetsManager* manager = GetPresetsManager();
    return manager != nullptr ? manager->UpdatePluginSetup(CPublicAlg(this), info) : kMemNullPointer;
}

// The parameter lock is held through both the load and the coefficient update, and coefficients
// are updated only after a load that gave 0.
int cALGORITHM::LoadFactoryPresetByIndex(long index) {
    std::lock_guard lock(fParamLock);
    Preset::CPresetsManager* manager = GetPresetsManager();
    if (manager == nullptr) return kMemNullPointer;
    const int result = manager->LoadFactoryPresetToPluginByIndex(CPublicAlg(this), index);
    if (result == 0) UpdateDSPCoefs(true);
    return result;
}

// Saving.

int cALGORITHM::SaveToPreset(Preset::CPresetInfo& info, bool keepSetupNames, bool bothSetups, bool pluginData,
                             bool midiMap, bool groupFromCurrent) {
    // Kept alive to the end of the function, so that numbers written as text while saving use the
    // C locale's decimal point.
    const Utils::ZCStSetLocale numbers("C");
    info.ClearPresetData();
    info.pluginName = fAlgName.c_str();
    info.pluginSubComp = GetAlgSubType().GetString().c_str();
    ZCFixedString<63> version;
    Utils::GetVersionString(fComponent.pluginFilePath, version, false);
    info.pluginVersion = version.c_str();
    info.genericType = fAlgType;
    if (groupFromCurrent && fPresetsManager)
        info.group = fPresetsManager->GetSetupPreset(fPresetsManager->GetActiveSetup()).group.c_str();
    info.sideChainActive = static_cast<uint8_t>(fSideChainActive);
    // A single -1 saves the active setup and marks the data as bound to neither A nor B, so a
    // later load puts it into whichever setup is active then.
    std::vector<int> setups{-1};
    if (bothSetups) {
        info.activeSetup = SetupToSetupString(fActiveSetup).c_str();
        setups = {eSetupA, eSetupB};
    }
    int result = 0;
    for (const int setup : setups) {
        auto data = std::make_unique<sPresetData>();
        // The reference stays valid after the pointer is moved into info.presetData, because the
        // data object itself does not move.
        sPresetData& stored = *data;
        if (midiMap || info.IsMIDI()) {
            // The empty data goes in first, so that the hook finds it as the last entry of the
            // preset and can fill it.
            info.presetData.push_back(std::move(data));
            result = SaveToMidiPresetSelf(info);
            continue;
        }
        if (keepSetupNames || bothSetups) SaveSetupName(stored, setup);
        if (SaveParamsForPreset(info)) {
            stored.usage.assign(fParams.size(), sPresetData::eParamUsed);
            stored.realWorldValues.assign(fParams.size(), 0.0);
            // Undo snapshots also leave out the parameters that are not recorded for undo.
            SaveRealWorldToPreset(stored, setup, (info.presetFlags & kUndoSnapshotFlag) != 0);
            stored.numParameters = unsigned(fParams.size());
        }
        stored.SetSetup(setup);
        fAutomationManager->SaveControlsToPreset(stored, setup, setup);
        result = SaveRTMidiToPresetSelf(stored, setup);
        info.presetData.push_back(std::move(data));
        // Follows the push above, so the second hook sees a preset that already holds this setup's
        // data.
        if (pluginData) {
            SaveToPresetSelf(stored.specificXMLData, setup);
            result = SaveToPresetSelf(info, setup);
        }
    }
    return result;
}

// An empty name is not stored; the loader then finds no name in the data and does not overwrite
// the one set from the preset.
int cALGORITHM::SaveSetupName(sPresetData& data, int setup) const {
    const ZCFixedString<127>& name = GetSetupName(setup);
    if (!name.empty()) data.setupName = name.c_str();
    return 0;
}

// Parameters left out still take a place, with an unused mark and the value 0.0, so that index i
// means the same parameter in both lists. On load the mark keeps that 0.0 from being applied.
int cALGORITHM::SaveRealWorldToPreset(sPresetData& data, int setupIn, bool undoSnapshot) const {
    const int setup = resolveSetup(setupIn);
    data.usage.resize(fParams.size(), sPresetData::eParamUsed);
    data.realWorldValues.resize(fParams.size(), 0.0);
    for (std::size_t i = 0; i < fParams.size(); ++i) {
        const ZTParamFlags flags = fParams[i].GetFlags();
        const bool left = flags.test(eFlagDisplayOnlyParam) || flags.test(eFlagDontSaveToPreset) ||
                          (undoSnapshot && flags.test(eFlagDontRecordUndo));
        data.usage[i] = left ? sPresetData::eParamUnused : sPresetData::eParamUsed;
        if (!left) data.realWorldValues[i] = fParams[i].dRealWorld[setup];
    }
    // This type sends the data to LoadRealWorldFromPreset when it is loaded.
    data.dataType = sPresetData::eRealWorld;
    return 0;
}

// Setups.

int cALGORITHM::ToggleActiveSetup(int setup) {
    const int target = setup == -1 ? 1 - fActiveSetup : setup;
    if (target == fActiveSetup || (target != eSetupA && target != eSetupB)) return fActiveSetup;
    fChanged = true;
    fActiveSetup = target;
    // Extensions hold a pointer to the data of one setup, so it has to move to the new setup
    // before controls and listeners are told.
    for (sCONTROL_PARAM& param : fParams)
        if (ZCParamExtension* extension = param.GetParamExtension())
            extension->SetDataPtr(param.GetParamExtensionData(EPluginSetup(target)));
    // Comes before the broadcast below, which asks the manager for the preset of its active setup.
    if (fPresetsManager) fPresetsManager->SetActiveSetup(CPublicAlg(this), target);
    notifyControlValuesToShell();
    fBroadcaster.ActiveSetupChanged(EPluginSetup(fActiveSetup));
    if (Preset::CPresetsManager* manager = GetPresetsManager())
        fBroadcaster.PresetLoaded(manager->GetSetupPreset(manager->GetActiveSetup()));
    RefreshAllParams();
    fMeterManager.SetNeedsUpdate(true);
    reportRuntimeDetail("active_setup", static_cast<long long>(fActiveSetup));
    return fActiveSetup;
}

// Returns 0 for -1, which means no change here and not a flip as in ToggleActiveSetup. Otherwise
// it switches, tells each open GUI and returns 1.
int cALGORITHM::ChangeActiveSetup(int setup) {
    if (setup == -1 || setup == fActiveSetup) return 0;
    ToggleActiveSetup(setup);
    for (auto& [name, gui] : fGUIMap)
        if (gui != nullptr) gui->PresetModified(EPluginSetup(setup));
    return 1;
}

// Overwrites the inactive setup with the active one, which stays active: parameters, coefficient
// images, name, link values and the manager's preset. State kept per setup elsewhere has to be
// copied in CopySetupSelf.
void cALGORITHM::CopySetup() {
    const int from = fActiveSetup;
    const int to = 1 - from;
    for (sCONTROL_PARAM& param : fParams) param.CopySetup(EPluginSetup(from), EPluginSetup(to));
    fCoefImages[to] = fCoefImages[from];
    fBypassCoefImages[to] = fBypassCoefImages[from];
    fSetupNames[to] = fSetupNames[from];
    CopySetupSelf(from, to);
    if (fLinkGroups) fLinkGroups->CopyLastValuesToOtherSetup(from, to);
    if (fPresetsManager) fPresetsManager->CopySetup(from, to);
    fBroadcaster.PresetModified(EPluginSetup(to));
}

void cALGORITHM::RefreshAllParams() {
    for (sCONTROL_PARAM& param : fParams) param.ToUpdate = 3;
}

// Listeners receive the stored name and the resolved setup number.
void cALGORITHM::SetSetupName(const char* name, int setup) {
    const int resolved = resolveSetup(setup);
    fSetupNames[resolved] = name;
    fBroadcaster.SetupTitleChanged(EPluginSetup(resolved), fSetupNames[resolved]);
}

// Sends no title broadcast, unlike SetSetupName.
void cALGORITHM::ClearSetupName(int setup) { fSetupNames[resolveSetup(setup)].clear(); }

// Numbers other than A and B, -1 among them, give "CURRENT_SETUP", which SetupStringToSetup turns
// back into -1.
ZCFixedString<15> cALGORITHM::SetupToSetupString(int setup) {
    if (setup == eSetupB) return ZCFixedString<15>("SETUP_B");
    if (setup == eSetupA) return ZCFixedString<15>("SETUP_A");
    return ZCFixedString<15>("CURRENT_SETUP");
}

int cALGORITHM::SetupStringToSetup(const char* text) {
    if (text == nullptr) return -1;
    if (std::strcmp(text, "SETUP_A") == 0) return eSetupA;
    if (std::strcmp(text, "SETUP_B") == 0) return eSetupB;
    return -1;
}

// Internal presets.

int cALGORITHM::InitializeInternalPresets() {
    const CPublicAlg facade(this);
    Preset::CPresetsFileInfo file(fComponent.pluginFilePath);
    file.section = Preset::eInternalPresetChunkSection;
    file.format = Preset::CPresetAPI::GetPresetFileFormat(facade, file);
    if (!file.IsValidPresetFile()) return ePresetFileProblem;
    Preset::CPresetInfoPtrVec list;
    const int result = Preset::CPresetAPI::GetPresetList(facade, file, list, fAlgType, GetAlgSubType(), 1001, true);
    // fInternalPresets takes ownership of the listed presets and appends them to those it already
    // holds, whatever the result was.
    for (Preset::CPresetInfo* preset : list) fInternalPresets.emplace_back(preset);
    return result;
}

// Destroys the presets, so pointers to them must not be used afterwards.
void cALGORITHM::ClearInternalPresets() { fInternalPresets.clear(); }

ZCFixedString<255> cALGORITHM::GetInternalPresetsName(int) { return {}; }

// Copies the first preset of that name, so that loading cannot change the stored one. Returns
// false for a null or unknown name, or when that first match has no data.
bool cALGORITHM::internalPresetCopy(const char* name, Preset::CPresetInfo& copy) {
    for (const std::unique_ptr<Preset::CPresetInfo>& preset : fInternalPresets) {
        if (name == nullptr || std::strcmp(preset->name.c_str(), name) != 0) continue;
        copy = *preset;
        copy.SetAllLoadFlags(true);
        if (copy.presetData.empty()) return false;
        // The copy takes the active setup's name and the current list index, so that loading it
        // does not present it as a newly chosen preset.
        copy.name = GetSetupName(-1).c_str();
        if (Preset::CPresetsManager* manager = GetPresetsManager())
            copy.indexInList = manager->GetSetupPreset(manager->GetActiveSetup()).indexInList;
        return true;
    }
    return false;
}

// Returns 0 in every case, also when there is no manager or no matching preset.
int cALGORITHM::LoadFromInternalPresets() {
    if (fInternalPresets.empty()) return 0;
    const ZCFixedString<255> name = GetInternalPresetsName(0);
    Preset::CPresetInfo copy;
    Preset::CPresetsManager* manager = GetPresetsManager();
    if (manager == nullptr || !internalPresetCopy(name.c_str(), copy)) return 0;
    manager->LoadPresetToPlugin(CPublicAlg(this), copy, false);
    return 0;
}

// Fills the caller's parameters and not the algorithm's own. The size is in bytes and is divided
// by 4 to count the states: 40 bytes make 10.
int cALGORITHM::LoadInternalPresetParams(std::vector<sCONTROL_PARAM>& params, const char* name, const int* states,
                                         std::size_t size) {
    Preset::CPresetInfo copy;
    if (!internalPresetCopy(name, copy)) return ePresetInfoNotFound;
    return Preset::LoadParamsFromPreset(&copy, params, size / 4, 0, states, EPluginSetup(fActiveSetup));
}

void cALGORITHM::FillPresetsGroupsMap(PresetsGroupsMap& map) {
    Preset::CPresetsManager* manager = GetPresetsManager();
    if (manager == nullptr) return;
    Preset::CPresetInfoPtrVec list;
    int64_t index = 0;
    manager->GetPresetsVecAndIndexForFactoryAndDynamicFactorySections(Preset::eDynamicFactorySection, list, index);
    // Presets of the same name share one map entry, which collects a group and path for each of
    // them.
    for (const Preset::CPresetInfo* preset : list)
        map[ZCFixedString<127>(preset->name.c_str())].emplace_back(ZCFixedString<127>(preset->group.c_str()),
                                                                   preset->Path());
}

// The plug-in's data and preset folders.

namespace {

/** The path, after resolving a link, when it is a folder. */
bool IsResolvedFolder(FM::ZCStPath& path) {
    if (!path.IsFolder()) return false;
    path.ResolveFileSystemLink();
    // Checked again, because the target of the link need not be a folder.
    return path.IsFolder();
}

} // namespace

// Looks for a "Data" folder by going up one to four levels from the plug-in file; the nearest one
// wins. Like the lookups below that build on it, it writes the path only on success.
int cALGORITHM::GetDataFolder(FM::ZCStPath& path) {
    if (!fComponent.pluginFilePath.IsUsable()) return eFMNoSuchSystemFolder;
    for (int levels = 1; levels <= 4; ++levels) {
        FM::ZCStPath candidate(fComponent.pluginFilePath);
        for (int k = 0; k < levels; ++k) candidate.Append("..");
        candidate.Append("Data");
        if (IsResolvedFolder(candidate)) {
            path = candidate;
            return 0;
        }
    }
    return eFMNoSuchSystemFolder;
}

int cALGORITHM::GetDataSubFolder(const char* name, FM::ZCStPath& path) {
    FM::ZCStPath folder;
    if (GetDataFolder(folder) != 0) return eFMNoSuchSystemFolder;
    folder.Append(name);
    if (!IsResolvedFolder(folder)) return eFMNoSuchSystemFolder;
    path = folder;
    return 0;
}

// The folder is "Presets" inside the data folder, then a folder with the algorithm's name; each
// step must exist.
int cALGORITHM::GetPresetFolder(FM::ZCStPath& path) {
    FM::ZCStPath folder;
    if (GetDataSubFolder("Presets", folder) != 0) return eFMNoSuchSystemFolder;
    folder.Append(fAlgName.c_str());
    if (!IsResolvedFolder(folder)) return eFMNoSuchSystemFolder;
    path = folder;
    return 0;
}

// A missing data folder gives that lookup's error, a missing file eFMFileNotFound, so callers can
// tell them apart.
int cALGORITHM::GetPathToFileInDataFolder(const char* name, FM::ZCStPath& path) {
    FM::ZCStPath file;
    const int result = GetDataFolder(file);
    if (result != 0) return result;
    file.Append(name);
    if (!file.IsFile()) return eFMFileNotFound;
    path = file;
    return 0;
}

int cALGORITHM::GetPluginDynamicFactoryPresetsDirectories(std::vector<Preset::ZCDynamicFactoryPreset>& list) {
    FM::ZCStPath folder;
    const int result = GetPresetFolder(folder);
    if (result != 0) return result;
    // A folder already listed is not added twice, and that still counts as success.
    for (const Preset::ZCDynamicFactoryPreset& entry : list)
        if (entry.folder == folder) return result;
    Preset::ZCDynamicFactoryPreset entry;
    entry.folder = folder;
    list.push_back(entry);
    return result;
}

} // namespace qrQuarviV12_6_0_140
