#pragma once

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/host/IAudioFx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** An effect of the app's effect set: IAudioFx and the set's version text. */
class IPluginFx : public virtual IAudioFx {
public:
    /** "1.0.30", the same for every effect of the set. */
    virtual const char* versionString() = 0;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
