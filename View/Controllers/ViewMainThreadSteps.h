#pragma once

#include <functional>
#include <utility>

#include "View/Controllers/ViewTemplate.h"
#include "platform/Dispatch.h"

namespace tonaro {

/** Runs `step` at once on the main thread; elsewhere queues it there, to run while `view` lives.
    Steps queued from one thread run in their order. */
inline void onMainThread(const ViewTemplate& view, std::function<void()> step) {
    if (platform::isMainThread())
        step();
    else
        view.afterOnMain(0, std::move(step));
}

/** Off the main thread, queues `step` there (as onMainThread) and answers true; on it answers
    false and the caller goes on. */
inline bool handedToMain(const ViewTemplate& view, std::function<void()> step) {
    if (platform::isMainThread()) return false;
    view.afterOnMain(0, std::move(step));
    return true;
}

} // namespace tonaro
