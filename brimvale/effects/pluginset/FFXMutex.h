#pragma once

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** A member of the reverb that holds no lock: parameters and processing run on one thread. */
class FFXMutex {
public:
    virtual ~FFXMutex() = default;
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
