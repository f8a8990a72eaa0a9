#pragma once
// The reverb's parameter table, meter rows and units.

#include <cstdint>

#include "brimvale/sdk/Kmx.h"

#include "brimvale/sdk/kmx/UnitDescriptor.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** The tables shared by the reverb's controller, processor and accessor. */
struct ChambraTables {
    static constexpr int32_t kParameterCount = 26;
    static constexpr int32_t kMeterCount = 13;
    static constexpr int32_t kUnitCount = 7;
    static constexpr int32_t kBypassId = 24;
    static constexpr int32_t kFirstMeterId = 29;
    static constexpr int32_t kMeterChannels = 12;
    static constexpr int32_t kMaxMeterId = 41;
    /** The editor's random-variation control: never stored. */
    static constexpr int32_t kRandomVariationId = 42;
    static constexpr int32_t kVariationId = 14;

    static const Param::ParameterDescriptor* parameters();
    static const Param::ParameterDescriptor* meters();
    static const Kmx::UnitDescriptor* units();
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
