#pragma once
// The handle of a thread the framework started.

#include <memory>

namespace qrQuarviV12_6_0_140::qrThread {

struct ThreadState;

/** Names a started thread; a null handle means the start failed. Copies name the same thread.
    A thread whose handles are all gone before it was joined is detached. */
class ThreadHandle {
public:
    ThreadHandle() = default;
    explicit ThreadHandle(std::shared_ptr<ThreadState> state) : state_(std::move(state)) {}

    bool IsNull() const { return !state_; }
    explicit operator bool() const { return bool(state_); }
    const std::shared_ptr<ThreadState>& state() const { return state_; }

    struct OSDependent {
        /** As qrThread::JoinThread. */
        static bool JoinThread(const ThreadHandle& handle, int* result = nullptr, unsigned timeout = ~0u);
    };

private:
    std::shared_ptr<ThreadState> state_;
};

} // namespace qrQuarviV12_6_0_140::qrThread
