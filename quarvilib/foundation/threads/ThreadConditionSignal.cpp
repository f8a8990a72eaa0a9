/*
 * Pairs a pthread condition with its own mutex; callers hold the mutex around a wait and test
 * their own state again after it, since a wait may return without a signal.
 */
#include "quarvilib/foundation/threads/ThreadConditionSignal.h"

#include <cerrno>
#include <ctime>

#include "quarvilib/foundation/threads/ConditionDeadline.h"

namespace qrQuarviV12_6_0_140::qrThread {

ThreadConditionSignal::ThreadConditionSignal() {
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    // await_condition reads this same clock for its deadline; the two must change together, or
    // timed waits would end at the wrong moment.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&condition_, &attributes);
    pthread_condattr_destroy(&attributes);
    pthread_mutex_init(&mutex_, nullptr);
}

ThreadConditionSignal::~ThreadConditionSignal() {
    pthread_cond_destroy(&condition_);
    pthread_mutex_destroy(&mutex_);
}

bool ThreadConditionSignal::tryobtain_mutex() {
    return pthread_mutex_trylock(&mutex_) != EBUSY;
}

void ThreadConditionSignal::await_condition() {
    pthread_cond_wait(&condition_, &mutex_);
}

bool ThreadConditionSignal::await_condition(long long microseconds) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const timespec deadline = ConditionDeadline(now, microseconds);
    // A spurious wake also answers true, so true alone does not prove a signal.
    return pthread_cond_timedwait(&condition_, &mutex_, &deadline) != ETIMEDOUT;
}

} // namespace qrQuarviV12_6_0_140::qrThread
