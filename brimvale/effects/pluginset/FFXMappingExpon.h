/*
 * Maps exponentially in both directions; min and max must differ, be nonzero and share a sign.
 */
#pragma once

#include <cmath>

#include "brimvale/effects/pluginset/FFXMapping.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** min (max / min)^x. */
class FFXMappingExpon final : public FFXMapping {
public:
    using FFXMapping::FFXMapping;

    // From 20 to 2000, x = 0.5 gives 200.
    float toPlain(float x) const override { return min * std::pow(max / min, x); }
    float toNormalized(float v) const override { return std::log(v / min) / std::log(max / min); }
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
