/*
 * Builds each pool on the first call of its accessor; later calls hand back a reference to the
 * same object.
 */
#include "sonvar/core/EnginePools.h"

namespace Sonvar {

LockFree::NodePool& pointPool() {
    static LockFree::NodePool pool(kPointNodeSize);
    return pool;
}

LockFree::NodePool& queuePool() {
    static LockFree::NodePool pool(kQueueNodeSize);
    return pool;
}

LockFree::NodePool& eventNodePool() {
    static LockFree::NodePool pool(kEventNodeSize, kEventNodesPerBlock);
    return pool;
}

} // namespace Sonvar
