#pragma once

#include "brimvale/effects/pluginset/FFXMappingExpon.h"
#include "brimvale/effects/pluginset/MappingTransformer.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** An exponential curve from min to max for a controller value. */
class ExpTransformer final : public MappingTransformer {
public:
    ExpTransformer(float minimum, float maximum)
        : MappingTransformer(std::make_unique<FFXMappingExpon>(minimum, maximum), false) {}
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
