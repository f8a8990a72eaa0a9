#pragma once
// What the reverb's processor and edition tests share.

#include <cstdint>

#include "brimvale/effects/pluginset/ChambraTables.h"
#include "brimvale/effects/pluginset/ChambraValueMapping.h"

namespace chambratest {

/** A row's default as the processor hands it to the reverb: through the reverb's mapping where
    the row has one, else linearly over the row's range. */
inline double normalizedDefault(int32_t id) {
    namespace Chambra = Brimvale::PluginSet::ChambraPlugin;
    const auto& row = Chambra::ChambraTables::parameters()[id];
    if (Chambra::ChambraValueMapping::isMapped(uint32_t(id)))
        return Chambra::ChambraValueMapping::toNormalized(uint32_t(id), row.defaultValue);
    return (row.defaultValue - row.minimum) / (row.maximum - row.minimum);
}

} // namespace chambratest
