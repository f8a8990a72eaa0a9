#pragma once
// Tells work queued on other threads whether the view that queued it still lives.

#include <memory>
#include <mutex>

namespace tonaro {

/** Held by the view and by each task it queues; the task uses `view` only under `lock`. */
template <typename View> struct ViewLife {
    explicit ViewLife(View* owner) : view(owner) {}
    /** Called first thing in the view's destructor: waits for a task using the view. */
    void end() {
        std::lock_guard guard(lock);
        view = nullptr;
    }

    std::mutex lock;
    View* view; // guarded by lock; null once the view is gone
};

} // namespace tonaro
