/*
 * Runs both block additions under one once_flag, so concurrent first callers return only when both
 * are done.
 */
#include "sonvar/registry/ParameterNodeStores.h"

#include <mutex>

#include "sonvar/core/EnginePools.h"

namespace Sonvar {

void createParameterNodeStores() {
    static std::once_flag created;
    std::call_once(created, [] {
        pointPool().addBlock();
        queuePool().addBlock();
    });
}

} // namespace Sonvar
