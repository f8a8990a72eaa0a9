/*
 * Allocates a tape controller and returns it as FUnknown by way of IEditController, which fixes
 * the base used.
 */
#include "brimvale/effects/pluginset/ChannelSaturatorCtrl.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

FUnknown* ChannelSaturatorCtrl::createInstance(void*) {
    return static_cast<Kmx::IEditController*>(new ChannelSaturatorCtrl());
}

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
