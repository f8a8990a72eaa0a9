/*
 * Copies and compares the preset data of one setup. The plug-in specific blocks are held by
 * unique_ptr, so copying has to be written out by hand: the other members are copied one by one
 * and CopyPluginSpecific then duplicates the blocks. A new data member must be added to both the
 * copy constructor and the assignment, or copies lose it.
 */
#include "quarvilib/params/presets/sPresetData.h"

#include <algorithm>

#include "quarvilib/params/presets/PresetXMLHelpers.h"

namespace qrQuarviV12_6_0_140::Preset {

sPresetData::sPresetData(const sPresetData& other)
    : setupName(other.setupName), dataType(other.dataType), numParameters(other.numParameters),
      stateValues(other.stateValues), realWorldValues(other.realWorldValues), usage(other.usage),
      controls(other.controls), specificXMLData(other.specificXMLData), setup(other.setup),
      loadParams(other.loadParams), loadSpecificXMLPreset(other.loadSpecificXMLPreset),
      damagedValues(other.damagedValues) {
    CopyPluginSpecific(other.pluginSpecifics);
}

sPresetData& sPresetData::operator=(const sPresetData& other) {
    if (this == &other) return *this;
    // CopyPluginSpecific appends, so the old blocks go first; the self check above keeps this from
    // emptying the source.
    ClearPluginSpecific();
    setupName = other.setupName;
    dataType = other.dataType;
    numParameters = other.numParameters;
    stateValues = other.stateValues;
    realWorldValues = other.realWorldValues;
    usage = other.usage;
    controls = other.controls;
    specificXMLData = other.specificXMLData;
    setup = other.setup;
    loadParams = other.loadParams;
    loadSpecificXMLPreset = other.loadSpecificXMLPreset;
    damagedValues = other.damagedValues;
    CopyPluginSpecific(other.pluginSpecifics);
    return *this;
}

void sPresetData::CopyPluginSpecific(const std::vector<std::unique_ptr<sPluginSpecific>>& blocks) {
    for (const auto& block : blocks) pluginSpecifics.push_back(std::make_unique<sPluginSpecific>(*block));
}

bool sPresetData::IsSameParamsData(const sPresetData& x, const sPresetData& y) {
    // {1, 2} equals {1, 2, 5}, and an empty list equals any other. The limit also keeps std::equal
    // from reading past the shorter vector.
    const std::size_t common = std::min(x.realWorldValues.size(), y.realWorldValues.size());
    return std::equal(x.realWorldValues.begin(), x.realWorldValues.begin() + long(common), y.realWorldValues.begin());
}

bool sPresetData::IsSameData(const sPresetData& x, const sPresetData& y) {
    if (x.pluginSpecifics.size() != y.pluginSpecifics.size() || x.setup != y.setup || x.dataType != y.dataType)
        return false;
    if (!CompareXMLTrees(x.specificXMLData, y.specificXMLData) || !IsSameParamsData(x, y)) return false;
    // The sizes were found equal above, so one index serves both lists. Blocks are compared
    // pairwise, so their order matters.
    for (std::size_t i = 0; i < x.pluginSpecifics.size(); ++i)
        if (!(*x.pluginSpecifics[i] == *y.pluginSpecifics[i])) return false;
    return true;
}

} // namespace qrQuarviV12_6_0_140::Preset
