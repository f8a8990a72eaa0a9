#pragma once

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/host/AudioFx.h"
#include "brimvale/sdk/pluginset/IPluginFx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** An effect of the app's effect set hosted in-process. Main thread for creation and deletion. */
class PluginFx : public IPluginFx, public AudioFx {
public:
    static constexpr const char* kVersion = "1.0.30";

    /** Loads `className` from the set's factory; a factory that offers no such class goes (the
        next effect makes a new one). */
    explicit PluginFx(const char* className);
    /** Loads `className` from `factory` (used only during the call). */
    PluginFx(const char* className, IPluginFactory* factory);

    const char* versionString() override { return kVersion; }
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
