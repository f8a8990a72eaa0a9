#pragma once
// What tells the tape and the tube saturation plug-ins apart.

#include <cstdint>
#include <vector>

#include "brimvale/base/FUID.h"
#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/UnitDescriptor.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

/** One saturation effect: its tables, meter ids, class ids, editor and remote cells. */
struct SaturatorEffect {
    /** A remote control cell: layer type (0 knob, 3 switch) and parameter id. */
    struct Cell {
        int32_t layerType;
        uint32_t parameterId;
    };
    static constexpr int32_t kMeterChannels = 12;
    static constexpr int32_t kUnitCount = 2;

    const char* name;
    const char* viewName;
    FUID controllerId;
    std::vector<Param::ParameterDescriptor> parameters;
    std::vector<Param::ParameterDescriptor> meters;
    int32_t firstMeterId;
    int32_t maxMeterId;
    int32_t bypassId;
    std::vector<Cell> cells;

    int32_t parameterCount() const { return int32_t(parameters.size()); }
    int32_t meterCount() const { return int32_t(meters.size()); }
    bool isMeter(uint32_t id) const { return int32_t(id) >= firstMeterId && int32_t(id) < maxMeterId; }

    /** "Global" and "Meter". */
    static const Kmx::UnitDescriptor* units();
    static const SaturatorEffect& tape();
    static const SaturatorEffect& tube();
};

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
