/*
 * Maps linearly in both directions; the inverse needs min and max to differ.
 */
#pragma once

#include "brimvale/effects/pluginset/FFXMapping.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** (1 - x) min + x max. */
class FFXMappingLinear final : public FFXMapping {
public:
    using FFXMapping::FFXMapping;

    // From -60 to 0, x = 0.25 gives -45.
    float toPlain(float x) const override { return (1.0f - x) * min + x * max; }
    float toNormalized(float v) const override { return (v - min) / (max - min); }
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
