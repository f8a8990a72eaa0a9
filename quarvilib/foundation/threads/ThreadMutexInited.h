#pragma once
// A recursive mutex that exists only once it is initialised: until then locking it does nothing,
// so that an owner decides at run time whether it needs a lock.

#include <pthread.h>

namespace qrQuarviV12_6_0_140::qrThread {

/** A recursive pthread mutex on the heap, created by init. While it does not exist, obtain and
    release answer 0 at once and tryobtain answers true. init and uninit are not locked: the owner
    calls them before other threads use the object and after they stop. */
class ThreadMutexInited {
public:
    ThreadMutexInited() = default;
    ThreadMutexInited(const ThreadMutexInited&) = delete;
    ThreadMutexInited& operator=(const ThreadMutexInited&) = delete;
    ~ThreadMutexInited() { uninit(); }

    /** Creates the mutex unless it exists; answers the pthread result (0 when it exists already,
        ENOMEM when its memory cannot be had). */
    int init();
    /** Destroys and frees the mutex if it exists. */
    void uninit();

    /** Locks; the thread holding the mutex may lock it again and releases it as often. */
    int obtain() { return mutex_ ? pthread_mutex_lock(mutex_) : 0; }
    int release() { return mutex_ ? pthread_mutex_unlock(mutex_) : 0; }
    /** obtain and release under the standard names, so that std::lock_guard can hold it. */
    void lock() { obtain(); }
    void unlock() { release(); }
    /** True when the mutex does not exist or a try-lock did not find it busy. */
    bool tryobtain();
    /** Not tracked on this platform: always false. */
    bool is_locked_by_cur_thread() const { return false; }

private:
    pthread_mutex_t* mutex_ = nullptr;
};

} // namespace qrQuarviV12_6_0_140::qrThread
