#pragma once
// The values of one setup of a preset: states or real-world values with their usage marks,
// control mappings, plug-in specific blocks and free-form plug-in XML.
#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/params/EPluginSetup.h"
#include "quarvilib/params/presets/sPluginSpecific.h"
#include "quarvilib/params/presets/sPresetControlData.h"

namespace qrQuarviV12_6_0_140::Preset {

/** Marks of unused and reset parameters in parameter text. */
inline constexpr const char* PRESET_PARAM_UNUSE_SYMBOL = "*";
inline constexpr const char* PRESET_PARAM_RESET_SYMBOL = "R";

struct sPresetData {
    enum EParamPresetUsage : int32_t { eParamUsed = 0, eParamUnused = 1, eParamReset = 2 };
    enum EDataKind : int32_t { eNoKindYet = -1, eStates = 0, eRealWorld = 1, eResetData = 2, eNoValues = 3 };

    ZCFixedString<127> setupName;
    int32_t dataType = eNoKindYet;
    unsigned numParameters = 0;
    std::vector<int32_t> stateValues;
    std::vector<double> realWorldValues;
    std::vector<EParamPresetUsage> usage;
    std::vector<sPresetControlData> controls;
    std::vector<std::unique_ptr<sPluginSpecific>> pluginSpecifics;
    XML::CXMLElement specificXMLData{"PluginSpecificXMLData", ""};
    int32_t setup = eCurrentSetup;
    bool loadParams = false;
    bool loadSpecificXMLPreset = true;
    /** Values of the text that were no number: each read as a reset mark. */
    unsigned damagedValues = 0;

    sPresetData() = default;
    sPresetData(const sPresetData& other);
    sPresetData& operator=(const sPresetData& other);

    void CopyPluginSpecific(const std::vector<std::unique_ptr<sPluginSpecific>>& blocks);
    void ClearPluginSpecific() { pluginSpecifics.clear(); }
    unsigned GetNumParametersData() const { return numParameters; }
    std::size_t GetNumPluginSpecific() const { return pluginSpecifics.size(); }
    int32_t Setup() const { return setup; }
    void SetSetup(int32_t value) { setup = value; }
    bool LoadParams() const { return loadParams; }
    void SetLoadParams(bool flag) { loadParams = flag; }
    bool GetLoadSpecificXMLPreset() const { return loadSpecificXMLPreset; }
    void SetLoadSpecificXMLPreset(bool flag) { loadSpecificXMLPreset = flag; }
    /** Marks the parameter unused; the index must lie within `usage`. */
    void IgnoreParam(std::size_t index) { usage.at(index) = eParamUnused; }

    /** Blocks, setup, kind, plug-in XML and the real-world values on the common length. */
    static bool IsSameData(const sPresetData& x, const sPresetData& y);
    /** The real-world values on the common length. */
    static bool IsSameParamsData(const sPresetData& x, const sPresetData& y);
};

} // namespace qrQuarviV12_6_0_140::Preset
