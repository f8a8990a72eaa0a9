/*
 * Makes controller instances; the cast through IEditController settles which FUnknown base the
 * caller receives.
 */
#include "brimvale/effects/pluginset/ChSaturatorTubeCtrl.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

FUnknown* ChSaturatorTubeCtrl::createInstance(void*) {
    return static_cast<Kmx::IEditController*>(new ChSaturatorTubeCtrl());
}

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
