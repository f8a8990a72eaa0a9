#pragma once

#include "brimvale/effects/pluginset/FFXMappingPower.h"
#include "brimvale/effects/pluginset/MappingTransformer.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** A power curve ((1 - x) min + x max)^exponent for a controller value; x is clamped to 0..1. */
class PowTransformer final : public MappingTransformer {
public:
    PowTransformer(float minimum, float maximum, float exponent)
        : MappingTransformer(std::make_unique<FFXMappingPower>(minimum, maximum, exponent), true) {}
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
