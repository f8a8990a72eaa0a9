#pragma once

#include "brimvale/effects/pluginset/SaturatorCtrl.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

/** The tube saturation's controller. */
class ChSaturatorTubeCtrl final : public SaturatorCtrl {
public:
    ChSaturatorTubeCtrl() : SaturatorCtrl(SaturatorEffect::tube()) {}

    /** Creates the edit-controller interface of a new instance. */
    static FUnknown* createInstance(void*);
};

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
