/*
 * Builds an in-process effect either from the shared factory or from one the caller passes.
 */
#include "brimvale/sdk/pluginset/PluginFx.h"

#include "brimvale/sdk/pluginset/PluginSetFactory.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

PluginFx::PluginFx(const char* className) : AudioFx(className, PluginSetFactory::pluginSetFactory()) {
    if (isLoaded()) return;
    // Reached only when the class did not load; without an instance nothing is released.
    if (PluginSetFactory* factory = PluginSetFactory::instance()) factory->release();
}

PluginFx::PluginFx(const char* className, IPluginFactory* factory) : AudioFx(className, factory) {}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
