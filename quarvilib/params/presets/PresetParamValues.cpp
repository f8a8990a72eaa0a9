#include "quarvilib/params/presets/PresetParamValues.h"

#include <algorithm>
#include <cmath>

#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/params/sCONTROL_PARAM.h"

namespace qrQuarviV12_6_0_140::Preset {

namespace {

/** Loads the listed parameters; `index(i)` names the i-th or answers -1 for none. */
template <typename IndexOf>
void loadValues(CPresetInfo& preset, std::vector<sCONTROL_PARAM>& params, std::size_t count, long tag, IndexOf index,
                EPluginSetup setup) {
    if (setup != eSetupA && setup != eSetupB) return;
    const bool obsolete = preset.IsStringToDoubleObsoleteVersion();
    count = std::min(count, params.size());
    for (std::size_t i = 0; i < count; ++i) {
        const long p = index(i);
        if (p < 0 || std::size_t(p) >= params.size()) continue;
        sCONTROL_PARAM& param = params[std::size_t(p)];
        const ZCFixedString<255> text = preset.GetPluginSpecificDescriptor_Index(param.m_sName.c_str(), tag, setup);
        if (text.empty()) continue;
        double value = obsolete ? ZUAtof_Obsolete(text.c_str()) : ZUStod(text.c_str());
        if (!std::isfinite(value)) continue; // a broken preset must not reach the DSP
        if (param.HasScale() && !param.ValidateRealWorld(value)) param.LimitRealWorld(value);
        param.dRealWorld[setup] = value;
        if (param.InverseScaleFunc != nullptr) param.dState[setup] = param.RealWorldToState(value);
        param.ToUpdate = 3;
    }
}

void stopLoadingParams(CPresetInfo& preset) {
    for (auto& data : preset.presetData) data->SetLoadParams(false);
}

} // namespace

int LoadParamsFromPreset(CPresetInfo* preset, std::vector<sCONTROL_PARAM>& params, std::size_t count, long tag,
                         const int* indexes, EPluginSetup setup) {
    if (preset == nullptr || indexes == nullptr || count == 0 || indexes[0] == -1) return 0;
    if (indexes[0] == -2) loadValues(*preset, params, count, tag, [](std::size_t i) { return long(i); }, setup);
    else loadValues(*preset, params, count, tag, [indexes](std::size_t i) { return long(indexes[i]); }, setup);
    stopLoadingParams(*preset);
    return 0;
}

int LoadAllParamsFromPreset(CPresetInfo* preset, std::vector<sCONTROL_PARAM>& params, std::size_t count, long tag,
                            const int*, EPluginSetup setup) {
    if (preset == nullptr) return 0;
    loadValues(*preset, params, count, tag, [](std::size_t i) { return long(i); }, setup);
    stopLoadingParams(*preset);
    return 0;
}

} // namespace qrQuarviV12_6_0_140::Preset
