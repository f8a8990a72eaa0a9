/*
 * Asks the context for its host classes and has them create the platform object.
 */
#include "brimvale/effects/pluginset/HostPlatform.h"

#include "brimvale/sdk/host/IHostClasses.h"

namespace Brimvale::PluginSet::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

IPlatform* hostPlatformOf(FUnknown* context) {
    void* answer = nullptr;
    if (context == nullptr || context->findInterface(IHostClasses::iid, &answer) != kResultOk || answer == nullptr)
        return nullptr;
    auto* classes = static_cast<IHostClasses*>(answer);
    void* platform = nullptr;
    const tresult made = classes->createInstance(IPlatform::iid, &platform);
    // Needed only for the creation, so this reference is given back on success and failure alike;
    // the platform's own reference passes to the caller.
    classes->release();
    return made == kResultOk ? static_cast<IPlatform*>(platform) : nullptr;
}

} // namespace Brimvale::PluginSet::inline BRIMVALE_SIDE
