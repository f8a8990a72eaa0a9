#pragma once

#include <functional>

#include "platform/Dispatch.h"

namespace tonaro {

/** Work on a platform view: at once on the main thread, else queued there; never waits, as the
    main thread may be busy with what the caller is waiting for. */
inline void runOnMainWithoutWaiting(std::function<void()> task) {
    if (platform::isMainThread()) {
        task();
        return;
    }
    platform::DispatchQueue::main().async(std::move(task));
}

} // namespace tonaro
