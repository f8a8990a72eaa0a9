#include "sonvar/registry/ParameterNodeStores.h"

#include <mutex>

#include "sonvar/core/ParameterPool.h"

namespace Sonvar {

void createParameterNodeStores() {
    static std::once_flag created;
    std::call_once(created, [] {
        ParameterPool::pointPool().addBlock();
        ParameterPool::queuePool().addBlock();
    });
}

} // namespace Sonvar
