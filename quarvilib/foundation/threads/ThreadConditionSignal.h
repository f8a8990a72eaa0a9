#pragma once
// A condition variable with its own mutex.

#include <pthread.h>

namespace qrQuarviV12_6_0_140::qrThread {

/** One condition and one (plain) mutex. Waits take the mutex held by the caller, release it while
    they wait and hold it again when they return. Timed waits run on the monotonic clock, so a
    step of the wall clock neither shortens nor stretches them. */
class ThreadConditionSignal final {
public:
    ThreadConditionSignal();
    ThreadConditionSignal(const ThreadConditionSignal&) = delete;
    ThreadConditionSignal& operator=(const ThreadConditionSignal&) = delete;
    ~ThreadConditionSignal();

    int obtain_mutex() { return pthread_mutex_lock(&mutex_); }
    int release_mutex() { return pthread_mutex_unlock(&mutex_); }
    /** True unless the try-lock found the mutex busy. */
    bool tryobtain_mutex();

    /** Waits until signalled (or woken spuriously). */
    void await_condition();
    /** Waits until signalled or `microseconds` have passed; false when the deadline passed. */
    bool await_condition(long long microseconds);
    void signal_condition_single() { pthread_cond_signal(&condition_); }
    void signal_condition_broadcast() { pthread_cond_broadcast(&condition_); }

private:
    pthread_cond_t condition_;
    pthread_mutex_t mutex_;
};

} // namespace qrQuarviV12_6_0_140::qrThread
