#pragma once
// Start, idle and end of the hosting layer: the process-wide host and platform.

#include <cstdint>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** Makes the platform and the host where missing and starts the module context with the host's
    class creation. Answers 1. */
int32_t initHosting();
/** Ends the module context and releases and clears the platform and the host. Answers 1. */
int32_t exitHosting();
/** One idle pass of the platform's handlers; nothing without a platform. */
void idleHosting();

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
