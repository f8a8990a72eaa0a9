#pragma once
// The identity of a thread.

#include <pthread.h>

#include <memory>

namespace qrQuarviV12_6_0_140::qrThread {

struct ThreadState;

/** A thread's pthread id, with what the framework knows of whether the thread still runs.
    Compared by id alone. A default reference names no thread. */
class ZCThreadRef {
public:
    ZCThreadRef() = default;
    ZCThreadRef(pthread_t id, std::shared_ptr<const ThreadState> state) : id_(id), state_(std::move(state)) {}

    pthread_t id() const { return id_; }
    /** True while the thread runs; false once it ended, also after it was joined. */
    bool isRunning() const;

    friend bool operator==(const ZCThreadRef& a, const ZCThreadRef& b) { return a.id_ == b.id_; }
    friend bool operator!=(const ZCThreadRef& a, const ZCThreadRef& b) { return a.id_ != b.id_; }
    friend bool operator<(const ZCThreadRef& a, const ZCThreadRef& b) { return a.id_ < b.id_; }
    friend bool operator>(const ZCThreadRef& a, const ZCThreadRef& b) { return a.id_ > b.id_; }

private:
    pthread_t id_{};
    std::shared_ptr<const ThreadState> state_;
};

} // namespace qrQuarviV12_6_0_140::qrThread
