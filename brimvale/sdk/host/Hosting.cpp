/*
 * Creates the platform and host singletons, passes the host to the module context, and undoes this
 * in exitHosting. Repeated starts reuse existing singletons.
 */
#include "brimvale/sdk/host/Hosting.h"

#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/host/AudioPlatform.h"
#include "brimvale/sdk/kmx/ModuleContext.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

int32_t initHosting() {
    if (AudioPlatform::instance() == nullptr) AudioPlatform::setInstance(new AudioPlatform());
    if (AudioHost::instance() == nullptr) AudioHost::setInstance(new AudioHost());
    initModuleContext(static_cast<IHostClasses*>(AudioHost::instance()));
    return 1;
}

int32_t exitHosting() {
    // Ended first, while the host it was given still exists.
    exitModuleContext();
    if (AudioPlatform* platform = AudioPlatform::instance()) {
        // Cleared before the release, so instance() no longer hands out the platform while it may
        // be going away.
        AudioPlatform::setInstance(nullptr);
        platform->release();
    }
    if (AudioHost* host = AudioHost::instance()) {
        AudioHost::setInstance(nullptr);
        host->release();
    }
    return 1;
}

void idleHosting() {
    if (AudioPlatform* platform = AudioPlatform::instance()) platform->idle();
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
