#pragma once

#include "brimvale/effects/pluginset/SaturatorCtrl.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

/** The tape saturation's controller. */
class ChannelSaturatorCtrl final : public SaturatorCtrl {
public:
    ChannelSaturatorCtrl() : SaturatorCtrl(SaturatorEffect::tape()) {}

    /** Creates the edit-controller interface of a new instance. */
    static FUnknown* createInstance(void*);
};

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
