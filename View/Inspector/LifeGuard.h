#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace tonaro {

/** Lets tasks that a view hands to a queue run only while the view lives: a guarded task
    runs under the guard's lock, and the view's destruction waits for a running one and
    turns away the later ones. The owner declares it last, so it is destroyed first. */
class LifeGuard final {
public:
    LifeGuard() = default;
    ~LifeGuard() {
        std::lock_guard guard(state_->lock);
        state_->alive = false;
    }
    LifeGuard(const LifeGuard&) = delete;
    LifeGuard& operator=(const LifeGuard&) = delete;

    /** `task`, run only while the owner lives. */
    std::function<void()> guarded(std::function<void()> task) const {
        return [state = state_, task = std::move(task)] {
            std::lock_guard guard(state->lock);
            if (state->alive) task();
        };
    }

private:
    struct State {
        std::recursive_mutex lock;
        bool alive = true;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace tonaro
