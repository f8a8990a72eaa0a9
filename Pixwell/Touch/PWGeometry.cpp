#include "Pixwell/Touch/PWGeometry.h"

#include "platform/Dispatch.h"

namespace tonaro {

void runOnMainQueueWithoutDeadlocking(const std::function<void()>& task) {
    platform::runOnMainWithoutDeadlocking(task);
}

} // namespace tonaro
