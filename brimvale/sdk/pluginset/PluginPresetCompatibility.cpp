/*
 * Counts the shared preset-compatibility records afresh on each call, so later additions show up.
 */
#include "brimvale/sdk/pluginset/PluginPresetCompatibility.h"

#include "brimvale/sdk/pluginset/PlugPresetComp.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

int32_t PluginPresetCompatibility::recordCount() const {
    return int32_t(presetCompatibilityList().size());
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
