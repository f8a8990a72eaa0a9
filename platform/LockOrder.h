#pragma once
// Waits that are no mutex shown to ThreadSanitizer's deadlock detector as locks, so that it
// reports a cycle through them as it does one of mutexes ("lock-order-inversion"): a semaphore
// held as a lock, a serial queue (held by its worker while a task runs, waited for by a `sync`),
// the end of a frame. Outside the ThreadSanitizer build every call is empty.
//
// Each is shown as a shared lock: the detector records which locks a thread holds when it
// takes or waits for another, while the annotations order no memory accesses (a shared lock
// synchronises only with exclusive ones, and none is taken), so they hide no race; and any
// number of threads may hold one at once, as callers waiting for the same queue do.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TONARO_LOCK_ORDER_CHECKED 1
#endif
#endif
#if !defined(TONARO_LOCK_ORDER_CHECKED) && defined(__SANITIZE_THREAD__)
#define TONARO_LOCK_ORDER_CHECKED 1
#endif

#ifdef TONARO_LOCK_ORDER_CHECKED
#include <sanitizer/tsan_interface.h>
#endif

namespace platform::lockorder {

#ifdef TONARO_LOCK_ORDER_CHECKED
/** The calling thread is about to wait for `lock`: an order against the locks it holds that
    closes a cycle is reported now, before the wait may hang. */
inline void aboutToTake(const void* lock) {
    __tsan_mutex_pre_lock(const_cast<void*>(lock), __tsan_mutex_read_lock);
}
/** The calling thread holds `lock` from now on (after aboutToTake). */
inline void taken(const void* lock) {
    __tsan_mutex_post_lock(const_cast<void*>(lock), __tsan_mutex_read_lock, 0);
}
/** The calling thread holds `lock`, taken by a try that waited for nothing: ordered after no
    lock it holds, but the locks it takes while it holds this one are ordered after it. */
inline void tried(const void* lock) {
    void* address = const_cast<void*>(lock);
    __tsan_mutex_pre_lock(address, __tsan_mutex_read_lock | __tsan_mutex_try_lock);
    __tsan_mutex_post_lock(address, __tsan_mutex_read_lock | __tsan_mutex_try_lock, 0);
}
/** The calling thread no longer holds `lock`. */
inline void released(const void* lock) {
    void* address = const_cast<void*>(lock);
    __tsan_mutex_pre_unlock(address, __tsan_mutex_read_lock);
    __tsan_mutex_post_unlock(address, __tsan_mutex_read_lock);
}
/** `lock` goes with its object: its orders are forgotten, so that an object made later at the
    same address starts with none. */
inline void forgotten(const void* lock) {
    __tsan_mutex_destroy(const_cast<void*>(lock), 0);
}
#else
inline void aboutToTake(const void*) {}
inline void taken(const void*) {}
inline void tried(const void*) {}
inline void released(const void*) {}
inline void forgotten(const void*) {}
#endif

/** The calling thread waits for whatever holds `lock` to let go of it (the worker of a queue
    it syncs to, the render thread's frame): ordered after every lock it holds now. */
inline void waitsFor(const void* lock) {
    aboutToTake(lock);
    taken(lock);
    released(lock);
}

/** Holds `lock` for a scope. */
class Held final {
public:
    explicit Held(const void* lock) : lock_(lock) {
        aboutToTake(lock_);
        taken(lock_);
    }
    ~Held() { released(lock_); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    const void* lock_;
};

} // namespace platform::lockorder
