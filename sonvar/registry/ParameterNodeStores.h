#pragma once
// Start-up of the two process-wide stores behind the engine's parameter-change lists.

namespace Sonvar {

/** Gives the point pool and then the queue pool one block each, once per process; the pools
    free their blocks at exit. Further calls do nothing. */
void createParameterNodeStores();

} // namespace Sonvar
