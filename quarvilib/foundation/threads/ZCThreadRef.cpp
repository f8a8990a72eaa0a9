#include "quarvilib/foundation/threads/ZCThreadRef.h"

#include "quarvilib/foundation/threads/ThreadState.h"

namespace qrQuarviV12_6_0_140::qrThread {

bool ZCThreadRef::isRunning() const {
    return state_ && state_->running.load(std::memory_order_acquire);
}

} // namespace qrQuarviV12_6_0_140::qrThread
