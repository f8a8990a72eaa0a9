#pragma once
// The host platform of a controller's context.

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/host/IPlatform.h"

namespace Brimvale::PluginSet::inline BRIMVALE_SIDE {

/** The platform made through the context's host classes (one reference), or null. */
Kmx::IPlatform* hostPlatformOf(FUnknown* context);

} // namespace Brimvale::PluginSet::inline BRIMVALE_SIDE
