/*
 * Creates and destroys the heap-allocated recursive mutex; mutex_ is null exactly while there is
 * none, and the locking methods test it.
 */
#include "quarvilib/foundation/threads/ThreadMutexInited.h"

#include <cerrno>

#include "quarvilib/foundation/utils/ZTPtr.h"

namespace qrQuarviV12_6_0_140::qrThread {

int ThreadMutexInited::init() {
    if (mutex_) return 0;
    auto* mutex = static_cast<pthread_mutex_t*>(Utils::NewZTPtr(sizeof(pthread_mutex_t)));
    if (!mutex) return ENOMEM;
    pthread_mutexattr_t attributes;
    int result = pthread_mutexattr_init(&attributes);
    if (result == 0) {
        result = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        if (result == 0) result = pthread_mutex_init(mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    // mutex_ has not been set yet, so after a failure the object still behaves as having no mutex
    // and init may be called again.
    if (result != 0) {
        void* block = mutex;
        Utils::DisposeZTPtr(block);
        return result;
    }
    mutex_ = mutex;
    return 0;
}

void ThreadMutexInited::uninit() {
    if (!mutex_) return;
    pthread_mutex_destroy(mutex_);
    void* block = mutex_;
    Utils::DisposeZTPtr(block);
    mutex_ = nullptr;
}

bool ThreadMutexInited::tryobtain() {
    // Only a busy mutex answers false; the holder's own repeated try succeeds because the mutex is
    // recursive.
    return !mutex_ || pthread_mutex_trylock(mutex_) != EBUSY;
}

} // namespace qrQuarviV12_6_0_140::qrThread
